/*
 * Keeps the one first responder in a file-level weak pointer and passes unhandled touches up the
 * chain. Taking over focus first makes the current holder resign, and both steps report to the
 * application's overlay focus. A responder must be owned by a shared_ptr to become first, because
 * the record comes from weak_from_this.
 */
#include "UIResponder.h"

#include "OverlayFocus.h"
#include "UIApplication.h"

namespace {
std::weak_ptr<UIResponder> firstResponder;
}

UIResponder::~UIResponder() = default;

bool UIResponder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto previous = firstResponder.lock();
    // The holder resigns before the record changes; if it refuses, the request fails and it keeps
    // its place.
    if (previous && !previous->resignFirstResponder()) return false;
    firstResponder = weak_from_this();
    UIApplication::sharedApplication().overlayFocus().firstResponderChanged(previous, firstResponder.lock());
    return true;
}

bool UIResponder::resignFirstResponder() {
    if (!canResignFirstResponder()) return false;
    // A responder that is not first still answers true, without touching the record or reporting
    // anything.
    if (isFirstResponder()) {
        firstResponder.reset();
        UIApplication::sharedApplication().overlayFocus().firstResponderResigned(weak_from_this().lock());
    }
    return true;
}

bool UIResponder::isFirstResponder() const {
    // A destroyed responder locks to null, so it no longer counts as first.
    auto current = firstResponder.lock();
    return current && current.get() == this;
}

std::shared_ptr<UIResponder> UIResponder::currentFirstResponder() {
    return firstResponder.lock();
}

void UIResponder::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    // A touch that reaches a responder with no next one is dropped.
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
void UIResponder::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (auto next = nextResponder()) next->touchesMoved(touches, event);
}
void UIResponder::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}
void UIResponder::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}
