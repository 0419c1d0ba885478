/*
 * Turns a style number into a row of look values and applies that row once, in the constructor.
 * The row also supplies the fixed height, which the three sizing methods put in place of whatever
 * height they are given. Touch handlers installed by create, not by the constructor, drive the
 * border feedback, so a button made directly with the constructor has none.
 */
#include "ZBButton.h"

#include "UIImage+Ext.h"
#include "UILabel.h"
#include "ZBPalette.h"

namespace {
// One row of the style table. Rows are filled by position, so the field order here must match
// every return in lookForStyle. A null title, normal or highlighted colour means "don't set it".
struct Look {
    CGFloat height;
    CGFloat fontSize;  // 0: left as it is
    std::shared_ptr<UIColor> title;
    std::shared_ptr<UIColor> normal;
    std::shared_ptr<UIColor> highlighted;
    CGFloat borderWidth;
    std::shared_ptr<UIColor> border;
    CGFloat cornerRadius;
};

Look lookForStyle(long style) {
    auto white = UIColor::whiteColor();
    auto clear = UIColor::clearColor();
    auto red = ZBPalette::brandRed(), pressedRed = ZBPalette::brandRedPressed();
    auto yellow = ZBPalette::brandYellow(), pressedYellow = ZBPalette::amber();
    switch (style) {
        case 1:
            return {44, 17, white, red, pressedRed, 0, clear, 3};
        case 2:
            return {45, 14, white, red, pressedRed, 0, clear, 3};
        case 3:
            return {40, 14, ZBPalette::textGrey(), white, ZBPalette::textPale(), 1, ZBPalette::textLight(),
                    3};
        case 4:
            return {33, 14, white, red, pressedRed, 0, clear, 3};
        case 5:
            return {40, 14, white, red, pressedRed, 0, clear, 3};
        case 6:
            return {27, 14, red, white, ZBPalette::brandRedPale(), 1, red, 3};
        case 7:
            return {27, 14, white, red, pressedRed, 1, red, 3};
        case 8:
            return {40, 15, ZBPalette::textTitle(), yellow, pressedYellow, 0, clear, 3};
        case 9:
            return {25, 13, white, yellow, pressedYellow, 0, clear, 3};
        case 10:
            return {40, 15, ZBPalette::textTitle(), yellow, pressedYellow, 0, clear, 20};
        case 11:
            return {50, 15, white, red, pressedRed, 0, clear, 0};
        // An unknown style gets height 40, radius 3 and no border, while the zero font size and
        // null colours make applyStyle leave the title and backgrounds alone.
        default:
            return {40, 0, nullptr, nullptr, nullptr, 0, clear, 3};
    }
}
}  // namespace

ZBButton::ZBButton(long style) : UIButton(CGRectZero, UIButtonType::Custom), style_(style) {
    applyStyle();
}

std::shared_ptr<ZBButton> ZBButton::create(long style) {
    auto button = std::make_shared<ZBButton>(style);
    // The button stores these handlers itself, so a strong pointer in them would keep it alive for
    // good.
    std::weak_ptr<ZBButton> weak = button;
    // The button is its own target for the border feedback.
    button->addTarget(
        [weak](UIControl&) {
            if (auto self = weak.lock()) self->highlightBorder();
        },
        UIControlEventTouchDown | UIControlEventTouchDragInside, button.get());
    // Each way a touch can leave or end restores the border. Dragging back inside highlights it
    // again through the handler above.
    button->addTarget(
        [weak](UIControl&) {
            if (auto self = weak.lock()) self->unhighlightBorder();
        },
        UIControlEventTouchDragOutside | UIControlEventTouchUpInside | UIControlEventTouchUpOutside |
            UIControlEventTouchCancel,
        button.get());
    return button;
}

void ZBButton::applyStyle() {
    // Clips the square background images to the rounded corners.
    layer()->setMasksToBounds(true);
    setContentMode(UIViewContentMode::ScaleToFill);
    Look look = lookForStyle(style_);
    layer()->setCornerRadius(look.cornerRadius);
    fixedHeight_ = look.height;
    if (look.fontSize > 0) titleLabel()->setFont(UIFont::systemFontOfSize(look.fontSize));
    if (look.title) {
        setTitleColor(look.title, UIControlStateNormal);
        // Same colour as normal, so a press shows in the background and not in the title.
        setTitleColor(look.title, UIControlStateHighlighted);
    }
    // A 1 by 1 image is enough, because a solid colour can be stretched to the button's size
    // without visible change.
    if (look.normal) setBackgroundImage(imageWithColor(look.normal, CGSizeMake(1, 1)), UIControlStateNormal);
    if (look.highlighted)
        setBackgroundImage(imageWithColor(look.highlighted, CGSizeMake(1, 1)), UIControlStateHighlighted);
    layer()->setBorderWidth(look.borderWidth);
    layer()->setBorderColor(look.border);
}

void ZBButton::highlightBorder() {
    if (style_ != 7) return;
    layer()->setBorderWidth(1);
    layer()->setBorderColor(ZBPalette::textLight());
}

void ZBButton::unhighlightBorder() {
    if (style_ != 7) return;
    layer()->setBorderWidth(1);
    layer()->setBorderColor(ZBPalette::brandRed());
}

// The single place where the height is enforced; setSize and setHeight come through here too. With
// style 1, a frame of 200 by 60 becomes 200 by 44.
void ZBButton::setFrame(const CGRect& frame) {
    UIButton::setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, fixedHeight_));
}

void ZBButton::setSize(CGSize size) {
    CGRect frame = this->frame();
    setFrame(CGRectMake(frame.origin.x, frame.origin.y, size.width, fixedHeight_));
}

// Ignores its argument and lays the current frame out again with fixedHeight_, so after
// setFixedHeight any call here brings the new height into effect.
void ZBButton::setHeight(CGFloat) {
    CGRect frame = this->frame();
    setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, fixedHeight_));
}
