#pragma once
// One layout constraint: firstItem.firstAttribute (=, <=, >=) multiplier * secondItem.secondAttribute
// + constant, at a priority from 1 to 1000 (1000: required). Without a second item the right side is
// just the constant. Constraints are normally made with the builder (ConstraintMaker.h) and belong to
// their first item; the items are held weakly.
//
// Threading: main thread only.
#include <memory>

#include "CGGeometry.h"

class UIView;

enum class Attribute {
    NotAnAttribute,
    Left,
    Right,
    Top,
    Bottom,
    Leading,
    Trailing,
    Width,
    Height,
    CenterX,
    CenterY
};

enum class Relation { Equal, LessThanOrEqual, GreaterThanOrEqual };

enum class UILayoutConstraintAxis { Horizontal = 0, Vertical = 1 };

inline constexpr float UILayoutPriorityRequired = 1000;
inline constexpr float UILayoutPriorityDefaultHigh = 750;
inline constexpr float UILayoutPriorityDefaultLow = 250;
inline constexpr float UILayoutPriorityFittingSizeLevel = 50;

class LayoutConstraint {
public:
    LayoutConstraint(const std::shared_ptr<UIView>& firstItem, Attribute firstAttribute, Relation relation,
                     const std::shared_ptr<UIView>& secondItem, Attribute secondAttribute, CGFloat multiplier,
                     CGFloat constant, float priority = UILayoutPriorityRequired);

    std::shared_ptr<UIView> firstItem() const { return firstItem_.lock(); }
    Attribute firstAttribute() const { return firstAttribute_; }
    Relation relation() const { return relation_; }
    std::shared_ptr<UIView> secondItem() const { return secondItem_.lock(); }
    bool hasSecondItem() const { return hasSecondItem_; }
    Attribute secondAttribute() const { return secondAttribute_; }
    CGFloat multiplier() const { return multiplier_; }
    CGFloat constant() const { return constant_; }
    void setConstant(CGFloat constant);
    float priority() const { return priority_; }
    void setPriority(float priority);
    bool isActive() const { return active_; }
    void setActive(bool active);

private:
    std::weak_ptr<UIView> firstItem_;
    Attribute firstAttribute_;
    Relation relation_;
    std::weak_ptr<UIView> secondItem_;
    bool hasSecondItem_;
    Attribute secondAttribute_;
    CGFloat multiplier_;
    CGFloat constant_;
    float priority_;
    bool active_ = true;
};
