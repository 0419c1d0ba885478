// Toasts: texts, icons, delays and hiding a view's HUD.
#include <gtest/gtest.h>

#include "CommonTestSupport.h"
#include "UIImageView.h"
#include "ZBToast.h"

namespace {

class ToastTest : public WindowTest {
protected:
    // Looks only at the direct subviews, in their order, so a toast shown on an inner view is not
    // counted for the window around it.
    std::vector<std::shared_ptr<MBProgressHUD>> huds(const std::shared_ptr<UIView>& view) {
        std::vector<std::shared_ptr<MBProgressHUD>> result;
        for (auto& subview : view->subviews())
            if (auto hud = std::dynamic_pointer_cast<MBProgressHUD>(subview)) result.push_back(hud);
        return result;
    }
};

TEST_F(ToastTest, InfoShowsTextAloneOnTheKeyWindowForOneSecond) {
    // No view is given, so the toast goes on the window.
    ZBToast::showInfo("网络异常，请检查网络设置！");
    auto shown = huds(window_);
    ASSERT_EQ(shown.size(), 1u);
    auto hud = shown[0];
    EXPECT_EQ(hud->detailsLabelText(), "网络异常，请检查网络设置！");
    EXPECT_EQ(hud->labelText(), "");
    EXPECT_EQ(hud->mode(), MBProgressHUDMode::CustomView);
    EXPECT_EQ(hud->customView(), nullptr);
    EXPECT_EQ(hud->indicator(), nullptr);  // no spinner, no icon
    EXPECT_TRUE(driver_.findViewWithText("网络异常，请检查网络设置！"));
    // The two steps pin the delay from both sides, with no hiding at 0.99 s and hiding at 1 s. The
    // HUD stays in the window while it fades and is gone only after the fade time.
    advance(0.99);
    EXPECT_FALSE(hud->isHiding());
    advance(0.01);
    EXPECT_TRUE(hud->isHiding());
    advance(MBProgressHUD::kFadeDuration);
    EXPECT_TRUE(huds(window_).empty());
}

TEST_F(ToastTest, IconsAndDelaysByKind) {
    struct Case {
        std::function<void()> show;
        std::string icon;  // empty: text only
        double delay;
    };
    auto view = UIView::create(CGRectMake(0, 0, 200, 300));
    window_->addSubview(view);
    // The calls without a delay expect 1 second. The float delays 2.5, 0.5 and 1.5 have exact
    // binary values, so they equal the doubles they are compared with.
    std::vector<Case> cases = {
        {[] { ZBToast::showError("失败了"); }, "error.png", 1.0},
        {[] { ZBToast::showSuccess("成功了"); }, "success.png", 1.0},
        {[] { ZBToast::showError("失败了", 2.5f); }, "error.png", 2.5},
        {[] { ZBToast::showSuccess("成功了", 0.5f); }, "success.png", 0.5},
        {[view] { ZBToast::showInfo("提示", view, 3); }, "", 3},
        {[] { ZBToast::showError("失败了", nullptr, 1.5f); }, "error.png", 1.5},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        cases[i].show();
        // The inner view has no subviews unless a toast is on it, so this picks the view for the
        // one case that names it and the window for the others.
        auto hud = MBProgressHUD::HUDForView(view->subviews().empty() ? window_ : view);
        if (!hud) hud = MBProgressHUD::HUDForView(window_);
        ASSERT_TRUE(hud);
        auto icon = std::dynamic_pointer_cast<UIImageView>(hud->customView());
        EXPECT_EQ(icon != nullptr, !cases[i].icon.empty());
        advance(cases[i].delay - 0.01);
        EXPECT_FALSE(hud->isHiding());
        advance(0.01);
        EXPECT_TRUE(hud->isHiding());
        advance(MBProgressHUD::kFadeDuration);
        // The HUD must be gone before the next round, or the lookup could return it in place of
        // the new one.
        EXPECT_EQ(hud->superview(), nullptr);
    }
}

TEST_F(ToastTest, TwoToastsOnOneViewHideEachOnItsOwnDelay) {
    ZBToast::showInfo("一", nullptr, 1);
    ZBToast::showInfo("二", nullptr, 2);
    EXPECT_EQ(huds(window_).size(), 2u);
    // At 1.3 s the first toast has passed its 1 s delay and its fade, while the second still waits
    // for 2 s. The next step, to 2.3 s, does the same for the second.
    advance(1.3);
    ASSERT_EQ(huds(window_).size(), 1u);
    EXPECT_EQ(huds(window_)[0]->detailsLabelText(), "二");
    advance(1.0);
    EXPECT_TRUE(huds(window_).empty());
}

TEST_F(ToastTest, SpinnerMessageStaysUntilHiddenForItsView) {
    auto view = UIView::create(CGRectMake(0, 0, 300, 300));
    window_->addSubview(view);
    ZBToast::hideHUDForView(view);  // none shown: nothing happens
    auto hud = ZBToast::showMessage("上传中", view);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), "上传中");
    EXPECT_EQ(hud->mode(), MBProgressHUDMode::Indeterminate);
    EXPECT_TRUE(hud->dimBackground());
    // A minute is far beyond the toast delays, so only the explicit hide below can end this HUD.
    advance(60);
    EXPECT_EQ(hud->superview(), view);
    ZBToast::hideHUDForView(view);
    // Hiding by view fades as well, so the HUD leaves its superview only after this time.
    advance(MBProgressHUD::kFadeDuration);
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_TRUE(huds(view).empty());
}

}  // namespace
