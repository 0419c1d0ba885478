/*
 * Turns touches into control events and runs the actions registered for them. A touch that begins
 * on an enabled control starts tracking; moves, the end or a cancel are then handled only while
 * tracking lasts, and each updates the highlight before sending its events. Actions live in one
 * list of event masks with ids, which lets sending cope with a list that changes while actions
 * run. The flag setters call stateDidChange only on a real change.
 */
#include "UIControl.h"

#include <algorithm>

#include "UITouch.h"

void UIControl::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Cleared directly instead of through setHighlighted, so that stateDidChange runs once, after
    // both flags are final.
    if (!enabled) highlighted_ = false;
    stateDidChange();
}

void UIControl::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

UIControlState UIControl::state() const {
    UIControlState s = UIControlStateNormal;
    if (highlighted_) s |= UIControlStateHighlighted;
    if (!enabled_) s |= UIControlStateDisabled;
    if (selected_) s |= UIControlStateSelected;
    return s;
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) {
    horizontalAlignment_ = a;
    setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment a) {
    verticalAlignment_ = a;
    setNeedsLayout();
}

void UIControl::addTarget(Action action, UIControlEvents events, const void* owner) {
    // Empty callables are refused here because sending calls them unchecked.
    if (!action || events == 0) return;
    targets_.push_back({std::move(action), events, owner, nextTargetId_++});
}

void UIControl::removeTarget(const void* owner, UIControlEvents events) {
    for (auto& target : targets_) {
        // Only the given bits are cleared: an action for touch down and touch up inside (1 | 64 =
        // 65) stays registered with 1 after 64 is removed. Actions left with no events are erased
        // below.
        if (owner == nullptr || target.owner == owner) target.events &= ~events;
    }
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

UIControlEvents UIControl::allControlEvents() const {
    UIControlEvents all = 0;
    for (const auto& target : targets_) all |= target.events;
    return all;
}

void UIControl::sendActionsForControlEvents(UIControlEvents events) {
    // Copy first: an action may add or remove targets, or release the control.
    auto keepAlive = shared_from_this();
    // Ids identify the actions across the run, since positions in targets_ shift when one is
    // erased.
    std::vector<std::pair<std::uint64_t, Action>> toRun;
    for (const auto& target : targets_) {
        if (target.events & events) toRun.emplace_back(target.id, target.action);
    }
    for (auto& [id, action] : toRun) {
        // Skip actions removed by an earlier one.
        bool stillThere = std::any_of(targets_.begin(), targets_.end(), [id = id, events](const Target& t) {
            // The mask is tested again because an earlier action may have removed just these
            // events from the target.
            return t.id == id && (t.events & events);
        });
        if (stillThere) action(*this);
    }
}

bool UIControl::isInsideForTracking(const CGPoint& point) const {
    // Negative insets enlarge the rectangle: a control 100 wide with origin 0 accepts x from -70
    // to about 170.
    return CGRectContainsPoint(CGRectInset(bounds(), -kTouchSlop, -kTouchSlop), point);
}

void UIControl::touchesBegan(const UITouchSet& touches, UIEvent*) {
    if (!enabled_ || touches.empty()) return;
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    CGPoint p = touches.front()->locationInView(self);
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    beginTracking(p);
    UIControlEvents events = UIControlEventTouchDown;
    // A repeat is sent together with touch down in one mask, so an action registered for both runs
    // once.
    if (touches.front()->tapCount() > 1) events |= UIControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void UIControl::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (!tracking_ || touches.empty()) return;
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    bool inside = isInsideForTracking(touches.front()->locationInView(self));
    UIControlEvents events = inside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    // Enter and exit compare with the previous position, so touchInside_ must be updated after
    // these two tests.
    if (inside && !touchInside_) events |= UIControlEventTouchDragEnter;
    if (!inside && touchInside_) events |= UIControlEventTouchDragExit;
    touchInside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(events);
}

void UIControl::touchesEnded(const UITouchSet& touches, UIEvent*) {
    if (!tracking_ || touches.empty()) return;
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    CGPoint p = touches.front()->locationInView(self);
    bool inside = isInsideForTracking(p);
    // Tracking ends before the hook and the actions run, so both see isTracking() as false.
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    endTracking(p, inside);
    sendActionsForControlEvents(inside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
}

void UIControl::touchesCancelled(const UITouchSet&, UIEvent*) {
    // A cancel without a tracked touch, such as one on a disabled control, sends nothing.
    if (!tracking_) return;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchCancel);
}
