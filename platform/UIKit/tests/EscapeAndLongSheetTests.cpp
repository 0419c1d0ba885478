// Escape over overlays: the topmost one that answers the accessibility escape cancels itself with the same
// delegate calls as its cancel button, one without a cancel keeps waiting, and the screen below goes back
// only when nothing stands over it. A sheet taller than the screen scrolls its buttons by drag and wheel
// with the cancel button kept in view. The window's opening scale fits the display. The wheel over a view
// that cannot move its way reaches the enclosing scroll view that can.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UIActionSheet.h"
#include "UIAlertController.h"
#include "UIAlertView.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "WindowFrontEnd.h"
#include "WindowInputCommands.h"

namespace {

// A navigation stack two screens deep, so that a wrong Escape shows as a pop.
struct Stack {
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> home = std::make_shared<UIViewController>();
    std::shared_ptr<UIViewController> detail = std::make_shared<UIViewController>();
    std::shared_ptr<UINavigationController> navigation = UINavigationController::createWithRoot(home);
    std::vector<std::shared_ptr<UIWindow>> overlayWindows;

    Stack() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        navigation->pushViewController(detail, false);
        ScreenDriver().settle();
    }
    ~Stack() {
        for (const auto& overlay : overlayWindows) overlay->setHidden(true);
        window->setHidden(true);
        window->setRootViewController(nullptr);
    }
    std::size_t depth() const { return navigation->viewControllers().size(); }
};

// An overlay of the app's kind: a view that cancels itself (removes itself, telling `log`), or one without
// a cancel that answers and stays.
class Overlay : public UIView {
public:
    Overlay(std::string name, std::vector<std::string>* log, bool cancels)
        : UIView(UIScreen::mainScreen().bounds()), name_(std::move(name)), log_(log), cancels_(cancels) {}
    bool accessibilityPerformEscape() override {
        if (!cancels_) return true;
        log_->push_back(name_ + " cancelled");
        removeFromSuperview();
        return true;
    }
    bool accessibilityViewIsModal() const override { return true; }

private:
    std::string name_;
    std::vector<std::string>* log_;
    bool cancels_;
};

// A presented screen that closes itself on Escape.
class Sheet : public UIViewController {
public:
    explicit Sheet(std::vector<std::string>* log) : log_(log) {}
    bool accessibilityPerformEscape() override {
        log_->push_back("sheet closed");
        dismissViewControllerAnimated(false);
        return true;
    }
    bool accessibilityViewIsModal() const override { return true; }

private:
    std::vector<std::string>* log_;
};

struct AlertListener : UIAlertViewDelegate, UIActionSheetDelegate {
    std::vector<std::string>* log = nullptr;
    void clickedButtonAtIndex(UIAlertView& alert, long index) override {
        log->push_back("clicked " + alert.buttonTitleAtIndex(index));
    }
    void willDismissWithButtonIndex(UIAlertView&, long index) override {
        log->push_back("will dismiss " + std::to_string(index));
    }
    void didDismissWithButtonIndex(UIAlertView&, long index) override {
        log->push_back("did dismiss " + std::to_string(index));
    }
    void clickedButtonAtIndex(UIActionSheet& sheet, long index) override {
        log->push_back("clicked " + sheet.buttonTitleAtIndex(index));
    }
    void willDismissWithButtonIndex(UIActionSheet&, long index) override {
        log->push_back("will dismiss " + std::to_string(index));
    }
    void didDismissWithButtonIndex(UIActionSheet&, long index) override {
        log->push_back("did dismiss " + std::to_string(index));
    }
};

}  // namespace

TEST(Escape, CancelsTheTopmostOverlayWithItsCancelsCallsOrWaitsAndGoesBackOnlyUnderNothing) {
    struct Case {
        const char* what;
        std::function<void(Stack&, std::vector<std::string>&, std::shared_ptr<AlertListener>&)> setUp;
        std::vector<std::string> heard;
        std::size_t depth;         // of the navigation stack afterwards: 2 unless it went back
        bool alertStands = false;  // an alert controller still waits for its answer
    };
    const Case cases[] = {
        {"an alert view: its cancel button, with the delegate's three calls",
         [](Stack&, auto&, auto& listener) {
             UIAlertView::create("提示", "确定退出吗？", listener, "取消", {"确定"})->show();
         },
         {"clicked 取消", "will dismiss 0", "did dismiss 0"},
         2},
        {"an alert view without a cancel waits",
         [](Stack&, auto&, auto& listener) {
             UIAlertView::create("提示", "已提交", listener, std::nullopt, {"好"})->show();
         },
         {},
         2},
        {"an action sheet: its cancel button (the last)",
         [](Stack& s, auto&, auto& listener) {
             UIActionSheet::create(std::nullopt, listener, "取消", "删除", {"拍照"})
                 ->showInView(s.detail->view());
         },
         {"clicked 取消", "will dismiss 2", "did dismiss 2"},
         2},
        {"an action sheet without a cancel waits",
         [](Stack& s, auto&, auto& listener) {
             UIActionSheet::create(std::nullopt, listener, std::nullopt, std::nullopt, {"拍照", "相册"})
                 ->showInView(s.detail->view());
         },
         {},
         2},
        {"an alert controller: its cancel action, even when it is not the last",
         [](Stack& s, std::vector<std::string>& log, auto&) {
             auto alert = UIAlertController::alertControllerWithTitle("清空", std::nullopt,
                                                                      UIAlertControllerStyle::Alert);
             alert->addAction(UIAlertAction::actionWithTitle(
                 "取消", UIAlertActionStyle::Cancel, [&log](UIAlertAction&) { log.push_back("取消"); }));
             alert->addAction(UIAlertAction::actionWithTitle(
                 "确定", UIAlertActionStyle::Default, [&log](UIAlertAction&) { log.push_back("确定"); }));
             s.detail->presentViewController(alert, false);
         },
         {"取消"},
         2},
        {"an alert controller without a cancel waits",
         [](Stack& s, std::vector<std::string>& log, auto&) {
             auto alert = UIAlertController::alertControllerWithTitle("已提交", std::nullopt,
                                                                      UIAlertControllerStyle::Alert);
             alert->addAction(UIAlertAction::actionWithTitle(
                 "好", UIAlertActionStyle::Default, [&log](UIAlertAction&) { log.push_back("好"); }));
             s.detail->presentViewController(alert, false);
         },
         {},
         2,
         true},
        {"an alert controller whose one action only closes it closes",
         [](Stack& s, std::vector<std::string>&, auto&) {
             auto alert = UIAlertController::alertControllerWithTitle("最多只能选择1张图片", std::nullopt,
                                                                      UIAlertControllerStyle::Alert);
             alert->addAction(UIAlertAction::actionWithTitle("确定", UIAlertActionStyle::Default));
             s.detail->presentViewController(alert, false);
         },
         {},
         2},
        {"an alert controller of two actions, the first only closing it, without a cancel waits",
         [](Stack& s, std::vector<std::string>& log, auto&) {
             auto alert = UIAlertController::alertControllerWithTitle("未开启相机权限", std::nullopt,
                                                                      UIAlertControllerStyle::Alert);
             alert->addAction(UIAlertAction::actionWithTitle("知道了", UIAlertActionStyle::Default));
             alert->addAction(UIAlertAction::actionWithTitle(
                 "去设置", UIAlertActionStyle::Default, [&log](UIAlertAction&) { log.push_back("去设置"); }));
             s.detail->presentViewController(alert, false);
         },
         {},
         2,
         true},
        {"an overlay inside the screen's view cancels itself",
         [](Stack& s, std::vector<std::string>& log, auto&) {
             s.detail->view()->addSubview(std::make_shared<Overlay>("picker", &log, true));
         },
         {"picker cancelled"},
         2},
        {"of two overlays the upper one goes first",
         [](Stack& s, std::vector<std::string>& log, auto&) {
             s.window->addSubview(std::make_shared<Overlay>("lower", &log, true));
             s.window->addSubview(std::make_shared<Overlay>("upper", &log, true));
         },
         {"upper cancelled"},
         2},
        {"an overlay in a window of its own above the app's",
         [](Stack& s, std::vector<std::string>& log, auto&) {
             auto overlayWindow = UIWindow::create(UIScreen::mainScreen().bounds());
             overlayWindow->setWindowLevel(UIWindowLevelAlert);
             overlayWindow->addSubview(std::make_shared<Overlay>("menu", &log, true));
             overlayWindow->makeKeyAndVisible();
             s.overlayWindows.push_back(overlayWindow);
         },
         {"menu cancelled"},
         2},
        {"an overlay without a cancel (a guide) waits over the screen",
         [](Stack& s, std::vector<std::string>& log, auto&) {
             s.window->addSubview(std::make_shared<Overlay>("guide", &log, false));
         },
         {},
         2},
        {"a hidden or faded-out overlay is passed over: the screen goes back",
         [](Stack& s, std::vector<std::string>& log, auto&) {
             auto hidden = std::make_shared<Overlay>("hidden", &log, true);
             hidden->setHidden(true);
             s.detail->view()->addSubview(hidden);
             auto faded = std::make_shared<Overlay>("faded", &log, true);
             faded->setAlpha(0);
             s.window->addSubview(faded);
         },
         {},
         1},
        {"a presented screen answers before what it covers",
         [](Stack& s, std::vector<std::string>& log, auto&) {
             s.detail->view()->addSubview(std::make_shared<Overlay>("covered", &log, true));
             s.detail->presentViewController(std::make_shared<Sheet>(&log), false);
         },
         {"sheet closed"},
         2},
        {"nothing over the screen: it goes back", [](Stack&, auto&, auto&) {}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        Stack stack;
        std::vector<std::string> log;
        auto listener = std::make_shared<AlertListener>();
        listener->log = &log;
        c.setUp(stack, log, listener);
        ScreenDriver driver;
        driver.pass(0.5);
        EXPECT_TRUE(WindowInputCommands::goBack());
        driver.pass(0.5);
        EXPECT_EQ(log, c.heard);
        EXPECT_EQ(stack.depth(), c.depth);
        EXPECT_EQ(visibleAlertController() != nullptr, c.alertStands);
        // Whatever still stands goes, so that the next case starts clean.
        if (auto alert = visibleAlertController()) alert->dismissViewControllerAnimated(false);
        if (auto alert = UIAlertView::visibleAlertView()) alert->dismissWithClickedButtonIndex(0, false);
        if (auto sheet = UIActionSheet::visibleActionSheet()) sheet->dismissWithClickedButtonIndex(0, false);
        for (const auto& window : UIWindow::visibleWindows())
            if (window != stack.window) window->setHidden(true);
        driver.pass(0.5);
    }
}

TEST(LongActionSheet, ScrollsItsButtonsByDragAndWheelWithCancelAlwaysInView) {
    ScopedManualClock clock;
    Stack stack;
    std::vector<std::string> log;
    auto listener = std::make_shared<AlertListener>();
    listener->log = &log;
    std::vector<std::string> regions;
    for (int i = 1; i <= 34; ++i) regions.push_back("地区" + std::to_string(i));
    ScreenDriver driver;
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto fullyOnScreen = [&](const std::string& title) {
        auto view = driver.findViewWithText(title);
        if (!view || !driver.isVisible(*view)) return false;
        // Every point of the button is shown: within the screen and within each clipping ancestor.
        const CGRect frame = view->convertRectToScreen(view->bounds());
        CGRect shown = screen;
        for (UIView* v = view->superviewPointer(); v; v = v->superviewPointer())
            if (v->clipsToBounds()) shown = CGRectIntersection(shown, v->convertRectToScreen(v->bounds()));
        return CGRectContainsRect(shown, frame);
    };
    auto button = [&](const std::string& title) {
        auto view = driver.findViewWithText(title);
        while (view && !std::dynamic_pointer_cast<UIButton>(view)) view = view->superview();
        return view;
    };
    auto middle = [&](const std::shared_ptr<UIView>& view) {
        const CGRect r = view->convertRectToScreen(view->bounds());
        return CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r));
    };

    for (const bool byWheel : {false, true}) {
        SCOPED_TRACE(byWheel ? "by wheel" : "by drag");
        log.clear();
        auto sheet = UIActionSheet::create("地域", listener, "取消", std::nullopt, regions);
        sheet->showInView(stack.detail->view());
        driver.settle();
        // The sheet starts at its first region; the last is out of view, cancel in view.
        EXPECT_TRUE(fullyOnScreen("地区1"));
        EXPECT_FALSE(fullyOnScreen("地区34"));
        ASSERT_TRUE(fullyOnScreen("取消"));
        const CGPoint over = middle(button("地区5"));
        for (int i = 0; i < 60 && !fullyOnScreen("地区34"); ++i) {
            if (byWheel)
                WindowInputCommands::scrollWheel(over, 0, WindowInputCommands::kWheelNotch);
            else
                driver.drag(over, CGPointMake(over.x, over.y - 200));
            driver.pass(1);
            ASSERT_TRUE(fullyOnScreen("取消"));
        }
        ASSERT_TRUE(fullyOnScreen("地区34"));
        EXPECT_FALSE(fullyOnScreen("地区1"));
        // Back to the top, then the first region is picked.
        for (int i = 0; i < 60 && !fullyOnScreen("地区1"); ++i) {
            if (byWheel)
                WindowInputCommands::scrollWheel(over, 0, -WindowInputCommands::kWheelNotch);
            else
                driver.drag(over, CGPointMake(over.x, over.y + 200));
            driver.pass(1);
        }
        ASSERT_TRUE(fullyOnScreen("地区1"));
        ASSERT_TRUE(driver.tapPoint(middle(button("地区1"))));
        EXPECT_EQ(log, (std::vector<std::string>{"clicked 地区1", "will dismiss 0", "did dismiss 0"}));
        EXPECT_EQ(UIActionSheet::visibleActionSheet(), nullptr);

        // Once more to the end, and the last region is picked.
        log.clear();
        sheet = UIActionSheet::create("地域", listener, "取消", std::nullopt, regions);
        sheet->showInView(stack.detail->view());
        driver.settle();
        for (int i = 0; i < 60 && !fullyOnScreen("地区34"); ++i) {
            if (byWheel)
                WindowInputCommands::scrollWheel(over, 0, WindowInputCommands::kWheelNotch);
            else
                driver.drag(over, CGPointMake(over.x, over.y - 200));
            driver.pass(1);
        }
        ASSERT_TRUE(fullyOnScreen("地区34"));
        ASSERT_TRUE(driver.tapPoint(middle(button("地区34"))));
        EXPECT_EQ(log, (std::vector<std::string>{"clicked 地区34", "will dismiss 33", "did dismiss 33"}));
        EXPECT_EQ(UIActionSheet::visibleActionSheet(), nullptr);
    }
    // A short sheet keeps its buttons where they were: no scrolling list in it.
    auto shortSheet = UIActionSheet::create(std::nullopt, listener, "取消", std::nullopt, {"拍照", "相册"});
    shortSheet->showInView(stack.detail->view());
    driver.settle();
    ASSERT_TRUE(button("拍照"));
    EXPECT_FALSE(std::dynamic_pointer_cast<UIScrollView>(button("拍照")->superview()));
    EXPECT_TRUE(fullyOnScreen("拍照"));
    shortSheet->dismissWithClickedButtonIndex(2, false);
}

TEST(WindowScale, TheLargestWholeScaleThatFitsTheDisplay) {
    const CGSize points{375, 667};
    const struct {
        const char* what;
        int requested;
        CGSize available;
        int scale;
        bool reduced;
    } cases[] = {
        {"a 1024-high display fits 1x only", 0, {1280, 1000}, 1, false},
        {"2x asked on that display: 1x and a line", 2, {1280, 1000}, 1, true},
        {"exactly 2x high fits 2x", 0, {750, 1334}, 2, false},
        {"one pixel short of 2x", 0, {1920, 1333}, 1, false},
        {"a 4K display fits 3x", 0, {3840, 2100}, 3, false},
        {"a very large display stops at the largest scale",
         0,
         {10000, 10000},
         WindowFrontEnd::kMaximumScale,
         false},
        {"the width can be what limits", 0, {740, 3000}, 1, false},
        {"a display smaller than the screen still gets 1x", 0, {320, 480}, 1, false},
        {"a requested scale that fits is kept, even below what would fit", 2, {3840, 2100}, 2, false},
        {"4x asked where 3x fits", 4, {3840, 2100}, 3, true},
        {"an out-of-range request is brought into range first", 9, {10000, 10000}, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto choice = WindowFrontEnd::chooseScale(c.requested, points, c.available);
        EXPECT_EQ(choice.scale, c.scale);
        EXPECT_EQ(choice.reduced, c.reduced);
    }
}

// A window resized by hand snaps to the nearest whole scale, but never to one whose window would not fit
// the display: the largest that fits, as at start-up.
TEST(WindowScale, AResizeSnapsToTheNearestWholeScaleThatFitsTheDisplay) {
    const CGSize points{375, 667};
    const struct {
        const char* what;
        int width, height;
        std::optional<CGSize> available;
        int scale;
    } cases[] = {
        {"1000 x 1700 on 1280 x 1800: 2x, not 3x (1125 x 2001) past the display", 1000, 1700,
         CGSize{1280, 1800}, 2},
        {"700 x 1300 on 800 x 1400: 2x fits", 700, 1300, CGSize{800, 1400}, 2},
        {"the same where a panel and the frame leave 1300 high: 1x", 700, 1300, CGSize{800, 1300}, 1},
        {"a size that already fits stays", 750, 1334, CGSize{1280, 1800}, 2},
        {"a little past 1x on a large display: the nearest, 1x", 400, 700, CGSize{3840, 2100}, 1},
        {"far past everything on a very large display", 4000, 8000, CGSize{10000, 10000},
         WindowFrontEnd::kMaximumScale},
        {"a display smaller than 1x: 1x all the same", 700, 1300, CGSize{320, 480}, 1},
        {"nothing known of the display: the nearest", 1125, 2001, std::nullopt, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowFrontEnd::snapScale(c.width, c.height, points, c.available), c.scale);
    }
}

// A window grown by a snap from where it stood is moved back onto the display, as little as it can be.
TEST(WindowScale, ASnappedWindowIsKeptWithinTheDisplay) {
    using Rect = WindowFrontEnd::PixelRect;
    const Rect display{0, 0, 800, 1400};
    const Rect belowAPanel{0, 30, 1280, 1770};
    const struct {
        const char* what;
        Rect window, area, kept;
    } cases[] = {
        {"grown past the bottom: up by what it overhangs",
         {20, 100, 750, 1334},
         display,
         {20, 66, 750, 1334}},
        {"past the right and the bottom", {300, 200, 750, 1334}, display, {50, 66, 750, 1334}},
        {"wholly on the display: stays", {10, 20, 375, 667}, display, {10, 20, 375, 667}},
        {"above the area's top: down to it", {100, 0, 750, 1334}, belowAPanel, {100, 30, 750, 1334}},
        {"larger than the area: at its top left", {50, 50, 1125, 2001}, display, {0, 0, 1125, 2001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowFrontEnd::keptWithin(c.window, c.area), c.kept);
    }
}

// A desktop whose window manager carries out a resize only later, as a real one does, and a move at once.
struct LateDesktop : WindowFrontEnd::DesktopWindow {
    WindowFrontEnd::PixelRect at, area;
    std::optional<std::pair<int, int>> pending;
    WindowFrontEnd::PixelRect place() const override { return at; }
    void resize(int width, int height) override { pending = {width, height}; }
    void move(int x, int y) override {
        at.x = x;
        at.y = y;
    }
    std::optional<WindowFrontEnd::PixelRect> displayArea() const override { return area; }
    // The window manager gets round to the resize; true when the size changed.
    bool settle() {
        if (!pending) return false;
        const bool changed = pending->first != at.width || pending->second != at.height;
        at.width = pending->first;
        at.height = pending->second;
        pending.reset();
        return changed;
    }
};

// A window resized by hand from wherever it stood ends snapped to a whole scale and wholly on the
// display, as soon as the desktop has carried out the snap, and so stays once the desktop reports it.
TEST(WindowScale, AfterASnapTheWindowLiesWithinTheDisplayFromAnyCorner) {
    using Rect = WindowFrontEnd::PixelRect;
    const Rect display{0, 0, 1280, 1800};
    const Rect belowAPanel{0, 30, 1280, 1770};
    const struct {
        const char* what;
        Rect area;
        int x, y, width, height;  // where it stood; the size the person dragged it to
        Rect snapped;
    } cases[] = {
        {"from (800, 1100), dragged to about 2x", display, 800, 1100, 700, 1300, {530, 466, 750, 1334}},
        {"from (800, 1100), resized to exactly 2x", display, 800, 1100, 750, 1334, {530, 466, 750, 1334}},
        {"from the top right", display, 1000, 0, 700, 1300, {530, 0, 750, 1334}},
        {"from the bottom left", display, 0, 1200, 760, 1340, {0, 466, 750, 1334}},
        {"from the top left: stays", display, 0, 0, 700, 1300, {0, 0, 750, 1334}},
        {"dragged past the display, which caps it at 2x",
         display,
         300,
         600,
         1000,
         1700,
         {300, 466, 750, 1334}},
        {"below a panel, from low down", belowAPanel, 100, 500, 700, 1300, {100, 466, 750, 1334}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFrontEnd frontEnd(1);
        frontEnd.setDisplayArea(CGSize{CGFloat(c.area.width), CGFloat(c.area.height)});
        LateDesktop desktop;
        desktop.area = c.area;
        desktop.at = {c.x, c.y, c.width, c.height};
        frontEnd.windowResized(c.width, c.height);
        frontEnd.fitDesktopWindow(desktop);
        const bool changed = desktop.settle();
        EXPECT_EQ(desktop.at, c.snapped) << "once the desktop has snapped it";
        if (changed) frontEnd.windowResized(desktop.at.width, desktop.at.height);
        frontEnd.fitDesktopWindow(desktop);
        desktop.settle();
        EXPECT_EQ(desktop.at, c.snapped) << "once the desktop has reported it";
        EXPECT_EQ(frontEnd.scale(), 2);
    }
}

// A second resize by hand to a size already snapped from once is snapped again; a desktop that keeps its
// own size (a tiling one) is asked once per size it reports, not again and again.
TEST(WindowScale, EachResizeByHandSnapsButARefusedSnapIsNotAskedAgain) {
    WindowFrontEnd frontEnd(1);
    frontEnd.setDisplayArea(CGSize{1280, 1800});
    LateDesktop desktop;
    desktop.area = {0, 0, 1280, 1800};
    auto dragTo = [&](int width, int height) {
        desktop.at.width = width;
        desktop.at.height = height;
        frontEnd.windowResized(width, height);
        frontEnd.fitDesktopWindow(desktop);
        if (desktop.settle()) frontEnd.windowResized(desktop.at.width, desktop.at.height);
        frontEnd.fitDesktopWindow(desktop);
    };
    dragTo(700, 1300);
    EXPECT_EQ(desktop.at, (WindowFrontEnd::PixelRect{0, 0, 750, 1334}));
    dragTo(375, 667);
    dragTo(700, 1300);
    EXPECT_EQ(desktop.at, (WindowFrontEnd::PixelRect{0, 0, 750, 1334})) << "the same drag a second time";
    // The desktop keeps 700 x 1300 and reports it again: no second request.
    desktop.at = {0, 0, 700, 1300};
    frontEnd.windowResized(700, 1300);
    EXPECT_TRUE(frontEnd.fitDesktopWindow(desktop));
    desktop.pending.reset();  // refused
    frontEnd.windowResized(700, 1300);
    frontEnd.fitDesktopWindow(desktop);
    EXPECT_FALSE(desktop.pending.has_value());
}

TEST(Wheel, PassesToTheEnclosingScrollViewThatCanMoveItsWay) {
    ScopedManualClock clock;
    Stack stack;
    // A paging banner across; on its page a list that scrolls only up and down, and holds a button.
    auto banner = UIScrollView::create(CGRectMake(0, 100, 375, 300));
    banner->setPagingEnabled(true);
    banner->setContentSize({375 * 3, 300});
    stack.detail->view()->addSubview(banner);
    auto list = UIScrollView::create(CGRectMake(20, 20, 335, 260));
    list->setContentSize({335, 1000});
    banner->addSubview(list);
    auto medal = UIButton::create(CGRectMake(10, 10, 100, 100));
    list->addSubview(medal);
    ScreenDriver driver;
    driver.settle();
    const CGPoint overMedal = medal->convertPointToScreen(CGPointMake(50, 50));

    // Down over the button: the list, which can.
    EXPECT_EQ(WindowInputCommands::scrollViewForWheel(overMedal, 0, WindowInputCommands::kWheelNotch), list);
    // Sideways over the list and its button: the banner turns a page.
    EXPECT_EQ(WindowInputCommands::scrollViewForWheel(overMedal, WindowInputCommands::kWheelNotch, 0),
              banner);
    // A list that bounces sideways but has nothing there to show still lets the banner have the wheel.
    list->setAlwaysBounceHorizontal(true);
    EXPECT_EQ(WindowInputCommands::scrollViewForWheel(overMedal, WindowInputCommands::kWheelNotch, 0),
              banner);
    EXPECT_TRUE(WindowInputCommands::scrollWheel(overMedal, WindowInputCommands::kWheelNotch, 0));
    driver.pass(1);
    EXPECT_EQ(banner->contentOffset().x, 375);
    EXPECT_EQ(list->contentOffset().x, 0);
    // At its last page the banner cannot go further; nothing else can: the wheel does nothing.
    banner->setContentOffset({375 * 2, 0});
    EXPECT_EQ(WindowInputCommands::scrollViewForWheel(overMedal, WindowInputCommands::kWheelNotch, 0),
              nullptr);
    EXPECT_FALSE(WindowInputCommands::scrollWheel(overMedal, WindowInputCommands::kWheelNotch, 0));
}
