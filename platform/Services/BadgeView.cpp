/*
 * Hangs a pill-shaped label on a host view and finds it again by searching the host's direct
 * subviews, so no separate table of badges is needed. Showing a value reuses that badge or adds
 * one, sizes it to the text, and places it only when it is new.
 */
#include "BadgeView.h"

#include <algorithm>

#include "UIFont.h"

namespace {
constexpr CGFloat kHorizontalPadding = 6;
constexpr CGFloat kVerticalPadding = 2;
}  // namespace

BadgeView::BadgeView() : UILabel(CGRectZero) {
    setFont(UIFont::systemFontOfSize(13));
    setTextColor(UIColor::whiteColor());
    setBackgroundColor(UIColor::redColor());
    setTextAlignment(NSTextAlignment::Center);
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
    // Stays at the same distance from the host's right edge when the host is resized.
    setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    setHidden(true);
}

std::shared_ptr<BadgeView> BadgeView::badgeOfView(const UIView& view) {
    for (const auto& subview : view.subviews()) {
        if (auto badge = std::dynamic_pointer_cast<BadgeView>(subview)) return badge;
    }
    return nullptr;
}

std::shared_ptr<BadgeView> BadgeView::showNumberBadge(const std::shared_ptr<UIView>& view,
                                                      const std::string& value, bool animated) {
    if (!view) return nullptr;
    auto badge = badgeOfView(*view);
    const bool isNew = !badge;
    if (isNew) {
        badge = std::make_shared<BadgeView>();
        view->addSubview(badge);
    }
    badge->setValue(value);
    // A reused badge is not placed again, so a position the app gave it is kept.
    if (isNew) badge->placeOnHost();
    // A hidden badge skips the fade, as there is nothing to see.
    if (animated && !badge->isHidden()) {
        badge->setAlpha(0);
        UIView::animateWithDuration(0.2, [badge] { badge->setAlpha(1); });
    }
    return badge;
}

void BadgeView::clearBadge(const std::shared_ptr<UIView>& view) {
    if (!view) return;
    if (auto badge = badgeOfView(*view)) badge->removeFromSuperview();
}

void BadgeView::setValue(const std::string& value) {
    value_ = value;
    setText(value);
    // The centre is put back after resizing, so a longer text grows evenly to both sides.
    const CGPoint centre = center();
    const CGSize fitted = sizeThatFits(UILayoutFittingExpandedSize);
    const CGFloat height = fitted.height + 2 * kVerticalPadding;
    // Text 8 wide and 16 high gives height 20 and width 20, a circle of radius 10; text 22 wide
    // gives width 34.
    const CGFloat width = std::max(height, fitted.width + 2 * kHorizontalPadding);
    setBounds(CGRectMake(0, 0, width, height));
    setCenter(centre);
    layer()->setCornerRadius(height / 2);
    setHidden(value.empty() || value == "0");
}

void BadgeView::setCenterOffset(const CGPoint& offset) {
    centerOffset_ = offset;
    placeOnHost();
}

void BadgeView::placeOnHost() {
    auto host = superview();
    // Without a host there is no edge to measure from; the offset is stored and used once the
    // badge is placed.
    if (!host) return;
    setCenter(CGPointMake(host->bounds().size.width + centerOffset_.x, centerOffset_.y));
}
