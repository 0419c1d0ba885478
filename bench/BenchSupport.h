#pragma once
// Shared pieces of the benchmark programs: a fresh database file in a temporary app container, and a
// run of a piece of our code against its plain baseline, interleaved, with the medians reported.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "NSFileManager.h"

// A path in the Documents folder of a temporary container made once per program; the file is removed.
// The container goes when the program ends (its databases take hundreds of megabytes at the largest sizes).
inline std::string freshBenchPath(const char* name) {
    struct Container {
        std::string folder;
        Container() {
            char pattern[] = "/tmp/quillon-bench-XXXXXX";
            folder = mkdtemp(pattern);
            AppContainer::setRoot(folder);
        }
        ~Container() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    };
    static const Container root;
    const std::string path = stringByAppendingPathComponent(AppContainer::documentsPath(), name);
    NSFileManager::defaultManager().removeItemAtPath(path);
    return path;
}

// The file the plain side reads and writes: a copy of `path` as it is now, beside it. The store's connection
// holds its file's lock for its life, so the plain side works on an identical file of its own, where SQLite
// takes and lets go of its locks for each transaction as a plain program's does.
inline std::string plainCopyOf(const std::string& path) {
    const std::string copy = path + ".plain";
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
    std::filesystem::copy_file(path, copy, ignored);
    return copy;
}

// While it lives, the heap keeps what it frees (no trimming of its top, no separate mappings for large
// blocks), so that both sides of a benchmark run on memory of the same history. On the default heap a side
// pays page faults for memory the other side (or the untimed making of its data) just handed back to the
// system, and which side that is follows from the order and sizes of their allocations, not from their
// work; under a hypervisor such a fault costs several microseconds. Benchmarks that use it report each
// side's page faults, and say so where they also run on the default heap.
class KeptHeap {
public:
    KeptHeap() {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
    }
    ~KeptHeap() {
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
    }
    KeptHeap(const KeptHeap&) = delete;
    KeptHeap& operator=(const KeptHeap&) = delete;
};

// Processor seconds the calling thread has used: where both sides do all their own work on the main
// thread (a server on other threads), the ratio of these leaves out the waiting both share.
inline double threadProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor seconds of the whole process (every thread): for work that runs partly on a database queue's
// thread while the caller waits, and where both sides wait for the same disk.
inline double processProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Minor page faults of the calling thread so far: memory the process touches for the first time (or
// again after the heap gave it back to the system).
inline double threadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// Runs one round of both sides, the side that goes first taking turns from round to round (ours first in
// an even round), so that neither always finds the caches, heap and clock state the other left. Answers
// what each side answered, ours first.
template <class Ours, class Plain>
auto inTurn(long round, Ours&& ours, Plain&& plain) {
    if (round % 2 == 0) {
        auto first = ours();
        return std::pair{first, plain()};
    }
    auto first = plain();
    return std::pair{ours(), first};
}

// Runs `ours` and `plain` one after the other `rounds` times, the side that goes first alternating from
// round to round (so that neither always finds the caches warmed by the other), and reports the median
// times and the median of the per-round ratios (ours / plain), with the median page faults of each side
// ("ours_faults", "plain_faults": fresh memory a side touched); the iteration time is ours. `settle` runs
// after each side, untimed: for sides that leave work for later (blocks posted to the main queue), done
// there before the other side starts, as the app's run loop would between two screens.
template <class Ours, class Plain, class Settle>
void interleavedAgainstBaseline(benchmark::State& state, int rounds, Ours&& ours, Plain&& plain,
                                Settle&& settle) {
    std::vector<double> oursFaults, plainFaults;
    auto seconds = [&settle](auto& work, std::vector<double>& faults) {
        const double faultsBefore = threadPageFaults();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        faults.push_back(threadPageFaults() - faultsBefore);
        settle();
        return elapsed;
    };
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::vector<double> ratios, oursTimes, plainTimes;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const auto [a, b] = inTurn(
                round, [&] { return seconds(ours, oursFaults); },
                [&] { return seconds(plain, plainFaults); });
            oursTimes.push_back(a);
            plainTimes.push_back(b);
            ratios.push_back(a / b);
        }
        state.SetIterationTime(median(oursTimes));
    }
    state.counters["ratio_ours_to_plain"] = median(ratios);
    state.counters["ours_ms"] = median(oursTimes) * 1e3;
    state.counters["plain_ms"] = median(plainTimes) * 1e3;
    state.counters["ours_faults"] = median(oursFaults);
    state.counters["plain_faults"] = median(plainFaults);
}

template <class Ours, class Plain>
void interleavedAgainstBaseline(benchmark::State& state, int rounds, Ours&& ours, Plain&& plain) {
    interleavedAgainstBaseline(state, rounds, ours, plain, [] {});
}
