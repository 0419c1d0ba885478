#include "NSDate.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

namespace {
std::mutex gMutex;
std::shared_ptr<const std::function<NSTimeInterval()>> gNow;
}  // namespace

NSTimeInterval NSDate::now() {
    std::shared_ptr<const std::function<NSTimeInterval()>> override;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        override = gNow;
    }
    if (override) return (*override)();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

long long NSDate::millisecondsSince1970() {
    return static_cast<long long>(std::floor(now() * 1000.0));
}

void NSDate::setNowForTesting(std::function<NSTimeInterval()> now) {
    std::lock_guard<std::mutex> lock(gMutex);
    gNow = now ? std::make_shared<const std::function<NSTimeInterval()>>(std::move(now)) : nullptr;
}
