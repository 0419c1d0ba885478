#include "ScreenSettling.h"

#include <chrono>

#include "Dispatch.h"
#include "MBProgressHUD.h"
#include "NetEngine.h"
#include "RemoteImageLoader.h"
#include "ScreenDriver.h"
#include "UIActivityIndicatorView.h"
#include "UIWebView.h"
#include "UIWindow.h"

namespace {

struct Counts {
    std::size_t transfers = 0;
    std::size_t background = 0;
    std::size_t pictures = 0;
    std::size_t webViews = 0;
    std::size_t spinners = 0;
    bool ranWork = false;  // the main queue had work before the counting

    // What ends without the clock (an answer, work on another thread): the clock stands still
    // while one is awaited.
    bool awaitsAnswer() const { return transfers + background + pictures + webViews > 0; }
    bool rests() const { return !awaitsAnswer() && spinners == 0; }
};

// Web views count loading wherever they are in a visible window (also under a screen being pushed);
// spinners only where a person would see one turn.
Counts count(ScreenDriver& driver) {
    Counts counts;
    counts.ranWork = RunLoop::main().runUntilIdle();
    driver.settle();
    counts.transfers = NetEngine::shared().transfersInFlight();
    counts.background = DispatchQueue::backgroundBlocksInProgress();
    counts.pictures = RemoteImageLoader::sharedLoader().runningDownloads();
    for (const auto& window : UIWindow::visibleWindows()) {
        std::function<void(UIView&)> walk = [&](UIView& view) {
            if (auto* web = dynamic_cast<UIWebView*>(&view); web && web->isLoading()) ++counts.webViews;
            for (const auto& subview : view.subviews()) walk(*subview);
        };
        walk(*window);
    }
    counts.spinners = driver
                          .findViews([](UIView& view) {
                              if (auto* spinner = dynamic_cast<UIActivityIndicatorView*>(&view))
                                  return spinner->isAnimating();
                              // A progress panel turns its ring while it waits, and fades out after.
                              auto* hud = dynamic_cast<MBProgressHUD*>(&view);
                              return hud && hud->mode() == MBProgressHUDMode::Indeterminate;
                          })
                          .size();
    return counts;
}

// One step of a wait on the manual clock: real time while an answer is awaited or work just ran (the
// manual clock waits with the screen), else the manual clock moves on (what ends a spinner runs on a timer).
void step(ManualClock& clock, const Counts& counts) {
    if (counts.awaitsAnswer() || counts.ranWork)
        RunLoop::main().runUntil([] { return false; }, 0.002);
    else
        clock.advance(ScreenDriver::kWaitStep);
}

void describe(std::string& out, std::size_t n, const char* one, const char* many) {
    if (n == 0) return;
    if (!out.empty()) out += ", ";
    out += std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string ScreenSettling::unsettled(ScreenDriver& driver) {
    const Counts counts = count(driver);
    std::string out;
    describe(out, counts.transfers, "transfer in flight", "transfers in flight");
    describe(out, counts.background, "background queue busy", "background queues busy");
    describe(out, counts.pictures, "picture downloading", "pictures downloading");
    describe(out, counts.webViews, "web view loading", "web views loading");
    describe(out, counts.spinners, "spinner turning", "spinners turning");
    return out;
}

bool ScreenSettling::waitUntilSettled(ScreenDriver& driver, double timeout) {
    if (!Clock::current().isManual())
        return RunLoop::main().runUntil([&] { return count(driver).rests(); }, timeout);
    auto& clock = static_cast<ManualClock&>(Clock::current());
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    // At rest only when a check finds nothing to do after a short real wait too: what another thread
    // hands the main queue right after its count went down comes in first.
    constexpr double kQuietWait = 0.005;
    bool restedBefore = false;
    for (;;) {
        const Counts counts = count(driver);
        const bool rests = counts.rests() && !counts.ranWork;
        if (rests && restedBefore) return true;
        restedBefore = rests;
        if (std::chrono::steady_clock::now() >= end) return false;
        if (rests)
            RunLoop::main().runUntil([] { return false; }, kQuietWait);
        else
            step(clock, counts);
    }
}

bool ScreenSettling::waitFor(ScreenDriver& driver, const std::function<bool()>& condition, double timeout) {
    if (!Clock::current().isManual()) return driver.waitFor(condition, timeout);
    auto& clock = static_cast<ManualClock&>(Clock::current());
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    for (;;) {
        const Counts counts = count(driver);
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        step(clock, counts);
    }
}
