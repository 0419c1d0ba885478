/*
 * Shows a row of buttons, one per title, with one of them or none selected. Titles and buttons are
 * parallel lists: a new list of titles replaces the buttons, while a change of title, selection or
 * attributes restyles the existing ones. Restyling sets colours and fonts, makes the stripe and
 * border views once they are wanted, and asks for layout, which works out the widths and places
 * everything. A tap arrives through the button's action, changes the selection and then tells the
 * listeners; a selection set in code stops at the restyle.
 */
#include "UISegmentedControl.h"

#include <algorithm>

#include "CALayer.h"
#include "UIButton.h"
#include "UILabel.h"

UISegmentedControl::UISegmentedControl(std::vector<std::string> items)
    : UIControl(CGRectZero), titles_(std::move(items)) {
    rebuild();
}

void UISegmentedControl::setTitles(std::vector<std::string> titles) {
    titles_ = std::move(titles);
    // The selection is kept by index, not by title: with segment 2 selected, a new list of two
    // titles clears it, while a list of three keeps it on whatever title is now there.
    if (selected_ >= numberOfSegments()) selected_ = UISegmentedControlNoSegment;
    rebuild();
}

std::string UISegmentedControl::titleForSegmentAtIndex(long index) const {
    return index >= 0 && index < numberOfSegments() ? titles_[index] : "";
}

void UISegmentedControl::setTitle(const std::string& title, long index) {
    if (index < 0 || index >= numberOfSegments()) return;
    titles_[index] = title;
    restyle();
}

void UISegmentedControl::setSelectedSegmentIndex(long index, bool) {
    // The no-segment value (-1) passes and clears the selection; anything lower or past the end
    // leaves the current one.
    if (index < UISegmentedControlNoSegment || index >= numberOfSegments()) return;
    selected_ = index;
    restyle();
}

void UISegmentedControl::setTitleTextAttributes(std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color,
                                                UIControlState state) {
    // A state without the selected bit sets the normal attributes. A null font or colour keeps the
    // one already set.
    if (state & UIControlStateSelected) {
        if (font) selectedFont_ = std::move(font);
        if (color) selectedColor_ = std::move(color);
    } else {
        if (font) font_ = std::move(font);
        if (color) color_ = std::move(color);
    }
    restyle();
}

void UISegmentedControl::setBorder(UISegmentedControlBorderType type, CGFloat width,
                                   std::shared_ptr<UIColor> color) {
    borderType_ = type;
    borderWidth_ = width;
    borderColor_ = std::move(color);
    restyle();
}

std::shared_ptr<UIButton> UISegmentedControl::buttonAtIndex(long index) const {
    return index >= 0 && index < static_cast<long>(buttons_.size()) ? buttons_[index] : nullptr;
}

void UISegmentedControl::tapSegmentAtIndex(long index) {
    // A tap on the segment already selected is dropped, so listeners hear changes only.
    if (!isEnabled() || index < 0 || index >= numberOfSegments() || index == selected_) return;
    selected_ = index;
    restyle();
    // A listener may drop the last outside reference to the control; this one keeps it alive until
    // the handler below has been read and run.
    auto keepAlive = shared_from_this();
    sendActionsForControlEvents(UIControlEventValueChanged);
    if (indexChangeBlock_) indexChangeBlock_(index);
}

void UISegmentedControl::rebuild() {
    // Clearing the list alone would leave the old buttons on screen, since the view hierarchy
    // holds them too.
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (long i = 0; i < numberOfSegments(); ++i) {
        auto button = UIButton::create();
        // The button's superview is this control (rebuild may run inside the constructor, before a
        // weak reference to the control exists).
        button->addTarget(
            [i](UIControl& b) {
                // A button no longer inside a segmented control gives null here, and its tap does
                // nothing.
                if (auto* self = dynamic_cast<UISegmentedControl*>(b.superviewPointer()))
                    self->tapSegmentAtIndex(i);
            },
            UIControlEventTouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    restyle();
}

void UISegmentedControl::restyle() {
    auto tint = tintColor() ? tintColor() : UIColor::colorWithRGB(0, 122, 255);
    for (long i = 0; i < numberOfSegments(); ++i) {
        // Relies on one button per title, so a change in the number of titles has to go through
        // `rebuild` first.
        auto& b = buttons_[i];
        const bool selected = i == selected_;
        b->setTitle(titles_[i], UIControlStateNormal);
        b->setSelected(selected);
        b->setTitleColor(color_ ? color_ : tint, UIControlStateNormal);
        // White is for the title on the tint fill; with a stripe there is no fill, so the title
        // takes the tint itself.
        b->setTitleColor(selectedColor_ ? selectedColor_ : (stripeColor_ ? tint : UIColor::whiteColor()),
                         UIControlStateSelected);
        b->titleLabel()->setFont(selected && selectedFont_ ? selectedFont_ : font_);
        // The platform look fills the selected segment; the stripe look leaves it clear.
        b->setBackgroundColor(selected && !stripeColor_ && !selectedColor_ ? tint : nullptr);
    }
    if (stripeColor_ && !stripe_) {
        stripe_ = UIView::create();
        addSubview(stripe_);
    }
    if (stripe_) {
        stripe_->setBackgroundColor(stripeColor_);
        // Layout moves the stripe only for a selected segment; without one it would stay under the
        // last.
        stripe_->setHidden(selected_ < 0);
    }
    auto border = [&](std::shared_ptr<UIView>& line, bool wanted) {
        if (wanted && !line) {
            line = UIView::create();
            addSubview(line);
        }
        if (line) {
            // A border line is made once and then hidden or shown, so switching border types
            // reuses it.
            line->setHidden(!wanted);
            line->setBackgroundColor(borderColor_);
        }
    };
    border(topBorder_, borderType_ & UISegmentedControlBorderTypeTop);
    border(bottomBorder_, borderType_ & UISegmentedControlBorderTypeBottom);
    setNeedsLayout();
}

namespace {
constexpr CGFloat kOutlineWidth = 1;
constexpr CGFloat kOutlineCornerRadius = 4;
// Marks the divider views among the control's subviews.
constexpr long kDividerTag = -0x5e6;

// The platform's look (no stripe, no selected title colour): a rounded outline round the control and a
// line between neighbouring segments, both in the tint. Other looks have no dividers.
void layOutOutline(UISegmentedControl& control, const std::vector<CGFloat>& widths, bool outlined) {
    const auto tint = control.tintColor() ? control.tintColor() : UIColor::colorWithRGB(0, 122, 255);
    if (outlined) {
        control.layer()->setBorderWidth(kOutlineWidth);
        control.layer()->setBorderColor(tint);
        control.layer()->setCornerRadius(kOutlineCornerRadius);
        control.setClipsToBounds(true);
    }
    // Dividers from earlier layouts are found by their tag and reused; only the difference in
    // number is added or removed.
    std::vector<std::shared_ptr<UIView>> dividers;
    for (const auto& view : control.subviews())
        if (view->tag() == kDividerTag) dividers.push_back(view);
    const std::size_t wanted = outlined && widths.size() > 1 ? widths.size() - 1 : 0;
    while (dividers.size() > wanted) {
        dividers.back()->removeFromSuperview();
        dividers.pop_back();
    }
    while (dividers.size() < wanted) {
        dividers.push_back(UIView::create());
        dividers.back()->setTag(kDividerTag);
        // A touch on the line passes through to the segment beneath.
        dividers.back()->setUserInteractionEnabled(false);
        control.addSubview(dividers.back());
    }
    CGFloat x = 0;
    for (std::size_t i = 0; i < dividers.size(); ++i) {
        x += widths[i];
        dividers[i]->setBackgroundColor(tint);
        // Centred on the boundary: with segments 100 wide, the first divider starts at 99.5.
        dividers[i]->setFrame({{x - kOutlineWidth / 2, 0}, {kOutlineWidth, control.bounds().size.height}});
        control.bringSubviewToFront(dividers[i]);
    }
}
}  // namespace

void UISegmentedControl::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect b = bounds();
    const long n = numberOfSegments();
    if (n == 0) return;
    std::vector<CGFloat> widths(n, b.size.width / static_cast<CGFloat>(n));
    if (dynamicWidth_) {
        CGFloat titles = 0;
        for (long i = 0; i < n; ++i) titles += buttons_[i]->titleLabel()->intrinsicContentSize().width;
        // Segments as wide as their titles and insets, unless that runs past the control: then the room
        // left beside the titles is shared out evenly, so every segment stays inside.
        const CGFloat insets = segmentInsets_.left + segmentInsets_.right;
        const CGFloat room = b.size.width - titles;
        // With titles of 60, 80 and 100 in a width of 300, insets of 20 a segment just fit (240 +
        // 60). Insets of 30 would need 330, so the remaining 60 is shared as 20 each. The floor of
        // zero keeps a segment from getting narrower than its title.
        const CGFloat padding = titles + insets * static_cast<CGFloat>(n) <= b.size.width
                                    ? insets
                                    : std::max<CGFloat>(0, room / static_cast<CGFloat>(n));
        for (long i = 0; i < n; ++i)
            widths[i] = buttons_[i]->titleLabel()->intrinsicContentSize().width + padding;
    }
    CGFloat x = 0;
    for (long i = 0; i < n; ++i) {
        buttons_[i]->setFrame({{x, 0}, {widths[i], b.size.height}});
        if (stripe_ && i == selected_) {
            CGFloat w = widths[i], sx = x;
            if (stripeStyle_ == UISegmentedControlSelectionStyle::TextWidthStripe) {
                w = buttons_[i]->titleLabel()->intrinsicContentSize().width;
                // Centres the stripe under the title: a 40-wide title in a 100-wide segment at 100
                // gives a start of 130, and side insets of 5 then make it 135 and 30 wide.
                sx = x + (widths[i] - w) / 2;
            }
            sx += stripeInsets_.left;
            w -= stripeInsets_.left + stripeInsets_.right;
            stripe_->setFrame({{sx, b.size.height - stripeHeight_ - stripeInsets_.bottom},
                               {std::max<CGFloat>(0, w), stripeHeight_}});
            // Buttons added by a later `rebuild` lie above an existing stripe, so it is raised on
            // each layout.
            bringSubviewToFront(stripe_);
        }
        x += widths[i];
    }
    if (topBorder_) topBorder_->setFrame({{0, 0}, {b.size.width, borderWidth_}});
    if (bottomBorder_)
        bottomBorder_->setFrame({{0, b.size.height - borderWidth_}, {b.size.width, borderWidth_}});
    layOutOutline(*this, widths, !stripeColor_ && !selectedColor_);
}
