// links: PLXFireWorks Net Dispatch Foundation DemoServiceLib
// The request framework's costs: a memory-cache hit and a two-level-cache read (ns per operation), and the
// dispatcher's overhead per request against the plain HTTP client on the same loopback server (the
// "ratio" counter: framework time / plain time; the goal is at most 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "AFHTTPSessionManager.h"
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

// Each iteration sends one GET through the plain client and one through the framework, and the counter
// reports the ratio of their total times.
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
    double plainSeconds = 0, fireworkSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        bool done = false;
        auto t0 = Clock::now();
        plain->GET(
            server.baseURL() + "/test/echo", Value(), [&](auto&, const Value&) { done = true; },
            [&](auto&, const NSError&) { done = true; });
        RunLoop::main().runUntil([&] { return done; }, 10);
        auto t1 = Clock::now();
        done = false;
        PLXFirework::create("/test/echo")
            ->resumeWithSuccessBlock([&](auto&) { done = true; }, [&](auto&) { done = true; });
        RunLoop::main().runUntil([&] { return done; }, 10);
        auto t2 = Clock::now();
        plainSeconds += std::chrono::duration<double>(t1 - t0).count();
        fireworkSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = plainSeconds > 0 ? fireworkSeconds / plainSeconds : 0;
    server.stop();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DispatcherOverhead)->Iterations(300)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
