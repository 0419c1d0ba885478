// The base screen's chrome, overlays and placeholders, and the navigation controller's stack rules.
#include <gtest/gtest.h>

#include "CommonTestSupport.h"
#include "MBProgressHUD.h"
#include "NSAttributedString.h"
#include "UIDevice.h"
#include "UINavigationController+Previous.h"
#include "UIViewController.h"
#include "ZBNavigationController.h"
#include "ZBViewController.h"

namespace {

// A screen that wants the hairline hidden from the start sets the flag before the base builds.
class LinelessScreen : public ZBViewController {
protected:
    void initSubViews() override {
        setIsNavigationBottomLineHidden(true);
        ZBViewController::initSubViews();
    }
};

// Counts the calls and does not pop, so a tap on the back button can be told apart from its usual
// effect on the stack.
class CountingBackScreen : public ZBViewController {
public:
    int backs = 0;
    void backAction() override { ++backs; }
};

class BaseScreenTest : public WindowTest {
protected:
    // Puts the screen into a navigation controller as the window's root and lets it settle, so the
    // views are loaded and laid out before a test reads their frames.
    std::shared_ptr<ZBNavigationController> showRoot(std::shared_ptr<ZBViewController> screen) {
        auto navigation = ZBNavigationController::create(screen);
        setRootViewController(window_, navigation);
        driver_.settle();
        return navigation;
    }
};

TEST_F(BaseScreenTest, ChromeFramesStripBarAndContentBelow) {
    auto screen = std::make_shared<ZBViewController>();
    auto navigation = showRoot(screen);
    screen->setTitle("成绩");
    driver_.settle();
    // The strip of 20 and the bar of 44 stack up to 64, where the content area starts and takes
    // the remaining 603 of the 667 points.
    EXPECT_EQ(screen->statusBarView()->frame(), CGRectMake(0, 0, 375, 20));
    EXPECT_EQ(screen->navigationBar()->frame(), CGRectMake(0, 20, 375, 44));
    EXPECT_EQ(screen->contentView()->frame(), CGRectMake(0, 64, 375, 667 - 64));
    EXPECT_EQ(screen->backButton()->frame(), CGRectMake(0, 0, 44, 44));
    EXPECT_EQ(screen->titleLabel()->text(), "成绩");
    EXPECT_EQ(screen->title(), "成绩");
    // The screen draws a bar of its own, so the navigation controller's bar has to be hidden or
    // there would be two.
    EXPECT_TRUE(navigation->navigationBar()->isHidden());
    // The right button exists on demand but is not in the bar until a subclass adds it.
    EXPECT_EQ(screen->rightBarButton()->superview(), nullptr);
    EXPECT_EQ(screen->rightBarButton()->frame(), CGRectMake(375 - 44, 0, 44, 44));
}

TEST_F(BaseScreenTest, BottomHairlineHiddenAndRestored) {
    auto screen = std::make_shared<ZBViewController>();
    showRoot(screen);
    // The hairline is hidden by taking its layer out of the bar, so its superlayer tells the
    // state: null when hidden, the bar's layer when shown.
    auto barLayer = screen->navigationBar()->layer().get();
    EXPECT_EQ(screen->navigationBottomLineLayer()->superlayer(), barLayer);
    screen->setIsNavigationBottomLineHidden(true);
    EXPECT_EQ(screen->navigationBottomLineLayer()->superlayer(), nullptr);
    screen->setIsNavigationBottomLineHidden(false);
    EXPECT_EQ(screen->navigationBottomLineLayer()->superlayer(), barLayer);

    auto lineless = std::make_shared<LinelessScreen>();
    // Asking for the view loads it without any window, which is enough to run the subclass's
    // set-up with the flag already on.
    lineless->view();
    EXPECT_EQ(lineless->navigationBottomLineLayer()->superlayer(), nullptr);
}

TEST(BaseScreen, InitForJumpSetsShouldGetNewScore) {
    EXPECT_TRUE(ZBViewController(initForJump).shouldGetNewScore());
    EXPECT_FALSE(ZBViewController().shouldGetNewScore());
}

TEST_F(BaseScreenTest, ImageOverlayFadesAtItsTimeAndCompletesWhenGone) {
    auto screen = std::make_shared<ZBViewController>();
    showRoot(screen);
    int completions = 0;
    // The steps below add up to 0.25, 1.99, 2, 2.24 and 2.25 seconds. The overlay starts to fade
    // at 2 s, and the fade takes 0.25 s more.
    screen->showImageInfoViewWithImage(UIImage::imageNamed("submission_success_pic"), "回答正确", 2,
                                       [&] { ++completions; });
    auto overlay = screen->imageInfoView();
    EXPECT_EQ(overlay->superview(), screen->view());
    EXPECT_EQ(overlay->frame(), CGRectMake(0, 0, 375, 667));
    advance(0.25);
    EXPECT_EQ(overlay->alpha(), 1);
    EXPECT_TRUE(driver_.findViewWithText("回答正确"));
    advance(1.74);
    EXPECT_EQ(overlay->alpha(), 1);  // not fading yet at 1.99 s
    advance(0.01);
    // An animated property takes its final value as soon as the animation starts. Alpha 0
    // therefore marks the start of the fade, and only the removal and the completion mark its end.
    EXPECT_EQ(overlay->alpha(), 0);  // the fade-out began at 2 s
    EXPECT_EQ(overlay->superview(), screen->view());
    EXPECT_EQ(completions, 0);
    advance(0.24);
    EXPECT_EQ(completions, 0);
    advance(0.01);
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(completions, 1);

    // A nil completion is allowed; the text overlay follows the same timing.
    screen->showTitleInfoViewWithAttributedString(std::make_shared<NSAttributedString>("复习模式"), 1,
                                                  nullptr);
    // One second of display and the 0.25 s fade, after which the overlay is gone even without a
    // completion to call.
    advance(1.25);
    EXPECT_EQ(screen->titleInfoView()->superview(), nullptr);
}

TEST_F(BaseScreenTest, PlaceholdersShowTheirTexts) {
    auto screen = std::make_shared<ZBViewController>();
    showRoot(screen);
    screen->showNodataWithNoWifi();
    driver_.settle();
    auto label = driver_.findViewWithText("请检查网络");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isDescendantOfView(screen->contentView().get()));
    // The frame is in the content area's coordinates, so it starts at 0 and not at 64.
    EXPECT_EQ(screen->noDataView()->frame(), CGRectMake(0, 0, 375, 667 - 64));

    screen->showNodataWith("暂无错题");
    driver_.settle();
    auto text = driver_.findViewWithText("暂无错题");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->frame(), screen->contentView()->bounds());
}

// A placeholder text asked for while the screen loads, before its content area has a size, still gets
// the content area's size once laid out (an empty list read at once showed its text at 0 x 0).
class EarlyPlaceholderScreen : public ZBViewController {
public:
    void viewDidLoad() override {
        ZBViewController::viewDidLoad();
        showNodataWith("还没有标记过错题哦！");
    }
};

TEST_F(BaseScreenTest, APlaceholderShownBeforeTheFirstLayoutTakesTheContentSize) {
    auto screen = std::make_shared<EarlyPlaceholderScreen>();
    showRoot(screen);
    auto text = driver_.findViewWithText("还没有标记过错题哦！");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->frame(), screen->contentView()->bounds());
    // Two empty rectangles would also be equal, so the width is checked as well to prove that the
    // text has a real size.
    EXPECT_GT(text->frame().size.width, 0);
}

TEST_F(BaseScreenTest, LoadingSpinnerIsSingleAndHides) {
    auto screen = std::make_shared<ZBViewController>();
    showRoot(screen);
    screen->hideLoadingView();  // nothing shown: nothing happens
    screen->showLoadingView();
    screen->showLoadingView();
    // Two requests were made, and the time allows both to appear, so a count of one shows that the
    // second added no spinner.
    advance(0.3);
    EXPECT_EQ(driver_.findViewsOfClass<MBProgressHUD>().size(), 1u);
    screen->hideLoadingView();
    // The spinner goes away with an animation and is counted only after that has had time to end.
    advance(0.3);
    EXPECT_TRUE(driver_.findViewsOfClass<MBProgressHUD>().empty());
}

TEST_F(BaseScreenTest, BackButtonPopsOneScreenUnlessOverridden) {
    auto root = std::make_shared<ZBViewController>();
    auto navigation = showRoot(root);
    auto second = std::make_shared<ZBViewController>();
    auto third = std::make_shared<CountingBackScreen>();
    // Both pushes are unanimated, so the stack holds all three screens before the checks begin.
    navigation->pushViewController(second, false);
    navigation->pushViewController(third, false);
    driver_.settle();
    // The flag is set on a screen that was pushed, while the root keeps its default.
    EXPECT_TRUE(second->hidesBottomBarWhenPushed());
    EXPECT_FALSE(root->hidesBottomBarWhenPushed());
    // The index counts back from the top: 0 is the visible screen, 1 the one below it and 2 the
    // root. Index 3 lies past the bottom of this stack and gives null.
    EXPECT_EQ(previousViewControllerWithIndex(*navigation, 0), third);
    EXPECT_EQ(previousViewControllerWithIndex(*navigation, 1), second);
    EXPECT_EQ(previousViewControllerWithIndex(*navigation, 3), nullptr);

    // The tap reaches the override, so the counter goes up and the stack stays at three.
    ASSERT_TRUE(driver_.tap(third->backButton()));
    EXPECT_EQ(third->backs, 1);
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    // The qualified call skips the override and runs the base version, which pops one screen, from
    // three to two.
    third->ZBViewController::backAction();
    advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    // This screen has no override, so the tap itself pops it and leaves the root alone.
    ASSERT_TRUE(driver_.tap(second->backButton()));
    advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(BaseScreenTest, OldSystemsDropASecondPushUntilTheFirstIsShown) {
    auto root = std::make_shared<ZBViewController>();
    auto navigation = showRoot(root);
    // The old-system behaviour is switched on by hand, so the test does not depend on the system
    // it runs on.
    navigation->setIsSystemUnder8(true);
    // The push is animated and no time passes before the next one, so the second arrives during
    // the transition and is dropped: the stack holds two screens, not three.
    navigation->pushViewController(std::make_shared<ZBViewController>(), true);
    navigation->pushViewController(std::make_shared<ZBViewController>(), true);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    advance(1);  // the first push has been shown
    // Once the pushed screen has been shown the block is lifted, and the next push is taken at
    // once, which makes three.
    EXPECT_FALSE(navigation->shouldIgnorePushingViewControllers());
    navigation->pushViewController(std::make_shared<ZBViewController>(), true);
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

}  // namespace
