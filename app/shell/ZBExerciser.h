#pragma once
// ZBExerciser: a seeded walk through the running app that does what a person's hands do, where no test
// planned to go: taps inside visible controls and rows, drags and wheels, types (Chinese, emoji, a long
// paste), the editing keys (Backspace, Delete, the caret keys with and without Shift, Ctrl+A), Return,
// Tab, Escape, back, switching tabs, opening the screens other subsystems register, resizing the desktop
// window (whose picture must then still show the whole screen, pixels mapping back to their points), and
// (through its owner's hook) the service going away, coming back or answering badly.
// After every step it lets the screen settle and checks that nothing threw, that the layout lint finds
// nothing outside its allow-list, and every so often that the tab bar can still be reached. (The layout
// oracle, when on, ends the process itself on a difference.) Every step is written to the log as it is
// taken, so that whatever ends the process, the steps that led there are printed; `scripts/exercise
// --seed N --steps M` replays them.
//
// The same seed gives the same steps: the random numbers come from std::mt19937 with the distributions
// written here (the standard library's differ between libraries), and time is the manual clock's.
//
// Threading: main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "ScreenDriver.h"
#include "WindowFrontEnd.h"
#include "ZBTourLint.h"

class UIView;

class ZBExerciser {
public:
    struct Hooks {
        // Disturbs the service as `choice` (any number) picks: takes it away, brings it back, makes a
        // path answer badly. Answers what it did.
        std::function<std::string(std::uint32_t choice)> disturbService;
        // Signs in again on the login screen when a step signed out; true when the tab bar is back.
        std::function<bool()> signIn;
    };

    ZBExerciser(std::uint32_t seed, std::ostream& log, Hooks hooks);

    // Reads the lint's allow-list; false with `error` when it cannot.
    bool loadLintAllowList(const std::string& path, std::string& error);

    // Runs `steps` steps. "" when every check held, else what failed, with the seed, the command that
    // replays the run and the last steps.
    std::string run(long steps);

    // A number in [0, n) from the generator, the same on every standard library (n > 0).
    static std::uint32_t below(std::mt19937& generator, std::uint32_t n);

    // The steps taken so far, one line each.
    const std::vector<std::string>& steps() const { return steps_; }

private:
    std::string step();
    // What is wrong after a step ("" when nothing).
    std::string check();
    // Escape and back until a tab's root screen shows with nothing over it (signing in again when the
    // login screen shows); false when that does not come within a few tries.
    bool reachTabBar();
    void settle();
    std::uint32_t below(std::uint32_t n) { return below(generator_, n); }
    CGPoint pointIn(const CGRect& rect);
    std::shared_ptr<UIView> pickVisible(const std::function<bool(UIView&)>& predicate);
    std::string typeSomething();
    // What is wrong with the window's picture after a resize ("" when nothing).
    std::string checkWindowPicture() const;

    std::uint32_t seed_;
    std::mt19937 generator_;
    std::ostream& log_;
    Hooks hooks_;
    ScreenDriver driver_;
    WindowFrontEnd window_;  // the desktop window's sizes and scale, as a resize leaves them
    ZBTourLint lint_;
    std::vector<std::string> steps_;
    std::string announced_;    // the step under way, as logged
    std::string stepProblem_;  // what the step itself found wrong, for the check after it
};
