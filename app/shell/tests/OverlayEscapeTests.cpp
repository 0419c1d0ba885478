// Escape over each of the app's overlays, with a screen pushed below it: the overlay answers as its cancel
// (or close) would, with the same calls and none of its other actions, or, without a cancel, stays and
// waits; in no case does the screen underneath go back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnalyticsClient.h"
#include "AppTest.h"
#include "KVDImagesAlbumView.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITextField.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "WindowInputCommands.h"
#include "ZBAlertView.h"
#include "ZBCollegeShareSheet.h"
#include "ZBDaoliuAlertView.h"
#include "ZBEditableAlertView.h"
#include "ZBGuideView.h"
#include "ZBMineCollegeGoalAlertView.h"
#include "ZBPopUpMenuView.h"
#include "ZBPullSelectionView.h"
#include "ZBWrongQuestionDatePicker.h"

namespace {

// The fixture for the overlay tests below. They put screens into window_, open an overlay, send
// keys through WindowInputCommands or the test driver, and then compare what the callbacks logged,
// which views still have a superview and how many screens the navigation holds. The clock is
// manual, so opening and closing progress as a test calls advance(), and a check made before that
// call would look at a half-finished state.
class OverlayEscapeTest : public AppTest {
protected:
    OverlayEscapeTest() : AppTest({.manualClock = true, .keyWindow = true}) {}
    // A navigation of two screens in the key window, the second pushed on the first.
    std::shared_ptr<UINavigationController> showTwoScreens() {
        // The depth of two is the baseline of the checks: a back step that slipped past an overlay
        // would pop the second screen and leave viewControllers() with one entry.
        auto navigation = UINavigationController::createWithRoot(std::make_shared<UIViewController>());
        setRootViewController(window_, navigation);
        window_->makeKeyAndVisible();
        // Pushed without animation; the callers take topViewController() right after this returns
        // and use it as the screen that lies under the overlay.
        navigation->pushViewController(std::make_shared<UIViewController>(), false);
        return navigation;
    }
};

// Writes the alert's delegate calls into a log that the test owns. The pointer is borrowed and
// starts null, so it has to be set before the alert can call the delegate, and the vector has to
// live as long as such calls may come.
struct InputListener : ZBEditableAlertViewDelegate {
    std::vector<std::string>* log = nullptr;
    bool shouldConfirmWithInputText(const std::string& text) override {
        log->push_back("should confirm " + text);
        // Answering true lets the confirmation go on, so a confirm leaves two entries, such as
        // "should confirm 42" and then "confirmed 42".
        return true;
    }
    void confirmedWithInputText(const std::string& text) override { log->push_back("confirmed " + text); }
};

// getScoreGoal() leaves "goal asked" in the log. The goal case does not expect that entry, so a
// single call to the delegate is enough to fail it.
struct GoalListener : ZBMineCollegeGoalAlerViewDelegate {
    std::vector<std::string>* log = nullptr;
    bool getScoreGoal() override {
        log->push_back("goal asked");
        return true;
    }
};

}  // namespace

TEST_F(OverlayEscapeTest, EachOverlayAnswersAsItsCancelOrWaitsAndTheScreenBelowStays) {
    const CGRect screen = UIScreen::mainScreen().bounds();
    // Each case opens its overlay over `detail` and answers whether it is still up.
    using Open = std::function<std::function<bool()>(const std::shared_ptr<UIViewController>& detail,
                                                     std::vector<std::string>& log)>;
    // One row of the table. The log is compared with heard as a whole and in order, so an extra,
    // missing or swapped call fails the row. An empty heard with stays false means that the
    // overlay closes without telling its owner.
    struct Case {
        const char* what;
        Open open;
        std::vector<std::string> heard;
        bool stays;
    };
    // Shared by the alert cases: sets both blocks before showing, so that a wrong choice between
    // cancel and confirm shows up in the log. The returned closure owns the alert, which keeps
    // superview() safe to ask after the alert has left its window. The blocks refer to the
    // caller's log and must not outlive it.
    auto blocksOf = [](const std::shared_ptr<ZBAlertView>& alert, std::vector<std::string>& log) {
        alert->setHideWithCancelBlock([&log] { log.push_back("cancel block"); });
        alert->setHideWithConfirmBlock([&log] { log.push_back("confirm block"); });
        alert->show();
        return [alert] { return alert->superview() != nullptr; };
    };
    // Both listeners are made once for the whole table; the case that uses one points it at its
    // own log first, because every round of the loop has a new vector.
    auto inputListener = std::make_shared<InputListener>();
    auto goalListener = std::make_shared<GoalListener>();
    const Case cases[] = {
        {"an alert with cancel and confirm: the cancel block",
         [&](auto&, auto& log) { return blocksOf(ZBAlertView::create(2), log); },
         {"cancel block"},
         false},
        {"an alert with confirm alone (用户名或密码错误): its only button",
         [&](auto&, auto& log) {
             auto alert = ZBAlertView::create(1);
             alert->contentLabel()->setText("用户名或密码错误");
             return blocksOf(alert, log);
         },
         {"confirm block"},
         false},
        {"an alert with confirm alone while it counts down waits",
         [&](auto&, auto& log) {
             auto alert = ZBAlertView::create(1);
             alert->contentLabel()->setText("请阅读说明");
             auto shown = blocksOf(alert, log);
             // The countdown must still run when the result is checked: the loop advances 0.5
             // before Escape and 1 after it, so 1.5 of the 30 have passed.
             alert->disableInteractiveForSeconds(30);
             return shown;
         },
         {},
         true},
        {"the promotion card: its close button's cancel block",
         [&](auto&, auto& log) {
             return blocksOf(ZBAlertView::createWithCustomView(ZBDaoliuAlertView::create()), log);
         },
         {"cancel block"},
         false},
        {"a custom alert that a tap beside it closes: closed without a block",
         [&](auto&, auto& log) {
             auto alert = ZBAlertView::createWithCustomView(UIView::create(CGRectMake(50, 200, 275, 200)));
             // This flag is what separates this case from the next one, which uses the same custom
             // view: with it Escape closes the alert, without it the alert stays. Both blocks are
             // set here too, and the empty expectation shows that this way of closing calls
             // neither.
             alert->setMaskViewUserInteractionEnabled(true);
             return blocksOf(alert, log);
         },
         {},
         false},
        {"a custom alert without any way to close waits",
         [&](auto&, auto& log) {
             return blocksOf(ZBAlertView::createWithCustomView(UIView::create(CGRectMake(50, 200, 275, 200))),
                             log);
         },
         {},
         true},
        {"the input alert: cancel, the delegate hears nothing",
         [&](const std::shared_ptr<UIViewController>& detail, auto& log) {
             inputListener->log = &log;
             auto alert = ZBEditableAlertView::create(screen, "总分");
             // The delegate is set before the alert is shown, so nothing it might be told on the
             // way up is missed either.
             alert->setDelegate(inputListener);
             alert->setAlpha(0);
             detail->view()->addSubview(alert);
             alert->show();
             // Gives a confirm something to deliver: if Escape took that path, the log would hold
             // "should confirm 600" instead of staying empty.
             alert->textField()->setText("600");
             return std::function<bool()>([alert] { return alert->superview() != nullptr; });
         },
         {},
         false},
        {"the college goal alert: 关闭, with its close event, the delegate not asked",
         [&](const std::shared_ptr<UIViewController>& detail, auto& log) {
             goalListener->log = &log;
             auto alert = ZBMineCollegeGoalAlertView::create(screen);
             alert->setGoalDelegate(goalListener);
             alert->setAlpha(0);
             detail->view()->addSubview(alert);
             alert->show();
             // A filled-in score that Escape must discard; the close event is then the one entry
             // expected.
             alert->textField()->setText("620");
             return std::function<bool()>([alert] { return alert->superview() != nullptr; });
         },
         {"event click_university_changescore click_university_changescore_dialog_close"},
         false},
        {"the bottom menu: its cancel block, then its hide block",
         [&](auto&, auto& log) {
             auto menu = ZBPopUpMenuView::create();
             // The two actions are wired just to be noticed if they run; the expected list holds
             // the cancel block and the hide block, in that order.
             menu->setFirstActionBlock([&log](auto) { log.push_back("first"); });
             menu->setSecondActionBlock([&log](auto) { log.push_back("second"); });
             menu->setCancelActionBlock([&log](auto) { log.push_back("cancel block"); });
             menu->setHideActionBlock([&log](auto) { log.push_back("hide block"); });
             menu->show();
             return std::function<bool()>([menu] { return menu->superview() != nullptr; });
         },
         {"cancel block", "hide block"},
         false},
        {"the pull-down list: closed without a choice",
         [&](const std::shared_ptr<UIViewController>& detail, auto& log) {
             auto list = ZBPullSelectionView::create();
             list->setDataArr({"练习模式", "复习模式"});
             list->setItemSize(CGSizeMake(105, 44));
             // A choice made by Escape would show up here, for example as "chose 0" for the first
             // row.
             list->setSelectActionBlock([&log](long row) { log.push_back("chose " + std::to_string(row)); });
             list->setSourceRect(CGRectMake(270, 20, 44, 44));
             list->showInView(detail->view());
             return std::function<bool()>([list] { return list->superview() != nullptr; });
         },
         {},
         false},
        {"the share sheet: 取消, as its owner wired it",
         [&](const std::shared_ptr<UIViewController>& detail, auto& log) {
             // The sheet keeps its hide block, so the block holds the sheet weakly (as its owners do).
             auto sheet = std::make_shared<std::shared_ptr<ZBShareAlertView>>();
             // The hide block has to be passed in before showInView() has returned the sheet, so
             // it cannot capture the sheet itself. It captures the outer pointer, whose content
             // the assignment below fills in, and looks the sheet up when it runs.
             std::weak_ptr<std::shared_ptr<ZBShareAlertView>> weakSheet = sheet;
             *sheet = ZBCollegeShareSheet::showInView(
                 detail->view(),
                 [&log, weakSheet] {
                     log.push_back("hide");
                     // The block does the hiding itself. The lock succeeds as long as the closure
                     // returned below holds the outer pointer, which it does for the whole case.
                     if (auto held = weakSheet.lock()) ZBCollegeShareSheet::hide(*held);
                 },
                 [&log](long tag) { log.push_back("share " + std::to_string(tag)); });
             // This closure is what keeps the outer pointer alive after open() returns; with a
             // weak capture here too, the hide block would find nothing to hide.
             return std::function<bool()>([sheet] { return (*sheet)->superview() != nullptr; });
         },
         {"hide"},
         false},
        {"the reminder time picker: 取消, the time not taken",
         [&](auto&, auto& log) {
             auto picker = ZBWrongQuestionDatePicker::create(screen);
             // Only the confirm is wired, so an empty log means that Escape did not take the time.
             picker->setHideWithConfirmBlock([&log] { log.push_back("time taken"); });
             picker->show();
             return std::function<bool()>([picker] { return picker->superview() != nullptr; });
         },
         {},
         false},
        {"the image viewer: closed, as by a tap on its page",
         [&](auto&, auto&) {
             auto viewer = KVDImagesAlbumView::create(screen);
             // The viewer goes straight into the key window and not into the detail's view, so it
             // covers the navigation as well.
             UIWindow::keyWindow()->addSubview(viewer);
             return std::function<bool()>([viewer] { return viewer->superview() != nullptr; });
         },
         {},
         false},
        {"a first-use guide: closed, its tap not run, its escape action run once it is closed",
         [&](auto&, auto& log) {
             auto guide = ZBGuideView::create();
             guide->showWithRect(CGRectMake(20, 600, 100, 44), nullptr,
                                 [&log] { log.push_back("guide tap"); });
             // The guide keeps its escape action, so a strong capture would make the guide own
             // itself and never be freed.
             std::weak_ptr<ZBGuideView> weak = guide;
             guide->setEscapeAction([&log, weak] {
                 const auto self = weak.lock();
                 // Tells whether the action runs before or after the guide is emptied. The closure
                 // returned below keeps the guide alive, so the lock succeeds and the expected
                 // "guide escape" means that the main view had no subviews left by then.
                 const bool shown = self && !self->mainView()->subviews().empty();
                 log.push_back(shown ? "guide escape while shown" : "guide escape");
             });
             return std::function<bool()>([guide] {
                 const auto windows = UIWindow::visibleWindows();
                 // The guide counts as shown while it has content and a window with its tag is
                 // visible; if either is gone it counts as closed.
                 return !guide->mainView()->subviews().empty() &&
                        std::any_of(windows.begin(), windows.end(),
                                    [](const auto& w) { return w->tag() == ZBGuideView::kWindowTag; });
             });
         },
         {"guide escape"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Events are collected from here to the end of the case, so an event sent while the
        // screens or the overlay open would also land in the log and has to be in heard.
        AnalyticsClient::sharedInstance().reset();
        auto navigation = showTwoScreens();
        auto detail = navigation->topViewController();
        advance(0.5);
        // Declared before the closure that holds the overlay, so it is destroyed after it; the
        // overlay's blocks refer to this vector and may still run during the clean-up below.
        std::vector<std::string> log;
        auto shown = c.open(detail, log);
        advance(0.5);
        // Without this, an overlay that never opened would pass the later check that it is closed.
        ASSERT_TRUE(shown());
        // True is expected for the waiting overlays as well: Escape counts as handled even when
        // nothing closes, and so does not go on to the navigation.
        EXPECT_TRUE(WindowInputCommands::goBack());
        // Lets the closing finish, along with what runs at its end, before the log is read.
        advance(1);
        for (const auto& event : AnalyticsClient::sharedInstance().events()) {
            std::string line = "event " + event.name;
            // Attribute values are added without their keys, so an event with one attribute
            // becomes "event", its name and that value. Events go in after all block entries,
            // whatever their real order in time.
            for (const auto& [key, value] : event.attributes) line += " " + value;
            log.push_back(line);
        }
        EXPECT_EQ(log, c.heard);
        EXPECT_EQ(shown(), c.stays);
        EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the screen below went back";
        // What still stands goes before the next case.
        for (const auto& window : UIWindow::visibleWindows())
            if (window != window_) window->setHidden(true);
        // Walks a copy, because removing a view changes the window's own list of subviews.
        for (const auto& view : std::vector(window_->subviews()))
            if (view != navigation->view()) view->removeFromSuperview();
        setRootViewController(window_, nullptr);
        advance(1);
    }
}

// Keys over the app's own overlays, with a focused field on the screen below: typing, Tab and Backspace
// reach nothing beneath the overlay; the field keeps its text and its focus, and takes the keys again once
// the overlay is gone. An overlay with a field of its own (the input alert) takes them itself, and gives
// the focus back to the field beneath when it goes.
TEST_F(OverlayEscapeTest, KeysOverAnOverlayReachOnlyItsOwnField) {
    const CGRect screen = UIScreen::mainScreen().bounds();
    using Open = std::function<std::shared_ptr<UITextField>(const std::shared_ptr<UIViewController>& detail)>;
    const struct {
        const char* what;
        Open open;  // answers the overlay's own field, if it has one
    } cases[] = {
        {"the login error alert (用户名或密码错误)",
         [](auto&) {
             auto alert = ZBAlertView::create(1);
             alert->contentLabel()->setText("用户名或密码错误");
             alert->show();
             return nullptr;
         }},
        {"the picture row's bottom menu (拍照, 相册)",
         [](auto&) {
             auto menu = ZBPopUpMenuView::create();
             menu->show();
             return nullptr;
         }},
        {"the pull-down list",
         [](const std::shared_ptr<UIViewController>& detail) {
             auto list = ZBPullSelectionView::create();
             list->setDataArr({"练习模式", "复习模式"});
             list->setItemSize(CGSizeMake(105, 44));
             list->setSourceRect(CGRectMake(270, 20, 44, 44));
             list->showInView(detail->view());
             return nullptr;
         }},
        {"the reminder time picker",
         [&](auto&) {
             ZBWrongQuestionDatePicker::create(screen)->show();
             return nullptr;
         }},
        {"the input alert: its own field",
         [&](const std::shared_ptr<UIViewController>& detail) -> std::shared_ptr<UITextField> {
             auto alert = ZBEditableAlertView::create(screen, "总分");
             detail->view()->addSubview(alert);
             alert->show();
             return alert->textField();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto navigation = showTwoScreens();
        auto detail = navigation->topViewController();
        // Two fields, so that a focus move leaking through the overlay has somewhere to go; text
        // typed after it would then appear in the wrong field.
        auto password = UITextField::create(CGRectMake(20, 200, 335, 40));
        auto name = UITextField::create(CGRectMake(20, 140, 335, 40));
        detail->view()->addSubview(password);
        detail->view()->addSubview(name);
        advance(0.5);
        // The focus is taken before the overlay opens, since the test is about what becomes of a
        // focus that already exists.
        ASSERT_TRUE(password->becomeFirstResponder());
        ASSERT_TRUE(driver_.typeText("abc"));
        // Null stands for an overlay without a field and selects the expectations further down.
        auto own = c.open(detail);
        advance(0.5);
        // The keys are chosen so that each leaves a trace. In the overlay's own field "12" loses
        // its 2 to Backspace and gains a 3, which gives "13", with the focus moves one way and the
        // other leaving that field focused. If they reached the password instead, its "abc" would
        // end as "abc13".
        WindowInputCommands::moveFocus(false);
        WindowInputCommands::typeText("12");
        WindowInputCommands::pressEditingKey(WindowInputCommands::EditingKey::Backspace);
        WindowInputCommands::moveFocus(true);
        WindowInputCommands::typeText("3");
        EXPECT_EQ(password->text(), "abc");
        EXPECT_EQ(name->text(), "");
        if (own) {
            EXPECT_EQ(own->text(), "13");
            EXPECT_EQ(UIResponder::currentFirstResponder(), own);
        } else {
            // The overlay blocks the keys without taking the focus away, so the field below is
            // still the first responder while it cannot be typed into.
            EXPECT_EQ(UIResponder::currentFirstResponder(), password);
        }
        // The same call closes all five overlays, the login alert through its single button.
        EXPECT_TRUE(WindowInputCommands::goBack());
        advance(1);
        EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the screen below went back";
        // The field beneath has the focus again, also where the overlay's own field had taken it.
        EXPECT_EQ(UIResponder::currentFirstResponder(), password);
        // One more letter shows both that keys arrive again and that none were held back: anything
        // queued would appear next to the "d".
        EXPECT_TRUE(driver_.typeText("d"));
        EXPECT_EQ(password->text(), "abcd");
        // The first responder is shared by all cases, so it is given up before its screen is taken
        // down and the next round starts without one.
        if (auto first = UIResponder::currentFirstResponder()) first->resignFirstResponder();
        for (const auto& window : UIWindow::visibleWindows())
            if (window != window_) window->setHidden(true);
        setRootViewController(window_, nullptr);
        advance(1);
    }
}

// The input alert's field, clicked into, takes the typing; closed with 确定 or 取消, the alert gives the
// focus back to the field beneath, whose text is as it was.
TEST_F(OverlayEscapeTest, TheInputAlertGivesTheFocusBackToTheFieldBeneath) {
    // The button is found by its label; heard is what the delegate should be told when it is
    // tapped.
    const struct {
        const char* button;
        std::vector<std::string> heard;
    } closings[] = {{"确定", {"should confirm 42", "confirmed 42"}}, {"取消", {}}};
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.button);
        // One screen is enough here, as the alert is closed by its buttons and no back step is
        // involved.
        auto detail = std::make_shared<UIViewController>();
        setRootViewController(window_, UINavigationController::createWithRoot(detail));
        auto password = UITextField::create(CGRectMake(20, 200, 335, 40));
        detail->view()->addSubview(password);
        advance(0.5);
        ASSERT_TRUE(password->becomeFirstResponder());
        ASSERT_TRUE(driver_.typeText("abc"));
        std::vector<std::string> log;
        auto listener = std::make_shared<InputListener>();
        listener->log = &log;
        auto alert = ZBEditableAlertView::create(UIScreen::mainScreen().bounds(), "总分");
        alert->setDelegate(listener);
        detail->view()->addSubview(alert);
        alert->show();
        advance(0.5);
        // The previous test types into the alert's field without touching it; here it is tapped
        // first, so the focus moves there by a click and must still find its way back.
        ASSERT_TRUE(driver_.tap(alert->textField()));
        ASSERT_TRUE(driver_.typeText("42"));
        // Checked while the alert is up: the digits went to the alert's field and not to the one
        // that had the focus before.
        EXPECT_EQ(password->text(), "abc");
        ASSERT_TRUE(driver_.tapText(closing.button));
        advance(1);
        EXPECT_EQ(alert->superview(), nullptr);
        EXPECT_EQ(log, closing.heard);
        // Both ways of closing must hand the focus back, so this is the same for confirm and
        // cancel; only the log differs.
        EXPECT_EQ(UIResponder::currentFirstResponder(), password);
        EXPECT_TRUE(driver_.typeText("d"));
        EXPECT_EQ(password->text(), "abcd");
        password->resignFirstResponder();
        setRootViewController(window_, nullptr);
        advance(1);
    }
}

// Overlays inside overlays: each Escape takes the innermost one that is up, and only that one.
TEST_F(OverlayEscapeTest, TheInnerOverlayGoesFirst) {
    auto navigation = showTwoScreens();
    auto detail = navigation->topViewController();
    advance(0.5);

    // A custom alert (closed by a tap beside it, in its own window above the screen's) holding a pull-down
    // list, and a bottom menu on the screen's window below.
    auto card = UIView::create(CGRectMake(50, 200, 275, 300));
    auto alert = ZBAlertView::createWithCustomView(card);
    // Without this the alert would have no way to close and would wait on Escape, so the second
    // step below would not pass.
    alert->setMaskViewUserInteractionEnabled(true);
    alert->show();
    advance(0.5);
    auto list = ZBPullSelectionView::create();
    list->setDataArr({"练习模式", "复习模式"});
    list->setItemSize(CGSizeMake(105, 44));
    list->setSourceRect(CGRectMake(100, 10, 44, 44));
    list->showInView(card);
    auto menu = ZBPopUpMenuView::create();
    // The menu is opened last yet is expected to go last, which shows that the order follows what
    // lies on top and not what was opened most recently.
    menu->show();
    advance(0.5);
    ASSERT_TRUE(list->superview() && alert->superview() && menu->superview());

    // Reports the three overlays as menu, list, alert, which is not the order in which they close.
    const auto up = [&] {
        return std::vector<bool>{menu->superview() != nullptr, list->superview() != nullptr,
                                 alert->superview() != nullptr};
    };
    // One row per Escape: the first takes the list inside the alert, the second the alert itself,
    // the third the menu in the window below.
    const std::vector<std::vector<bool>> afterEach = {
        {true, false, true}, {true, false, false}, {false, false, false}};
    for (const auto& expected : afterEach) {
        EXPECT_TRUE(WindowInputCommands::goBack());
        advance(1);
        EXPECT_EQ(up(), expected);
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
    }
    // With nothing left on top, Escape goes back.
    EXPECT_TRUE(WindowInputCommands::goBack());
    advance(1);
    // goBack() answers true for an overlay and for a pop alike, so the count falling from 2 to 1
    // is what shows that this time the navigation took the key.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    setRootViewController(window_, nullptr);
}
