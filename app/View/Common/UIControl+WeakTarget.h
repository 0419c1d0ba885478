#pragma once
// A control's target that holds its owner weakly: the action runs with the owner while it lives and does
// nothing once it has gone, so a screen's buttons never keep the screen alive.
//
//     addWeakTarget(button, weakSelfOf(this), &ZBLoginViewController::loginAction);
//
// Threading: main thread only, like the control.
#include <functional>
#include <memory>

#include "UIControl.h"

// `action` is a member function of the owner taking no arguments, or a callable taking `Owner&`.
template <class Owner, class Action>
void addWeakTarget(const std::shared_ptr<UIControl>& control, std::weak_ptr<Owner> owner, Action action,
                   UIControlEvents events = UIControlEventTouchUpInside) {
    control->addTarget(
        [owner = std::move(owner), action](UIControl&) {
            if (auto strong = owner.lock()) std::invoke(action, *strong);
        },
        events);
}
