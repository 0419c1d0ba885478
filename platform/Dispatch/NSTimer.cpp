#include <algorithm>

#include "RunLoopImpl.h"

NSTimer::NSTimer(TimeInterval interval, bool repeats, TimerBlock block)
    // A zero or negative interval would spin the loop; the smallest period is a tenth of a millisecond.
    : interval_(std::max(interval, 0.0001)), repeats_(repeats), block_(std::move(block)) {}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(TimeInterval interval, bool repeats,
                                                                 TimerBlock block) {
    auto timer = std::make_shared<NSTimer>(interval, repeats, std::move(block));
    RunLoop::Impl::shared().schedule(timer);
    return timer;
}

void NSTimer::fire() {
    if (!valid_.load()) return;
    std::shared_ptr<NSTimer> keep = weak_from_this().lock();  // the block may drop the last owner
    if (block_) block_(*this);
    if (!repeats_) invalidate();
}

void NSTimer::invalidate() {
    if (!valid_.exchange(false)) return;
    std::shared_ptr<NSTimer> keep = weak_from_this().lock();  // unscheduling may drop the last owner
    RunLoop::Impl::shared().unschedule(this);
}
