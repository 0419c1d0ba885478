/*
 * Turns elapsed run-loop time into an eased phase and drives redraws with a repeating timer.
 * start() records the time and duration, and phase() computes from them on demand, so a late or
 * dropped tick does not slow the animation. A duration of 0 stands for finished.
 */
#include "ChartAnimator.h"

#include <algorithm>

#include "Dispatch.h"

namespace {
bool gAnimationsEnabled = true;
constexpr double kFrameInterval = 1.0 / 60;

// Each curve maps 0 to 0 and 1 to 1; halfway, EaseOutQuad gives -0.5 * (0.5 - 2) = 0.75.
double ease(ChartEasing easing, double t) {
    switch (easing) {
        case ChartEasing::Linear:
            return t;
        case ChartEasing::EaseInQuad:
            return t * t;
        case ChartEasing::EaseOutQuad:
            return -t * (t - 2);
        case ChartEasing::EaseInOutQuad:
            return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    }
    return t;
}
}  // namespace

ChartAnimator::~ChartAnimator() {
    // The timer's callback uses this object, so it must not outlive it.
    stopTimer();
}

bool ChartAnimator::animationsEnabled() {
    return gAnimationsEnabled;
}
void ChartAnimator::setAnimationsEnabled(bool enabled) {
    gAnimationsEnabled = enabled;
}

void ChartAnimator::start(double duration, ChartEasing easing, std::function<void()> redraw) {
    stopTimer();
    easing_ = easing;
    start_ = Clock::current().now();
    // The switch is read here alone, so turning it off leaves a running animation going.
    duration_ = gAnimationsEnabled && duration > 0 ? duration : 0;
    if (duration_ == 0) {
        if (redraw) redraw();
        return;
    }
    // The timer holds only the redraw; the animator stops it when it ends or goes away.
    timer_ = NSTimer::scheduledTimerWithTimeInterval(kFrameInterval, true,
                                                     [this, redraw = std::move(redraw)](NSTimer& timer) {
                                                         // Sampled before the redraw: if time ran out during
                                                         // the drawing, a later check would stop the timer
                                                         // with the last picture short of phase 1.
                                                         bool done = !isRunning();
                                                         if (redraw) redraw();
                                                         if (done) timer.invalidate();
                                                     });
}

void ChartAnimator::finish() {
    stopTimer();
    duration_ = 0;
}

double ChartAnimator::phase() const {
    if (duration_ <= 0) return 1;
    double t = std::clamp((Clock::current().now() - start_) / duration_, 0.0, 1.0);
    return ease(easing_, t);
}

bool ChartAnimator::isRunning() const {
    return duration_ > 0 && Clock::current().now() - start_ < duration_;
}

void ChartAnimator::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}
