#pragma once
// NSProgress: how far a transfer has come (units are bytes). Handed to progress callbacks by value.
//
// Threading: a plain value, safe to copy between threads.
#include <cstdint>

struct NSProgress {
    std::int64_t completedUnitCount = 0;
    std::int64_t totalUnitCount = -1;  // -1 while unknown
    double fractionCompleted() const {
        return totalUnitCount > 0
                   ? static_cast<double>(completedUnitCount) / static_cast<double>(totalUnitCount)
                   : 0;
    }
};
