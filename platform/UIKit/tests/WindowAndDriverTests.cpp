// Windows owning their root controller, the older alert view and action sheet, and the driver's
// screen-level verbs (back, tab, answer, top).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UIActionSheet.h"
#include "UIAlertView.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITabBarController.h"
#include "UIViewController.h"
#include "UIWindow.h"

namespace {
// Checks appearance callbacks and the driver's text replies against exact expected lists. Probe
// writes its title and the callback's name to a log the test owns; it holds a raw pointer, so the
// vector must outlive the probes, which is why tests declare it first. Each test runs under a
// manual clock, acts through the window or a ScreenDriver, then compares what was recorded.
// Clearing a log between steps limits the next comparison to what that step caused. The tests end
// with their window hidden, so it does not stay up for the next one.
struct Probe : UIViewController {
    explicit Probe(std::string name, std::vector<std::string>* log) : log_(log) { setTitle(std::move(name)); }
    void viewWillAppear(bool) override { log_->push_back(title() + ".willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(title() + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(title() + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(title() + ".didDisappear"); }
    std::vector<std::string>* log_;
};
}  // namespace

TEST(Window, RootControllerAppearsWithTheWindow) {
    ScopedManualClock clock;
    std::vector<std::string> log;
    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    auto a = std::make_shared<Probe>("A", &log);
    window->setRootViewController(a);
    EXPECT_TRUE(log.empty()) << "a hidden window shows nothing";
    EXPECT_EQ(rootViewController(window), a);  // the free function reads the window's own
    window->makeKeyAndVisible();
    EXPECT_EQ(log, (std::vector<std::string>{"A.willAppear", "A.didAppear"}));
    EXPECT_EQ(a->view()->superviewPointer(), window.get());

    log.clear();
    auto b = std::make_shared<Probe>("B", &log);
    setRootViewController(window, b);
    // Replacing the root of a visible window finishes the old controller's disappearance before
    // the new one begins to appear. A tab switch, tested further down, interleaves the two
    // instead.
    EXPECT_EQ(log,
              (std::vector<std::string>{"A.willDisappear", "A.didDisappear", "B.willAppear", "B.didAppear"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
    log.clear();
    window->setHidden(true);
    EXPECT_EQ(log, (std::vector<std::string>{"B.willDisappear", "B.didDisappear"}));
    window->setRootViewController(nullptr);
    EXPECT_EQ(window->rootView(), nullptr);
}

TEST(Window, OlderAlertViewAndActionSheetAnswerByTitle) {
    ScopedManualClock clock;
    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
    // Both delegates name their callback clickedButtonAtIndex, so the overloads differ by their
    // first parameter alone; the prefix shows which one ran.
    struct Listener : UIAlertViewDelegate, UIActionSheetDelegate {
        std::vector<std::string> log;
        void clickedButtonAtIndex(UIAlertView& a, long i) override {
            log.push_back("alert " + a.buttonTitleAtIndex(i));
        }
        void didDismissWithButtonIndex(UIAlertView&, long i) override {
            log.push_back("alert gone " + std::to_string(i));
        }
        void clickedButtonAtIndex(UIActionSheet& s, long i) override {
            log.push_back("sheet " + s.buttonTitleAtIndex(i));
        }
    };
    auto listener = std::make_shared<Listener>();
    ScreenDriver driver;

    UIAlertView::create("提示", "确定退出吗？", listener, "取消", {"确定"})
        ->show();  // kept alive while shown
    EXPECT_TRUE(driver.findViewWithText("确定退出吗？"));
    // An answer that matches no button must leave the alert up, or the next line would have
    // nothing to answer.
    EXPECT_EQ(driver.execute("answer 没有"), "error: no alert with a button \"没有\"");
    EXPECT_EQ(driver.execute("answer 确定"), "ok");
    // The cancel button takes index 0, so 确定 is 1; the click is reported before the dismissal.
    EXPECT_EQ(listener->log, (std::vector<std::string>{"alert 确定", "alert gone 1"}));
    EXPECT_EQ(UIAlertView::visibleAlertView(), nullptr);
    EXPECT_TRUE(window->isKeyWindow());

    // Destructive first, cancel last; a real tap on the button works as well.
    listener->log.clear();
    auto sheet = UIActionSheet::create(std::nullopt, listener, "取消", "保存", {"分享"});
    // With three buttons the order is 保存 at 0, 分享 at 1 and 取消 at 2.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    sheet->showInView(window);
    EXPECT_TRUE(driver.tapText("保存"));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(sheet->tapButtonWithTitle("保存"));  // gone: a second answer does nothing
    EXPECT_EQ(listener->log, (std::vector<std::string>{"sheet 保存"}));
    window->setHidden(true);
}

TEST(ScreenDriverVerbs, BackTabAndTop) {
    ScopedManualClock clock;
    std::vector<std::string> log;
    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    auto home = std::make_shared<Probe>("首页", &log);
    auto detail = std::make_shared<Probe>("详情", &log);
    auto mine = std::make_shared<Probe>("我的", &log);
    auto nav = UINavigationController::createWithRoot(home);
    auto tabs = std::make_shared<UITabBarController>();
    // The navigation controller is tab 0 and the plain controller tab 1, so "tab 1" below leaves
    // the stack for 我的.
    tabs->setViewControllers({nav, mine});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    ScreenDriver driver;

    nav->pushViewController(detail, false);
    EXPECT_NE(driver.execute("top").find("Probe\t详情"), std::string::npos);  // class name, then title
    EXPECT_EQ(driver.execute("back"), "ok");
    EXPECT_EQ(driver.topViewController(), home);
    // The first back popped 详情; with just the root left, back reports an error and does not switch
    // tabs or close anything.
    EXPECT_EQ(driver.execute("back"), "error: nothing to go back to");

    log.clear();
    EXPECT_EQ(driver.execute("tab 1"), "ok");
    EXPECT_EQ(driver.topTitle(), "我的");
    // The incoming screen's willAppear falls between the outgoing one's two callbacks.
    EXPECT_EQ(log, (std::vector<std::string>{"首页.willDisappear", "我的.willAppear", "首页.didDisappear",
                                             "我的.didAppear"}));
    // There are two tabs, so 7 parses but is out of range, while x is no number and gets a
    // different message.
    EXPECT_EQ(driver.execute("tab 7"), "error: no tab 7");
    EXPECT_EQ(driver.execute("tab x"), "error: tab needs an index");
    EXPECT_EQ(driver.execute("idle"), "ok");
    window->setRootViewController(nullptr);
    window->setHidden(true);
}
