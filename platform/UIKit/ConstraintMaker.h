#pragma once
// The constraint builder every screen lays out with:
//     label->makeConstraints([&](ConstraintMaker& make) {
//         make.left().equalTo(icon, Attribute::Right).offset(10);
//         make.centerY().equalTo(icon);
//         make.right().lessThanOrEqualTo(panel).offset(-15);
//         make.width().height().equalTo(40);
//         make.edges().equalTo(superview).insets(UIEdgeInsetsMake(8, 8, 8, 8));
//         make.height().equalTo(other).multipliedBy(0.5).priority(750);
//     });
// A bare number on a position attribute is relative to the superview (left = superview.left + n);
// on width or height it is a constant. makeConstraints adds; updateConstraints changes the constant of
// a matching constraint (same attributes, relation, other item, multiplier and priority) or adds;
// remakeConstraints drops the view's builder-made constraints first. Offsets on right and bottom are
// added as written (so insets are negated there for you, offsets are not).
//
// Threading: main thread only.
#include <deque>
#include <memory>
#include <vector>

#include "CGGeometry.h"
#include "LayoutConstraint.h"

class UIView;

class ConstraintDescription {
public:
    // Add more attributes before the relation: make.width().height().equalTo(40).
    ConstraintDescription& left() { return attribute(Attribute::Left); }
    ConstraintDescription& right() { return attribute(Attribute::Right); }
    ConstraintDescription& top() { return attribute(Attribute::Top); }
    ConstraintDescription& bottom() { return attribute(Attribute::Bottom); }
    ConstraintDescription& leading() { return attribute(Attribute::Leading); }
    ConstraintDescription& trailing() { return attribute(Attribute::Trailing); }
    ConstraintDescription& width() { return attribute(Attribute::Width); }
    ConstraintDescription& height() { return attribute(Attribute::Height); }
    ConstraintDescription& centerX() { return attribute(Attribute::CenterX); }
    ConstraintDescription& centerY() { return attribute(Attribute::CenterY); }

    // The other side: a view (the same attribute, or the one given), or constants.
    ConstraintDescription& equalTo(const std::shared_ptr<UIView>& view,
                                   Attribute attribute = Attribute::NotAnAttribute);
    ConstraintDescription& equalTo(CGFloat value);
    ConstraintDescription& equalTo(CGSize size);
    ConstraintDescription& equalTo(CGPoint point);
    ConstraintDescription& equalTo(UIEdgeInsets insets);
    ConstraintDescription& lessThanOrEqualTo(const std::shared_ptr<UIView>& view,
                                             Attribute attribute = Attribute::NotAnAttribute);
    ConstraintDescription& lessThanOrEqualTo(CGFloat value);
    ConstraintDescription& greaterThanOrEqualTo(const std::shared_ptr<UIView>& view,
                                                Attribute attribute = Attribute::NotAnAttribute);
    ConstraintDescription& greaterThanOrEqualTo(CGFloat value);

    ConstraintDescription& offset(CGFloat value);
    ConstraintDescription& insets(UIEdgeInsets insets);
    ConstraintDescription& inset(CGFloat value);
    ConstraintDescription& sizeOffset(CGSize offset);
    ConstraintDescription& centerOffset(CGPoint offset);
    ConstraintDescription& multipliedBy(CGFloat multiplier);
    ConstraintDescription& dividedBy(CGFloat divider);
    ConstraintDescription& priority(float priority);
    ConstraintDescription& priorityLow() { return priority(UILayoutPriorityDefaultLow); }
    ConstraintDescription& priorityMedium() { return priority(500); }
    ConstraintDescription& priorityHigh() { return priority(UILayoutPriorityDefaultHigh); }
    ConstraintDescription& priorityRequired() { return priority(UILayoutPriorityRequired); }

private:
    friend class ConstraintMaker;
    enum class Target { None, View, Value, Size, Point, Insets };
    ConstraintDescription& attribute(Attribute a);
    ConstraintDescription& relate(Relation relation, Target target);

    std::vector<Attribute> attributes_;
    Relation relation_ = Relation::Equal;
    Target target_ = Target::None;
    std::shared_ptr<UIView> view_;
    Attribute viewAttribute_ = Attribute::NotAnAttribute;
    CGFloat value_ = 0;
    CGSize size_;
    CGPoint point_;
    UIEdgeInsets targetInsets_;
    CGFloat offset_ = 0;
    UIEdgeInsets insets_;
    CGSize sizeOffset_;
    CGPoint centerOffset_;
    CGFloat multiplier_ = 1;
    float priority_ = UILayoutPriorityRequired;
};

class ConstraintMaker {
public:
    enum class Mode { Make, Update, Remake };
    ConstraintMaker(UIView& view, Mode mode) : view_(view), mode_(mode) {}

    ConstraintDescription& left() { return add({Attribute::Left}); }
    ConstraintDescription& right() { return add({Attribute::Right}); }
    ConstraintDescription& top() { return add({Attribute::Top}); }
    ConstraintDescription& bottom() { return add({Attribute::Bottom}); }
    ConstraintDescription& leading() { return add({Attribute::Leading}); }
    ConstraintDescription& trailing() { return add({Attribute::Trailing}); }
    ConstraintDescription& width() { return add({Attribute::Width}); }
    ConstraintDescription& height() { return add({Attribute::Height}); }
    ConstraintDescription& centerX() { return add({Attribute::CenterX}); }
    ConstraintDescription& centerY() { return add({Attribute::CenterY}); }
    ConstraintDescription& edges() {
        return add({Attribute::Top, Attribute::Left, Attribute::Bottom, Attribute::Right});
    }
    ConstraintDescription& size() { return add({Attribute::Width, Attribute::Height}); }
    ConstraintDescription& center() { return add({Attribute::CenterX, Attribute::CenterY}); }

    // Turns the descriptions into constraints on the view (called by UIView after the block).
    void install();

private:
    ConstraintDescription& add(std::vector<Attribute> attributes);
    UIView& view_;
    Mode mode_;
    std::deque<ConstraintDescription> descriptions_;
};

// Lays the views out in a row (Horizontal) or column (Vertical) inside their common superview: the
// first `leadSpacing` from the start, `fixedSpacing` between neighbours, the last `tailSpacing` from
// the end, all the same length. Fewer than two views is logged and ignored.
void distributeViewsAlongAxis(const std::vector<std::shared_ptr<UIView>>& views, UILayoutConstraintAxis axis,
                              CGFloat fixedSpacing, CGFloat leadSpacing, CGFloat tailSpacing);
// The same with a fixed length per view and equal gaps.
void distributeViewsAlongAxisWithFixedItemLength(const std::vector<std::shared_ptr<UIView>>& views,
                                                 UILayoutConstraintAxis axis, CGFloat itemLength,
                                                 CGFloat leadSpacing, CGFloat tailSpacing);
