#pragma once
// A responder as its own class, for the blocks it hands out: `weakSelfOf(this)` for a block that must not
// keep the screen or view alive (the usual weak self), `sharedSelfOf(this)` for one that must.
//
//     auto weakSelf = weakSelfOf(this);
//     button->addTarget([weakSelf](UIControl&) { if (auto self = weakSelf.lock()) self->save(); }, …);
//
// Threading: main thread only, like the responder.
#include <memory>

#include "UIResponder.h"

template <class T>
std::shared_ptr<T> sharedSelfOf(T* self) {
    return std::static_pointer_cast<T>(static_cast<UIResponder*>(self)->shared_from_this());
}

template <class T>
std::weak_ptr<T> weakSelfOf(T* self) {
    return sharedSelfOf(self);
}
