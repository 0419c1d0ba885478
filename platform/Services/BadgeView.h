#pragma once
// The badge decoration in number style: a small rounded label hung on a view (one badge per view), its
// centre on the view's top-right corner moved by the centre offset, keeping its distance to that right
// edge when the view is resized. The badge is itself the label, so the app may set its font, colours,
// frame and corner after showing it. A value of "" or "0" hides it.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UILabel.h"

class BadgeView : public UILabel {
public:
    BadgeView();

    // showNumberBadgeWithValue:animationType: — the view's badge (made on first use) showing `value`.
    // Animated: it pops in over a short fade on the run-loop clock.
    static std::shared_ptr<BadgeView> showNumberBadge(const std::shared_ptr<UIView>& view,
                                                      const std::string& value, bool animated);
    // The view's badge, or nullptr.
    static std::shared_ptr<BadgeView> badgeOfView(const UIView& view);
    // clearBadge: takes the view's badge off (nothing when it has none).
    static void clearBadge(const std::shared_ptr<UIView>& view);

    const std::string& value() const { return value_; }
    // Resizes the badge to the text (never narrower than tall) around its current centre.
    void setValue(const std::string& value);
    CGPoint centerOffset() const { return centerOffset_; }
    void setCenterOffset(const CGPoint& offset);

private:
    void placeOnHost();

    std::string value_;
    CGPoint centerOffset_{0, 0};
};

using BadgeViewPtr = std::shared_ptr<BadgeView>;
