/*
 * Keeps the corner radius and the touch area at half the shorter side.
 */
#include "CircularButton.h"

#include <algorithm>

CircularButton::CircularButton(const CGRect& frame) : UIButton(frame, UIButtonType::Custom) {
    setClipsToBounds(true);
    round();
}

// Rounds at once rather than waiting for the next layout.
void CircularButton::setFrame(const CGRect& frame) {
    UIButton::setFrame(frame);
    round();
}

void CircularButton::layoutSubviews() {
    UIButton::layoutSubviews();
    round();
}

void CircularButton::round() {
    const CGSize size = bounds().size;
    layer()->setCornerRadius(std::min(size.width, size.height) / 2);
}

// In a 100 by 60 button the radius is 30, so (15, 30), 35 from the centre, misses.
bool CircularButton::pointInside(const CGPoint& point, UIEvent*) const {
    const CGRect area = bounds();
    const CGFloat radius = std::min(area.size.width, area.size.height) / 2;
    const CGFloat dx = point.x - (area.origin.x + area.size.width / 2);
    const CGFloat dy = point.y - (area.origin.y + area.size.height / 2);
    return dx * dx + dy * dy <= radius * radius;
}
