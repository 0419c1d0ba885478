/*
 * Holds one constraint's terms and reports later edits to the layout engine through the first
 * item. The setters store the new value before reporting it. Once the first item is gone, edits
 * are still stored but reach nobody.
 */
#include "LayoutConstraint.h"

#include <cmath>

#include "LayoutEngine.h"
#include "UIApplication.h"
#include "UIView.h"

namespace {
// Tells the layout engine, through the first item (the engine indexes constraints by it).
void noteChanged(const LayoutConstraint& constraint) {
    if (auto v = constraint.firstItem())
        UIApplication::sharedApplication().layoutEngine().noteChange(*v, LayoutEngine::ConstraintsChanged);
}
}  // namespace

// NaN becomes multiplier 1 or constant 0. hasSecondItem_ records whether a second item was given,
// since an expired weak pointer looks the same as one never set.
LayoutConstraint::LayoutConstraint(const std::shared_ptr<UIView>& firstItem, Attribute firstAttribute,
                                   Relation relation, const std::shared_ptr<UIView>& secondItem,
                                   Attribute secondAttribute, CGFloat multiplier, CGFloat constant,
                                   float priority)
    : firstItem_(firstItem),
      firstAttribute_(firstAttribute),
      relation_(relation),
      secondItem_(secondItem),
      hasSecondItem_(secondItem != nullptr),
      secondAttribute_(secondItem ? secondAttribute : Attribute::NotAnAttribute),
      multiplier_(std::isnan(multiplier) ? 1 : multiplier),
      constant_(std::isnan(constant) ? 0 : constant),
      priority_(priority) {}

void LayoutConstraint::setConstant(CGFloat constant) {
    // NaN leaves the old constant in place, and an unchanged value triggers no layout.
    if (std::isnan(constant) || constant == constant_) return;
    constant_ = constant;
    noteChanged(*this);
    if (auto v = firstItem()) v->setNeedsLayout();
}

void LayoutConstraint::setPriority(float priority) {
    priority_ = priority;
    noteChanged(*this);
}

void LayoutConstraint::setActive(bool active) {
    // Repeating the current state reports nothing; constraints start out active.
    if (active_ == active) return;
    active_ = active;
    noteChanged(*this);
    if (auto v = firstItem()) v->setNeedsLayout();
}
