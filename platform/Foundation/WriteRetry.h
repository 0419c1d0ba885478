#pragma once
// WriteRetry: how a store that keeps its changes in memory when a write fails (a full disk, a folder in the
// file's place) tries again, and when the person is to hear of it. A failing disk is not asked every
// second: the first try after a failure waits twice the store's own delay, each later one twice the wait
// before, at most a minute. A spell of failures runs from a failure after a write that worked (or after the
// start) to the next write that works, and only its first failure is news, however long the retries go on.
//
// Threading: none of its own; its owner guards it with the rest of its state.
#include <algorithm>

class WriteRetry {
public:
    static constexpr double longestDelay = 60;

    // `delay`: how long after a change the store writes (the waits double from it).
    explicit WriteRetry(double delay) : delay_(delay) {}

    // Notes a write that failed; true when it begins a spell.
    bool noteFailure() { return ++failuresInARow_ == 1; }
    // Notes a write that worked: the spell, if any, is over, and the next failure waits the shortest again.
    void noteSuccess() { failuresInARow_ = 0; }
    bool isFailing() const { return failuresInARow_ > 0; }

    // Seconds from the last failure to the next try.
    double nextDelay() const {
        double wait = delay_;
        for (int i = 0; i < failuresInARow_ && wait < longestDelay; ++i) wait *= 2;
        return std::min(wait, longestDelay);
    }

private:
    double delay_;
    int failuresInARow_ = 0;
};
