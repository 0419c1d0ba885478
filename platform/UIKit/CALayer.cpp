/*
 * Keeps a layer's geometry, look and place in the tree, and counts changes so that a front end can
 * tell when to redraw. Setters store a value, some after forcing it into range, and then raise one
 * counter shared by every layer in the process. A parent owns its sublayers through shared
 * pointers, while the pointer back up is raw, so insertion, removal and destruction must keep both
 * sides in step. The insert variants work out an index and leave the linking to `insertSublayer`.
 */
#include "CALayer.h"

#include <algorithm>
#include <cmath>

#include "Log.h"

namespace {
// Atomic, because layers may be changed off the main thread while another thread reads the count.
std::atomic<std::uint64_t> generation{1};
}

std::uint64_t CALayer::displayGeneration() {
    return generation.load();
}
void CALayer::markDisplayChanged() {
    generation.fetch_add(1);
}
void CALayer::setNeedsDisplay() {
    markDisplayChanged();
}

// A sublayer with another owner outlives this layer; without the reset its raw pointer would
// dangle and the upward walk in `insertSublayer` would follow it.
CALayer::~CALayer() {
    for (auto& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
}

void CALayer::setBounds(const CGRect& bounds) {
    if (bounds_ == bounds) return;
    bounds_ = bounds;
    markDisplayChanged();
}
void CALayer::setPosition(const CGPoint& position) {
    if (position_ == position) return;
    position_ = position;
    markDisplayChanged();
}
// Only the size of the bounds counts here: moving the bounds' origin scrolls the content and
// leaves the frame where it is.
CGRect CALayer::frame() const {
    CGRect local{{-bounds_.size.width / 2, -bounds_.size.height / 2}, bounds_.size};
    CGRect r =
        CGAffineTransformIsIdentity(transform_) ? local : CGRectApplyAffineTransform(local, transform_);
    return CGRectOffset(r, position_.x, position_.y);
}
// Works backwards from `frame()` to bounds and position. With a transform that scales by 2, the
// frame {0, 0, 100, 50} gives bounds of 50 by 25 and the position (50, 25). An unchanged frame
// raises no redraw, since both setters compare first.
void CALayer::setFrame(const CGRect& frame) {
    CGRect f = CGRectStandardize(frame);
    if (std::isnan(f.origin.x) || std::isnan(f.origin.y) || std::isnan(f.size.width) ||
        std::isnan(f.size.height)) {
        QLOG_WARN("a layer frame with NaN was ignored");
        return;
    }
    CGSize size = f.size;
    if (!CGAffineTransformIsIdentity(transform_)) {
        // Keep the transform: the frame's size is the transformed size when the transform only scales
        // or flips; otherwise keep the current bounds size (the platform leaves this undefined).
        if (transform_.b == 0 && transform_.c == 0 && transform_.a != 0 && transform_.d != 0)
            size = {f.size.width / std::fabs(transform_.a), f.size.height / std::fabs(transform_.d)};
        else
            size = bounds_.size;
    }
    setBounds({bounds_.origin, size});
    setPosition({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
}
void CALayer::setAffineTransform(const CGAffineTransform& transform) {
    transform_ = transform;
    markDisplayChanged();
}

void CALayer::setHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    markDisplayChanged();
}
void CALayer::setOpacity(float opacity) {
    // NaN is tested first because clamping would let it through.
    opacity_ = std::isnan(opacity) ? 1.0f : std::clamp(opacity, 0.0f, 1.0f);
    markDisplayChanged();
}
void CALayer::setBackgroundColor(std::shared_ptr<UIColor> color) {
    backgroundColor_ = std::move(color);
    markDisplayChanged();
}
void CALayer::setCornerRadius(CGFloat radius) {
    // With 0.0 as the first argument, `std::max` turns NaN into 0 as well as negative values.
    cornerRadius_ = std::max(0.0, radius);
    markDisplayChanged();
}
void CALayer::setBorderWidth(CGFloat width) {
    borderWidth_ = std::max(0.0, width);
    markDisplayChanged();
}
void CALayer::setBorderColor(std::shared_ptr<UIColor> color) {
    borderColor_ = std::move(color);
    markDisplayChanged();
}
void CALayer::setMasksToBounds(bool masks) {
    masksToBounds_ = masks;
    markDisplayChanged();
}
void CALayer::setShadowColor(std::shared_ptr<UIColor> color) {
    shadowColor_ = std::move(color);
    markDisplayChanged();
}
void CALayer::setShadowOpacity(float opacity) {
    shadowOpacity_ = std::clamp(opacity, 0.0f, 1.0f);
    markDisplayChanged();
}
void CALayer::setShadowOffset(CGSize offset) {
    shadowOffset_ = offset;
    markDisplayChanged();
}
void CALayer::setShadowRadius(CGFloat radius) {
    shadowRadius_ = std::max(0.0, radius);
    markDisplayChanged();
}
void CALayer::setShadowPath(CGPathRef path) {
    shadowPath_ = std::move(path);
    markDisplayChanged();
}
// The mask is held apart from the tree: it is not entered in `sublayers_` and its `superlayer_` is
// left alone.
void CALayer::setMask(std::shared_ptr<CALayer> mask) {
    mask_ = std::move(mask);
    markDisplayChanged();
}
void CALayer::setContents(CGImageRef contents) {
    contents_ = std::move(contents);
    markDisplayChanged();
}

// Answers the number of sublayers when the layer is not among them, so callers must check before
// erasing at that index.
std::size_t CALayer::indexOfSublayer(const CALayer* layer) const {
    for (std::size_t i = 0; i < sublayers_.size(); ++i)
        if (sublayers_[i].get() == layer) return i;
    return sublayers_.size();
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) {
    insertSublayer(layer, sublayers_.size());
}

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    // Walks up through the ancestors: linking one of them below this layer would close a loop of
    // owners that never frees itself and that tree walks never leave.
    for (CALayer* a = this; a; a = a->superlayer_)
        if (a == layer.get()) {
            QLOG_WARN("a layer cannot be added below itself; ignored");
            return;
        }
    auto keep = layer;  // removing from the old parent may drop the last owner
    if (layer->superlayer_ == this) {
        std::size_t old = indexOfSublayer(layer.get());
        sublayers_.erase(sublayers_.begin() + static_cast<long>(old));
        // Erasing shifts later siblings down by one. Moving A to index 2 in [A, B, C] leaves [B,
        // C], so A goes in at 1: [B, A, C].
        if (old < index) --index;
    } else {
        layer->removeFromSuperlayer();
    }
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<long>(index), keep);
    keep->superlayer_ = this;
    markDisplayChanged();
}

void CALayer::insertSublayerBelow(const std::shared_ptr<CALayer>& layer,
                                  const std::shared_ptr<CALayer>& sibling) {
    // A missing sibling, or one under another parent, sends the layer to the very back.
    std::size_t index = sibling && sibling->superlayer_ == this ? indexOfSublayer(sibling.get()) : 0;
    if (layer && layer->superlayer_ == this && indexOfSublayer(layer.get()) < index) --index;
    if (layer && layer->superlayer_ == this) {
        auto keep = layer;
        // Removed here with the index already lowered, so that `insertSublayer` sees a layer
        // without a parent and does not lower it a second time.
        layer->removeFromSuperlayer();
        insertSublayer(keep, index);
        return;
    }
    insertSublayer(layer, index);
}

void CALayer::insertSublayerAbove(const std::shared_ptr<CALayer>& layer,
                                  const std::shared_ptr<CALayer>& sibling) {
    if (!sibling || sibling->superlayer_ != this) return addSublayer(layer);
    auto keep = layer;
    if (layer && layer->superlayer_ == this) layer->removeFromSuperlayer();
    // The sibling is looked up after the removal, so its index needs no correction.
    insertSublayer(keep, indexOfSublayer(sibling.get()) + 1);
}

void CALayer::removeFromSuperlayer() {
    CALayer* parent = superlayer_;
    if (!parent) return;
    std::size_t index = parent->indexOfSublayer(this);
    // Cleared before the erase, because this object may be gone once `keep` ends with the block
    // below; after that only a static call is made.
    superlayer_ = nullptr;
    if (index < parent->sublayers_.size()) {
        auto keep = parent->sublayers_[index];  // this layer may be destroyed when the vector lets go
        parent->sublayers_.erase(parent->sublayers_.begin() + static_cast<long>(index));
    }
    markDisplayChanged();
}
