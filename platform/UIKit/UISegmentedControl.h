#pragma once
// A row of titled segments, one selected. A tap on a segment selects it and sends value-changed (and
// the index-change handler); selecting from code sends nothing, so a screen can set the index while
// filling itself without hearing its own change. Titles take attributes per state; a selection stripe
// under the selected segment (title-wide or segment-wide) and border lines are options of the look.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIControl.h"
#include "UIFont.h"

class UIButton;

enum class UISegmentedControlSelectionStyle { TextWidthStripe, FullWidthStripe };
using UISegmentedControlBorderType = unsigned;
inline constexpr UISegmentedControlBorderType UISegmentedControlBorderTypeNone = 0;
inline constexpr UISegmentedControlBorderType UISegmentedControlBorderTypeTop = 1 << 0;
inline constexpr UISegmentedControlBorderType UISegmentedControlBorderTypeBottom = 1 << 2;
inline constexpr long UISegmentedControlNoSegment = -1;

class UISegmentedControl : public UIControl {
public:
    explicit UISegmentedControl(std::vector<std::string> items = {});
    static std::shared_ptr<UISegmentedControl> create(std::vector<std::string> items) {
        return std::make_shared<UISegmentedControl>(std::move(items));
    }

    long numberOfSegments() const { return static_cast<long>(titles_.size()); }
    void setTitles(std::vector<std::string> titles);
    std::string titleForSegmentAtIndex(long index) const;
    void setTitle(const std::string& title, long index);
    long selectedSegmentIndex() const { return selected_; }
    // From code: no value-changed, no handler.
    void setSelectedSegmentIndex(long index) { setSelectedSegmentIndex(index, false); }
    void setSelectedSegmentIndex(long index, bool animated);
    void setIndexChangeBlock(std::function<void(long)> block) { indexChangeBlock_ = std::move(block); }

    // Look.
    void setTitleTextAttributes(std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color,
                                UIControlState state);
    void setSelectionIndicatorColor(std::shared_ptr<UIColor> color) {
        stripeColor_ = std::move(color);
        setNeedsLayout();
    }
    void setSelectionIndicatorHeight(CGFloat height) {
        stripeHeight_ = height;
        setNeedsLayout();
    }
    void setSelectionStyle(UISegmentedControlSelectionStyle style) {
        stripeStyle_ = style;
        setNeedsLayout();
    }
    void setSelectionIndicatorEdgeInsets(const UIEdgeInsets& insets) {
        stripeInsets_ = insets;
        setNeedsLayout();
    }
    void setSegmentEdgeInset(const UIEdgeInsets& insets) {
        segmentInsets_ = insets;
        setNeedsLayout();
    }
    // Segments as wide as their titles (plus insets) instead of equal parts.
    void setDynamicSegmentWidth(bool dynamic) {
        dynamicWidth_ = dynamic;
        setNeedsLayout();
    }
    void setBorder(UISegmentedControlBorderType type, CGFloat width, std::shared_ptr<UIColor> color);
    void setUserDraggable(bool draggable) { userDraggable_ = draggable; }
    bool isUserDraggable() const { return userDraggable_; }
    // The stripe's view, nullptr without a stripe colour (for tests and drivers).
    std::shared_ptr<UIView> selectionIndicator() const { return stripe_; }

    // A finger taps segment `index`.
    void tapSegmentAtIndex(long index);
    std::shared_ptr<UIButton> buttonAtIndex(long index) const;
    void layoutSubviews() override;

private:
    void rebuild();
    void restyle();
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    long selected_ = UISegmentedControlNoSegment;
    std::function<void(long)> indexChangeBlock_;
    std::shared_ptr<UIFont> font_ = UIFont::systemFontOfSize(13), selectedFont_;
    std::shared_ptr<UIColor> color_, selectedColor_;
    std::shared_ptr<UIColor> stripeColor_;
    CGFloat stripeHeight_ = 2;
    UISegmentedControlSelectionStyle stripeStyle_ = UISegmentedControlSelectionStyle::TextWidthStripe;
    UIEdgeInsets stripeInsets_, segmentInsets_;
    bool dynamicWidth_ = false;
    UISegmentedControlBorderType borderType_ = UISegmentedControlBorderTypeNone;
    CGFloat borderWidth_ = 0;
    std::shared_ptr<UIColor> borderColor_;
    std::shared_ptr<UIView> stripe_, topBorder_, bottomBorder_;
    bool userDraggable_ = true;
};

using UISegmentedControlPtr = std::shared_ptr<UISegmentedControl>;
