// One run of the real desktop window on a virtual X server (Xvfb): it opens, a click changes the tab, the
// wheel scrolls a list, a click opens a screen, Escape cancels an alert over it and then goes back, then it
// closes. The mouse and keys
// come from xdotool through the X server, as a person's would, with the window at 2× its size in points.
// Skipped only where no X server can be started.
#include <gtest/gtest.h>

#ifdef QUILLON_HAVE_SDL2
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UITabBarController.h"
#include "UITabBarItem.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "WindowFrontEnd.h"

extern char** environ;

namespace {

// An Xvfb of its own: it picks a free display itself and writes its number to a pipe once it listens.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& size = "1600x1600x24") {
        int channel[2];
        if (pipe(channel) != 0) return;
        const std::string fd = std::to_string(channel[1]);
        std::vector<std::string> arguments{"Xvfb", "-displayfd", fd,          "-screen",
                                           "0",    size,         "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, channel[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(channel[1]);
        if (!spawned) {
            pid_ = -1;
            close(channel[0]);
            return;
        }
        std::string number;
        pollfd ready{channel[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 10000) > 0 && read(channel[0], &c, 1) == 1 && c != '\n') number += c;
        close(channel[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // ":N", or empty when none could be started.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Closes the window: Xvfb has no window manager to send the close button's message; SDL's own quit event
// stands in.
void quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Runs a command (xdotool's) and answers what it printed.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (fgets(buffer.data(), int(buffer.size()), pipe)) out += buffer.data();
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// An alert of the app's kind: a window of its own at the alert level holding a box; Escape answers it as
// its cancel button would.
class CancellableAlert : public UIView {
public:
    explicit CancellableAlert(int* cancelled)
        : UIView(UIScreen::mainScreen().bounds()), cancelled_(cancelled) {}
    bool accessibilityPerformEscape() override {
        ++*cancelled_;
        if (auto shown = window()) shown->setHidden(true);
        return true;
    }
    bool accessibilityViewIsModal() const override { return true; }

private:
    int* cancelled_;
};

bool haveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

TEST(WindowOnXvfb, ClickATabWheelAListEscapeBackAndQuit) {
    if (!haveProgram("Xvfb"))
        GTEST_SKIP() << "no X server can be started here: Xvfb is not installed (scripts/setup installs it)";
    VirtualDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "no X server can be started here: Xvfb did not start";
    ASSERT_TRUE(haveProgram("xdotool")) << "xdotool drives the window's mouse and keys: run scripts/setup";
    setenv("DISPLAY", display.name().c_str(), 1);

    // Two tabs; the first a list of buttons, each opening a screen.
    auto tabs = std::make_shared<UITabBarController>();
    auto listScreen = std::make_shared<UIViewController>();
    listScreen->setTitle("列表");
    auto navigation = UINavigationController::createWithRoot(listScreen);
    navigation->setTabBarItem(std::make_shared<UITabBarItem>("列表", nullptr, nullptr));
    auto other = std::make_shared<UIViewController>();
    other->setTabBarItem(std::make_shared<UITabBarItem>("其他", nullptr, nullptr));
    tabs->setViewControllers({navigation, other});
    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    window->setRootViewController(tabs);
    auto list = UIScrollView::create(CGRectMake(0, 64, 375, 554));
    listScreen->view()->addSubview(list);
    list->setContentSize({375, 44 * 40});
    for (int row = 0; row < 40; ++row) {
        auto button = UIButton::create(CGRectMake(0, 44 * row, 375, 44));
        button->setTitle("第" + std::to_string(row) + "行", UIControlStateNormal);
        button->addTarget(
            [navigation](UIControl&) {
                navigation->pushViewController(std::make_shared<UIViewController>(), true);
            },
            UIControlEventTouchUpInside);
        list->addSubview(button);
    }
    window->makeKeyAndVisible();

    constexpr int kScale = 2;
    ScreenDriver driver;
    std::string windowId;
    // The middle of a view, in the window's pixels.
    auto pixels = [&](const std::shared_ptr<UIView>& view) {
        const CGRect r = view->convertRectToScreen(view->bounds());
        return std::to_string(int(CGRectGetMidX(r) * kScale)) + " " +
               std::to_string(int(CGRectGetMidY(r) * kScale));
    };
    auto click = [&](const std::string& where) {
        run("xdotool mousemove --window " + windowId + " " + where + " click 1");
    };
    struct Step {
        std::string what;
        std::function<void()> act;
        std::function<bool()> reached;
    };
    CGPoint before{};
    int cancelled = 0;
    std::shared_ptr<UIWindow> alertWindow;
    const std::vector<Step> steps{
        {"the window opens", [&] { windowId = run("xdotool search --name '^Quillon$' | head -1"); },
         [&] { return !windowId.empty(); }},
        {"a click on the second tab selects it", [&] { click(pixels(driver.findViewWithText("其他"))); },
         [&] { return tabs->selectedIndex() == 1; }},
        {"a click on the first tab selects it again", [&] { click(pixels(driver.findViewWithText("列表"))); },
         [&] { return tabs->selectedIndex() == 0; }},
        {"three notches of the wheel scroll the list",
         [&] {
             before = list->contentOffset();
             run("xdotool mousemove --window " + windowId + " 375 600 click --repeat 3 --delay 20 5");
         },
         [&] { return list->contentOffset().y >= before.y + 3 * 40 - 0.5; }},
        {"a click on a row opens its screen", [&] { click(pixels(driver.findViewWithText("第5行"))); },
         [&] { return navigation->viewControllers().size() == 2; }},
        {"an alert comes up over the screen",
         [&] {
             alertWindow = UIWindow::create(UIScreen::mainScreen().bounds());
             alertWindow->setWindowLevel(UIWindowLevelAlert);
             alertWindow->addSubview(std::make_shared<CancellableAlert>(&cancelled));
             alertWindow->makeKeyAndVisible();
         },
         [&] { return alertWindow && !alertWindow->isHidden(); }},
        {"Escape cancels the alert, the screen under it stays", [&] { run("xdotool key Escape"); },
         [&] {
             return cancelled == 1 && alertWindow->isHidden() && navigation->viewControllers().size() == 2;
         }},
        {"Escape goes back", [&] { run("xdotool key Escape"); },
         [&] { return navigation->viewControllers().size() == 1; }},
    };
    std::vector<std::string> reached;
    std::string missed;
    std::size_t next = 0;
    bool acted = false;
    auto started = std::chrono::steady_clock::now();
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [&](NSTimer&) {
        if (next >= steps.size() || !missed.empty()) return;
        const Step& step = steps[next];
        if (!acted) {
            step.act();
            // Until the window is mapped there is nothing to find: look again.
            acted = next > 0;
        }
        if (step.reached()) {
            reached.push_back(step.what);
            acted = false;
            started = std::chrono::steady_clock::now();
            if (++next == steps.size()) quit();
        } else if (std::chrono::steady_clock::now() - started > std::chrono::seconds(10)) {
            missed = step.what;
            quit();
        }
    });
    {
#if defined(__SANITIZE_ADDRESS__)
        // Under the address sanitizer the window draws without OpenGL: Mesa's software GL compiles its
        // shaders with LLVM, which registers their unwind tables while the sanitizer's unwinder (needed for
        // the font libraries' stacks) walks the same tables, and the two deadlock inside libgcc.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
#endif
        EXPECT_EQ(runWindowFrontEnd(nullptr, kScale), 0);
    }
    timer->invalidate();
    EXPECT_EQ(missed, "") << "did not happen";
    EXPECT_EQ(reached.size(), steps.size());
    window->setHidden(true);
}

// The desktop resizes the window by hand from where it stands; after the snap to a whole scale the window
// lies within the display, as start-up places it. xdotool stands in for the person's drag.
TEST(WindowOnXvfb, AResizedWindowIsSnappedAndKeptOnTheDisplay) {
    if (!haveProgram("Xvfb"))
        GTEST_SKIP() << "no X server can be started here: Xvfb is not installed (scripts/setup installs it)";
    VirtualDisplay display("1280x1800x24");
    if (display.name().empty()) GTEST_SKIP() << "no X server can be started here: Xvfb did not start";
    ASSERT_TRUE(haveProgram("xdotool")) << "xdotool resizes the window: run scripts/setup";
    setenv("DISPLAY", display.name().c_str(), 1);
    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    window->setRootViewController(std::make_shared<UIViewController>());
    window->makeKeyAndVisible();

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::string windowId;
    auto geometry = [&] {
        Geometry g;
        const std::string out = run("xdotool getwindowgeometry --shell " + windowId);
        std::sscanf(out.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &g.x, &g.y, &g.width, &g.height);
        return g;
    };
    const struct {
        const char* what;
        int x, y, width, height;
    } cases[] = {
        {"from (800, 1100) dragged to about 2x", 800, 1100, 700, 1300},
        {"from (800, 1100) resized to exactly 2x", 800, 1100, 750, 1334},
        {"from the top right", 1000, 0, 700, 1300},
        {"from the bottom left", 0, 1200, 760, 1340},
        {"from the top left", 0, 0, 700, 1300},
    };
    std::size_t next = 0;
    // Each case: back to 1x, moved to where it stands, resized by hand, then looked at.
    enum class Phase { Shrink, Move, Resize, Look } phase = Phase::Shrink;
    std::vector<std::string> off;
    auto started = std::chrono::steady_clock::now();
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [&](NSTimer&) {
        if (next >= std::size(cases)) return;
        const auto& c = cases[next];
        const auto now = std::chrono::steady_clock::now();
        // A bound on the wait only, generous for a loaded machine (a step seen done moves on at once).
        const bool late = now - started > std::chrono::seconds(30);
        if (windowId.empty()) {
            windowId = run("xdotool search --name '^Quillon$' | head -1");
            if (windowId.empty() && late) quit();
            return;
        }
        const Geometry g = geometry();
        if (phase == Phase::Shrink) {
            run("xdotool windowsize " + windowId + " 375 667");
            phase = Phase::Move;
            started = now;
        } else if (phase == Phase::Move && ((g.width == 375 && g.height == 667) || late)) {
            // At 1x first, so that keeping it on the display is done before it is moved.
            run("xdotool windowmove " + windowId + " " + std::to_string(c.x) + " " + std::to_string(c.y));
            phase = Phase::Resize;
            started = now;
        } else if (phase == Phase::Resize && ((g.x == c.x && g.y == c.y && g.width == 375) || late)) {
            run("xdotool windowsize " + windowId + " " + std::to_string(c.width) + " " +
                std::to_string(c.height));
            phase = Phase::Look;
            started = now;
        } else if (phase == Phase::Look) {
            const bool within = g.x >= 0 && g.y >= 0 && g.x + g.width <= 1280 && g.y + g.height <= 1800;
            if (within && g.width == 750 && g.height == 1334) {
                phase = Phase::Shrink;
            } else if (late) {
                off.push_back(std::string(c.what) + ": " + std::to_string(g.width) + "x" +
                              std::to_string(g.height) + " at (" + std::to_string(g.x) + ", " +
                              std::to_string(g.y) + ")");
                phase = Phase::Shrink;
            }
            if (phase == Phase::Shrink && ++next == std::size(cases)) quit();
        }
    });
#if defined(__SANITIZE_ADDRESS__)
    setenv("SDL_RENDER_DRIVER", "software", 1);  // as above
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
#endif
    EXPECT_EQ(runWindowFrontEnd(nullptr, 1), 0);
    timer->invalidate();
    EXPECT_EQ(next, std::size(cases));
    EXPECT_EQ(off, std::vector<std::string>{});
    window->setHidden(true);
}

#else

TEST(WindowOnXvfb, NeedsSDL2) {
    GTEST_SKIP() << "this build has no SDL2, so no desktop window to run";
}

#endif
