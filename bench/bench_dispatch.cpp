// links: Dispatch Foundation
// The main run loop's post-and-run throughput: post N blocks to the main queue, then runUntilIdle.
// The baseline is a plain mutex + condition-variable queue of std::function doing the same in this
// program. The two sides take turns at going first, so that neither always finds the caches warmed by
// the other. The "ratio" counter is run-loop time over baseline time (1 = as fast as the plain queue).
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "BenchSupport.h"
#include "Dispatch.h"

namespace {

// What a hand-written work queue would do: push under a lock and notify; pop one at a time and run.
class PlainQueue {
public:
    void post(std::function<void()> block) {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
        cv_.notify_one();
    }
    void runUntilIdle() {
        for (;;) {
            std::function<void()> block;
            {
                std::lock_guard lock(mutex_);
                if (blocks_.empty()) return;
                block = std::move(blocks_.front());
                blocks_.pop_front();
            }
            block();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> blocks_;
};

using Seconds = std::chrono::duration<double>;

void BM_MainQueuePostAndRun(benchmark::State& state) {
    const auto count = state.range(0);
    RunLoop& loop = RunLoop::main();
    auto main = DispatchQueue::main();
    PlainQueue plain;
    long sink = 0;
    Seconds loopTime{0}, plainTime{0};
    auto runLoopSide = [&] {
        auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < count; ++i) main->async([&sink] { ++sink; });
        loop.runUntilIdle();
        return Seconds(std::chrono::steady_clock::now() - start);
    };
    auto plainSide = [&] {
        auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < count; ++i) plain.post([&sink] { ++sink; });
        plain.runUntilIdle();
        return Seconds(std::chrono::steady_clock::now() - start);
    };
    long round = 0;
    for (auto _ : state) {
        const auto [ours, theirs] = inTurn(round++, runLoopSide, plainSide);
        loopTime += ours;
        plainTime += theirs;
        state.SetIterationTime(ours.count());
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * count);
    const double blocks = static_cast<double>(state.iterations() * count);
    state.counters["runloop_ns_per_block"] = loopTime.count() * 1e9 / blocks;
    state.counters["plain_ns_per_block"] = plainTime.count() * 1e9 / blocks;
    state.counters["ratio"] = loopTime.count() / plainTime.count();
}
BENCHMARK(BM_MainQueuePostAndRun)->Arg(1000)->Arg(100000)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
