#pragma once
// The phase (0 to 1) of a chart's build-up or entrance, read from the run-loop clock: start() notes the
// clock's now, phase() is the eased share of the duration gone since. While it runs, a run-loop timer asks
// the chart to redraw about sixty times a second; a manual clock steps it with advance().
//
// animationsEnabled() is one switch for every chart: off, a started animation is at its end at once (tests,
// golden pictures, the benchmark). Timed behaviour that is not drawing (the line graph's choice after its
// entrance) follows the clock either way.
//
// Threading: main thread only.
#include <functional>
#include <memory>

class NSTimer;

enum class ChartEasing { Linear, EaseInQuad, EaseOutQuad, EaseInOutQuad };

class ChartAnimator {
public:
    ChartAnimator() = default;
    ~ChartAnimator();
    ChartAnimator(const ChartAnimator&) = delete;
    ChartAnimator& operator=(const ChartAnimator&) = delete;

    static bool animationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // `redraw` runs on every step while the animation runs, and once at its end.
    void start(double duration, ChartEasing easing, std::function<void()> redraw);
    // Jumps to the end without a redraw.
    void finish();
    double phase() const;
    bool isRunning() const;

private:
    void stopTimer();
    double start_ = 0;
    double duration_ = 0;
    ChartEasing easing_ = ChartEasing::Linear;
    std::shared_ptr<NSTimer> timer_;
};
