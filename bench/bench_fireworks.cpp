// links: PLXFireWorks Net Dispatch Foundation DemoServiceLib
// The request framework's costs: a memory-cache hit and a two-level-cache read (ns per operation), and the
// dispatcher's overhead per request against the plain HTTP client on the same loopback server.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "AFHTTPSessionManager.h"
#include "BenchSupport.h"
#include "DemoServer.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "PLXCache.h"
#include "PLXFirework.h"
#include "PLXFireworkAdapter.h"
#include "PLXMemoryCache.h"

namespace {
std::string temporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plx-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
}

void BM_MemoryCacheHit(benchmark::State& state) {
    auto cache = PLXMemoryCache::create(10);
    for (int i = 0; i < 10; ++i) cache->setObject(Value{{"code", i}}, std::to_string(i));
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(cache->objectForKey(std::to_string(i++ % 10)));
}
BENCHMARK(BM_MemoryCacheHit);

void BM_TwoLevelCacheRead(benchmark::State& state) {
    std::string folder = temporaryFolder();
    {
        auto cache = PLXCache::create(folder, 10, 2097152);
        for (int i = 0; i < 10; ++i) cache->setObject(Value{{"code", i}, {"msg", "ok"}}, std::to_string(i));
        cache->sync();
        int i = 0;
        for (auto _ : state) benchmark::DoNotOptimize(cache->objectForKey(std::to_string(i++ % 10)));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TwoLevelCacheRead);

// The framework's GET against the plain client's GET of the same path on the same server, in interleaved
// batches (the order alternating from batch to batch). "ratio" is the median of the batches' ratios
// (framework time / plain time; the goal is at most 1.1), with the lowest and highest as the spread.
// "cpu_ratio" is the same for the main thread's processor time, where all client work runs (the server
// runs on its own threads): the round trip both sides wait for is left out, so the framework's own cost
// shows undiluted, also on a loaded machine.
// Wall and main-thread processor seconds of one batch.
struct BatchTime {
    double wall, cpu;
};

template <class Work>
BatchTime timeBatch(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    double cpuStart = threadProcessorSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            threadProcessorSeconds() - cpuStart};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_DispatcherOverhead(benchmark::State& state) {
    std::string folder = temporaryFolder();
    AppContainer::setRoot(folder);
    DemoServer::Options options;
    options.dataPath = folder + "/demo.sqlite";
    DemoServer server(options);
    if (!server.start()) {
        state.SkipWithError("the demo service did not start");
        return;
    }
    PLXFireworkAdapter::sharedInstance().setBaseUrl(server.baseURL());
    auto plain = AFHTTPSessionManager::manager();
    auto plainBatch = [&](int count) {
        for (int i = 0; i < count; ++i) {
            bool done = false;
            plain->GET(
                server.baseURL() + "/test/echo", Value(), [&](auto&, const Value&) { done = true; },
                [&](auto&, const NSError&) { done = true; });
            RunLoop::main().runUntil([&] { return done; }, 10);
        }
    };
    auto fireworkBatch = [&](int count) {
        for (int i = 0; i < count; ++i) {
            bool done = false;
            PLXFirework::create("/test/echo")
                ->resumeWithSuccessBlock([&](auto&) { done = true; }, [&](auto&) { done = true; });
            RunLoop::main().runUntil([&] { return done; }, 10);
        }
    };
    plainBatch(20);  // warm both paths up
    fireworkBatch(20);
    const int batch = 50, batches = 15;
    std::vector<double> ratios, cpuRatios, plainTimes, fireworkTimes, plainCpu, fireworkCpu;
    for (auto _ : state) {
        for (int b = 0; b < batches; ++b) {
            BatchTime p, f;
            if (b % 2 == 0) {
                p = timeBatch([&] { plainBatch(batch); });
                f = timeBatch([&] { fireworkBatch(batch); });
            } else {
                f = timeBatch([&] { fireworkBatch(batch); });
                p = timeBatch([&] { plainBatch(batch); });
            }
            plainTimes.push_back(p.wall / batch * 1e6);
            fireworkTimes.push_back(f.wall / batch * 1e6);
            plainCpu.push_back(p.cpu / batch * 1e6);
            fireworkCpu.push_back(f.cpu / batch * 1e6);
            ratios.push_back(f.wall / p.wall);
            cpuRatios.push_back(f.cpu / p.cpu);
        }
    }
    state.counters["plain_us"] = median(plainTimes);
    state.counters["framework_us"] = median(fireworkTimes);
    state.counters["plain_cpu_us"] = median(plainCpu);
    state.counters["framework_cpu_us"] = median(fireworkCpu);
    state.counters["cpu_ratio"] = median(cpuRatios);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    server.stop();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DispatcherOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
