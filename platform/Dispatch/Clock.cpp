#include <vector>

#include "RunLoopImpl.h"

namespace {
class RealClock final : public Clock {
public:
    TimeInterval now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    TimeInterval wallNow() const override {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
};

struct ClockState {
    std::mutex mutex;
    std::shared_ptr<Clock> real = std::make_shared<RealClock>();
    std::shared_ptr<Clock> installed = real;
    // Clocks taken out stay alive: another thread may still hold the reference current() gave it.
    std::vector<std::shared_ptr<Clock>> retired;
    std::atomic<Clock*> current{real.get()};
};

ClockState& state() {
    static ClockState* clockState = new ClockState();  // immortal, read by pool threads until exit
    return *clockState;
}
}  // namespace

Clock& Clock::current() {
    return *state().current.load(std::memory_order_acquire);
}

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    if (!clock) clock = s.real;
    Clock* old = s.current.load();
    if (old == clock.get()) return;
    RunLoop::Impl::shared().switchClock(*old, *clock,
                                        [&] { s.current.store(clock.get(), std::memory_order_release); });
    if (s.installed != s.real) s.retired.push_back(s.installed);
    s.installed = std::move(clock);
}

ManualClock::ManualClock(TimeInterval wallStart) : wallStart_(wallStart) {}

TimeInterval ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

TimeInterval ManualClock::wallNow() const {
    std::lock_guard lock(mutex_);
    return wallStart_ + now_;
}

void ManualClock::advance(TimeInterval seconds) {
    TimeInterval target = now() + std::max(0.0, seconds);
    auto setNow = [this](TimeInterval time) {
        std::lock_guard lock(mutex_);
        if (time > now_) now_ = time;
    };
    if (&Clock::current() != this) {
        setNow(target);  // nothing is scheduled on a clock that is not in force
        return;
    }
    RunLoop::Impl::shared().advance(target, setNow);
}

ScopedManualClock::ScopedManualClock(TimeInterval wallStart)
    : clock_(std::make_shared<ManualClock>(wallStart)) {
    Clock::setCurrent(clock_);
}

ScopedManualClock::~ScopedManualClock() {
    // What is still pending was scheduled by the test that is ending; it must not fire in the next one.
    if (&Clock::current() == clock_.get()) RunLoop::Impl::shared().dropTimers(clock_.get());
    Clock::setCurrent(nullptr);
}
