// Alert controllers: the tapped action's handler runs once, and the alert goes away.
#include <gtest/gtest.h>

#include "Dispatch.h"
#include "UIAlertController.h"
#include "UIButton.h"
#include "UIScreen.h"

// Walks one alert from presentation to dismissal on a manual clock, counting handler calls so that
// a double run or the wrong handler shows up.
TEST(Alert, TappedActionRunsItsHandlerOnce) {
    ScopedManualClock clock;
    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto root = std::make_shared<UIViewController>();
    setRootViewController(window, root);

    int confirmed = 0, cancelled = 0;
    auto alert =
        UIAlertController::alertControllerWithTitle("提示", "确定删除吗？", UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel,
                                                    [&](UIAlertAction&) { ++cancelled; }));
    alert->addAction(UIAlertAction::actionWithTitle("确定", UIAlertActionStyle::Default,
                                                    [&](UIAlertAction&) { ++confirmed; }));
    alert->addAction(
        UIAlertAction::actionWithTitle("再取消", UIAlertActionStyle::Cancel));  // logged, ignored
    // The second Cancel action was refused, so the confirming action is still the last one, at
    // index 1.
    EXPECT_EQ(alert->actions().size(), 2u);
    root->presentViewController(alert, true);
    // The presentation is animated; a second of manual time passes before the alert is looked for.
    clock.advance(1);
    EXPECT_EQ(visibleAlertController(), alert);

    auto button = alert->buttonForAction(alert->actions()[1]);
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);  // a second tap while it goes
    // An alert that has been answered refuses a tap by title too, so the count stays at 1.
    EXPECT_FALSE(alert->tapActionWithTitle("确定"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
    // The clock has not moved since the tap, so the alert must be gone from both lookups without
    // any time passing.
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(visibleAlertController(), nullptr);
    EXPECT_FALSE(alert->tapActionWithTitle("没有"));
    setRootViewController(window, nullptr);
}
