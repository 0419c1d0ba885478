#pragma once
// Frame timing of the rendering benchmarks: one frame's milliseconds, the median of a list, and the
// medians of two sides run frame for frame in turn (which side goes first alternates, too).
//
// Threading: the calling thread only.
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "BenchSupport.h"

template <class F>
double milliseconds(F&& frame) {
    auto start = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Medians of `frames` frames of each side; each side is called with the frame's number.
template <class Ours, class Theirs>
std::pair<double, double> interleavedMedians(Ours&& ours, Theirs&& theirs, int frames) {
    std::vector<double> a, b;
    for (int i = 0; i < frames; ++i) {
        const auto [oursTime, theirsTime] = inTurn(
            i, [&] { return milliseconds([&] { ours(i); }); },
            [&] { return milliseconds([&] { theirs(i); }); });
        a.push_back(oursTime);
        b.push_back(theirsTime);
    }
    return {median(a), median(b)};
}
