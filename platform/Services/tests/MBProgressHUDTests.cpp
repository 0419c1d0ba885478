// The progress HUD: showing, texts, modes, delayed hiding and hiding a view's latest HUD.
#include <gtest/gtest.h>

#include "Dispatch.h"
#include "MBProgressHUD.h"
#include "UIImageView.h"

namespace {

// Checks a HUD through its place in the view tree, its current indicator and its hiding state.
// Hiding goes in steps: an optional delay, then a fade of kFadeDuration during which the HUD is
// still in its superview, then removal and the completion block. Tests that depend on these steps
// move a manual clock up to and over each boundary.
TEST(MBProgressHUD, ShowsOverTheViewAndHidesAfterItsDelay) {
    ScopedManualClock clock;
    auto view = UIView::create(CGRectMake(0, 0, 300, 400));
    auto hud = MBProgressHUD::showHUDAddedTo(view, true);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview(), view);
    EXPECT_EQ(hud->frame(), view->bounds());
    EXPECT_EQ(hud->mode(), MBProgressHUDMode::Indeterminate);
    EXPECT_TRUE(hud->indicator());  // the spinner
    hud->setLabelText("加载中");
    hud->setDetailsLabelText("请稍候");
    hud->layoutIfNeeded();
    EXPECT_LT(hud->label()->frame().origin.y, hud->detailsLabel()->frame().origin.y);
    EXPECT_GT(hud->indicator()->frame().origin.y + 36, 0);

    int completions = 0;
    hud->setCompletionBlock([&] { ++completions; });
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 1.5);
    // 1.49 stays just under the 1.5 second delay; the next 0.01 reaches it and starts the fade.
    clock.advance(1.49);
    EXPECT_FALSE(hud->isHiding());
    clock.advance(0.01);
    EXPECT_TRUE(hud->isHiding());
    EXPECT_EQ(hud->superview(), view);  // still fading
    clock.advance(MBProgressHUD::kFadeDuration);
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_EQ(completions, 1);
}

TEST(MBProgressHUD, CustomViewReplacesTheSpinnerAndDimmingColoursTheBackground) {
    auto view = UIView::create(CGRectMake(0, 0, 300, 400));
    auto hud = MBProgressHUD::showHUDAddedTo(view, false);
    auto icon = UIImageView::create(UIImage::imageNamed(MBProgressHUD::bundleName() + "/success.png"));
    hud->setCustomView(icon);
    hud->setMode(MBProgressHUDMode::CustomView);
    // The indicator is whatever view the mode puts in the panel, so here it is the icon itself
    // instead of a spinner.
    EXPECT_EQ(hud->indicator(), icon);
    EXPECT_EQ(icon->superview(), hud->panel());
    hud->setMode(MBProgressHUDMode::Text);
    EXPECT_EQ(hud->indicator(), nullptr);
    // Text mode has no indicator, and the old one must leave the panel too, not just stop being
    // reported.
    EXPECT_EQ(icon->superview(), nullptr);
    EXPECT_TRUE(hud->backgroundColor()->isClear());
    hud->setDimBackground(true);
    EXPECT_GT(hud->backgroundColor()->alpha(), 0);
}

TEST(MBProgressHUD, HideHUDForViewTakesTheLatestAndRemovesIt) {
    ScopedManualClock clock;
    auto view = UIView::create(CGRectMake(0, 0, 300, 400));
    // With no HUD on the view there is nothing to hide, and the result says so.
    EXPECT_FALSE(MBProgressHUD::hideHUDForView(view, true));
    auto first = MBProgressHUD::showHUDAddedTo(view, true);
    auto second = MBProgressHUD::showHUDAddedTo(view, true);
    EXPECT_EQ(MBProgressHUD::HUDForView(view), second);
    EXPECT_TRUE(MBProgressHUD::hideHUDForView(view, true));
    EXPECT_EQ(MBProgressHUD::HUDForView(view), first);  // the hiding one no longer counts
    clock.advance(MBProgressHUD::kFadeDuration);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(first->superview(), view);
    // Without animation the HUD is gone when the call returns, so no clock step is needed.
    EXPECT_TRUE(MBProgressHUD::hideHUDForView(view, false));
    EXPECT_EQ(first->superview(), nullptr);
}

}  // namespace
