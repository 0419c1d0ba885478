/*
 * Shows progress as a child view laid over this view's own background, which serves as the track.
 * setProgress only stores the clamped value and asks for layout; layoutSubviews turns it into the
 * child's width.
 */
#include "UIProgressView.h"

#include <algorithm>

namespace {
constexpr CGFloat kBarHeight = 2;
}  // namespace

UIProgressView::UIProgressView(const CGRect& frame) : UIView({frame.origin, {frame.size.width, kBarHeight}}) {
    // The child must exist before the tint setter below, which colours it.
    bar_ = UIView::create();
    bar_->setUserInteractionEnabled(false);
    addSubview(bar_);
    // Without tints: the tint colour fills, a light grey track.
    setProgressTintColor(nullptr);
    setTrackTintColor(nullptr);
}

void UIProgressView::setFrame(const CGRect& frame) {
    UIView::setFrame({frame.origin, {frame.size.width, kBarHeight}});
}

CGSize UIProgressView::sizeThatFits(const CGSize& size) {
    return {size.width, kBarHeight};
}

void UIProgressView::setProgress(float progress, bool) {
    progress_ = std::clamp(progress, 0.0f, 1.0f);
    setNeedsLayout();
}

void UIProgressView::setProgressTintColor(std::shared_ptr<UIColor> color) {
    progressTint_ = std::move(color);
    // The stored tint stays null when none was given, so progressTintColor() still tells that the
    // fallback colour is showing.
    bar_->setBackgroundColor(progressTint_ ? progressTint_ : tintColor());
}

void UIProgressView::setTrackTintColor(std::shared_ptr<UIColor> color) {
    trackTint_ = std::move(color);
    setBackgroundColor(trackTint_ ? trackTint_ : UIColor::colorWithRGB(182, 182, 182));
}

void UIProgressView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    // A width of 200 at progress 0.25 fills 50 points.
    bar_->setFrame({{0, 0}, {b.size.width * CGFloat(progress_), b.size.height}});
}
