/*
 * Builds the overlay from three parts made on first use: a window, a dim view with a hole cut by a
 * layer mask, and a clear view on top for hints and the tap button. Each show empties the clear
 * view and puts both views back into the window; closing drops the window but keeps the two views
 * for the next show. The guide owns the window, so the window and the button refer back to it
 * weakly.
 */
#include "ZBGuideView.h"

#include "CAShapeLayer.h"
#include "UIBezierPath.h"
#include "UIScreen.h"

namespace {

// The guide's window: Escape ends the guide without its tap action (the screen below stays as it is).
class GuideWindow : public UIWindow {
public:
    GuideWindow(const CGRect& frame, std::weak_ptr<ZBGuideView> guide)
        : UIWindow(frame), guide_(std::move(guide)) {}
    bool accessibilityPerformEscape() override {
        if (auto guide = guide_.lock()) guide->escape();
        return true;
    }
    bool accessibilityViewIsModal() const override { return true; }

private:
    std::weak_ptr<ZBGuideView> guide_;
};

}  // namespace

void ZBGuideView::clearMainView() {
    while (!mainView()->subviews().empty()) mainView()->subviews().back()->removeFromSuperview();
}

void ZBGuideView::showWithRect(const CGRect& rect, ShowBlock showBlock, std::function<void()> tapAction) {
    overlayWindow()->makeKeyAndVisible();
    clearMainView();
    auto button = UIButton::create();
    auto path = UIBezierPath::bezierPathWithRect(UIScreen::mainScreen().bounds());
    path->appendPath(*UIBezierPath::bezierPathWithRoundedRect(rect, 5));
    auto mask = CAShapeLayer::layer();
    mask->setFrame(UIScreen::mainScreen().bounds());
    mask->setPath(path->CGPath());
    // With the even-odd rule a point inside `rect` lies in both the screen rectangle and the
    // rounded one, a count of two, so it stays unfilled and the mask hides the dimming there.
    // Elsewhere on the screen the count is one and the dimming shows.
    mask->setFillRule(kCAFillRuleEvenOdd);
    std::weak_ptr<ZBGuideView> weak = std::static_pointer_cast<ZBGuideView>(shared());
    button->addTarget(
        [weak](UIControl&) {
            if (auto self = weak.lock()) self->guideBtnAction();
        },
        UIControlEventTouchUpInside);
    button->setFrame(rect);
    maskView()->layer()->setMask(mask);
    overlayWindow()->addSubview(maskView());
    overlayWindow()->addSubview(mainView());
    mainView()->addSubview(button);
    if (showBlock) showBlock(mainView());
    guideTapAction_ = std::move(tapAction);
}

// The mask and the tap action of the last `showWithRect` stay in force; the button is gone,
// removed together with the old hints.
void ZBGuideView::showWithGuideViewShowBlock(ShowBlock showBlock) {
    overlayWindow()->makeKeyAndVisible();
    clearMainView();
    overlayWindow()->addSubview(maskView());
    overlayWindow()->addSubview(mainView());
    if (showBlock) showBlock(mainView());
}

void ZBGuideView::guideBtnAction() {
    // Runs a copy, because the action may start the next step, which replaces `guideTapAction_`
    // while the old one is still running.
    if (auto action = guideTapAction_) action();
}

void ZBGuideView::escape() {
    close();
    if (auto action = escapeAction_) action();
}

void ZBGuideView::close() {
    clearMainView();
    mainView()->removeFromSuperview();
    maskView()->removeFromSuperview();
    // Tests the field rather than calling `overlayWindow()`, which would make a window just to
    // hide it.
    if (window_) window_->setHidden(true);
    window_ = nullptr;
}

const std::shared_ptr<UIWindow>& ZBGuideView::overlayWindow() {
    if (!window_) {
        window_ = std::make_shared<GuideWindow>(UIScreen::mainScreen().bounds(),
                                                std::static_pointer_cast<ZBGuideView>(shared()));
        window_->setWindowLevel(UIWindowLevelAlert);
        window_->setTag(kWindowTag);
    }
    return window_;
}

const std::shared_ptr<UIView>& ZBGuideView::maskView() {
    if (!maskView_) {
        maskView_ = UIView::create(UIScreen::mainScreen().bounds());
        maskView_->setBackgroundColor(UIColor::blackColor());
        maskView_->setAlpha(0.6);
    }
    return maskView_;
}

const std::shared_ptr<UIView>& ZBGuideView::mainView() {
    if (!mainView_) {
        mainView_ = UIView::create(UIScreen::mainScreen().bounds());
        mainView_->setBackgroundColor(UIColor::clearColor());
    }
    return mainView_;
}
