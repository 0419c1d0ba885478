#include "UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "Dispatch.h"
#include "UITouch.h"

namespace {
constexpr double kScrollAnimationDuration = 0.3;
}

UIScrollView::UIScrollView(const CGRect& frame) : UIView(frame) {
    setClipsToBounds(true);
}

void UIScrollView::setBounds(const CGRect& bounds) {
    const CGPoint old = this->bounds().origin;
    UIView::setBounds(bounds);
    contentOffsetDidChange();
    if (!(old == bounds.origin)) notifyDidScroll();
}

void UIScrollView::notifyDidScroll() {
    if (inDidScroll_) return;  // a delegate that sets the offset in didScroll must not recurse for ever
    inDidScroll_ = true;
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
    notifyListeners(UIScrollViewEvent::DidScroll);
    inDidScroll_ = false;
}

long UIScrollView::addScrollListener(ScrollListener listener) {
    const long token = nextListenerToken_++;
    listeners_.emplace_back(token, std::move(listener));
    return token;
}

void UIScrollView::removeScrollListener(long token) {
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

void UIScrollView::notifyListeners(UIScrollViewEvent event) {
    auto keepAlive = weakSelf().lock();
    // A listener may add or remove listeners: call the ones registered now.
    const auto listeners = listeners_;
    for (const auto& [token, listener] : listeners) listener(*this, event);
}

void UIScrollView::setContentSize(const CGSize& size) {
    const bool changed = !(contentSize_ == size);
    contentSize_ = size;
    // Content that shrank under the offset (a reload with fewer rows) would leave blank space until the
    // next drag: the view moves back within it, as the platform does at layout. A drag, a settling or a
    // zoom under way is left alone; it settles within the content when it ends.
    if (changed && !isMovingByItself() && !(clampedOffset(contentOffset()) == contentOffset()))
        settleWithinContent();
    else
        contentOffsetDidChange();
    if (changed) notifyListeners(UIScrollViewEvent::DidChangeContentSize);
}

bool UIScrollView::isMovingByItself() const {
    return touchDragging_ || dragging_ || decelerating_ || zooming_;
}

void UIScrollView::settleWithinContent() {
    const CGPoint within = clampedOffset(contentOffset());
    if (within == contentOffset()) return;
    setContentOffset(within);
    // A finger resting on the view (not yet a drag) drags on from where the content now stands.
    offsetAtTouchStart_ = within;
}

void UIScrollView::setContentOffset(const CGPoint& offset, bool animated) {
    CGRect b = bounds();
    b.origin = offset;
    setBounds(b);
    if (animated) {
        std::weak_ptr<UIView> weak = weakSelf();
        DispatchQueue::main()->after(kScrollAnimationDuration, [weak] {
            auto view = std::static_pointer_cast<UIScrollView>(weak.lock());
            if (!view) return;
            if (auto d = view->delegate()) d->scrollViewDidEndScrollingAnimation(*view);
        });
    }
}

void UIScrollView::setContentInset(const UIEdgeInsets& insets) {
    // A view resting at its top-left edge stays there: the content starts below and beside the new inset.
    const CGPoint oldMinimum = minimumContentOffset();
    const bool atRest = contentOffset() == oldMinimum;
    contentInset_ = insets;
    if (atRest && !(oldMinimum == minimumContentOffset())) {
        setContentOffset(minimumContentOffset(), false);
        return;
    }
    contentOffsetDidChange();
}

CGPoint UIScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

CGPoint UIScrollView::maximumContentOffset() const {
    const CGRect b = bounds();
    CGPoint min = minimumContentOffset();
    return {std::max(min.x, contentSize_.width + contentInset_.right - b.size.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - b.size.height)};
}

CGPoint UIScrollView::clampedOffset(const CGPoint& offset) const {
    CGPoint min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

CGPoint UIScrollView::pagedOffset(const CGPoint& offset) const {
    const CGSize page = bounds().size;
    CGPoint p = offset;
    if (page.width > 0) p.x = std::round(offset.x / page.width) * page.width;
    if (page.height > 0) p.y = std::round(offset.y / page.height) * page.height;
    return clampedOffset(p);
}

void UIScrollView::scrollRectToVisible(const CGRect& rect, bool animated) {
    const CGRect b = bounds();
    CGPoint offset = b.origin;
    if (rect.origin.x < offset.x)
        offset.x = rect.origin.x;
    else if (CGRectGetMaxX(rect) > offset.x + b.size.width)
        offset.x = std::min(rect.origin.x, CGRectGetMaxX(rect) - b.size.width);
    if (rect.origin.y < offset.y)
        offset.y = rect.origin.y;
    else if (CGRectGetMaxY(rect) > offset.y + b.size.height)
        offset.y = std::min(rect.origin.y, CGRectGetMaxY(rect) - b.size.height);
    offset = clampedOffset(offset);
    if (!(offset == b.origin)) setContentOffset(offset, animated);
}

void UIScrollView::dragBy(const CGPoint& distance) {
    if (!scrollEnabled_) return;
    auto keepAlive = shared_from_this();
    dragging_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
    notifyListeners(UIScrollViewEvent::WillBeginDragging);
    CGPoint target = {contentOffset().x + distance.x, contentOffset().y + distance.y};
    // Without content to scroll along an axis (and no bounce asked for), that axis stays.
    const CGSize size = bounds().size;
    if (contentSize_.width <= size.width && !alwaysBounceHorizontal_) target.x = contentOffset().x;
    if (contentSize_.height <= size.height && !alwaysBounceVertical_) target.y = contentOffset().y;
    setContentOffset(clampedOffset(target));
    endDrag();
}

void UIScrollView::endDrag() {
    dragging_ = false;
    CGPoint settled = pagingEnabled_ ? pagedOffset(contentOffset()) : clampedOffset(contentOffset());
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, true);
    notifyListeners(UIScrollViewEvent::DidEndDragging);
    decelerating_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    setContentOffset(settled);
    // The content may have shrunk under the calls above (a reload): what is left holds the offset.
    settleWithinContent();
    decelerating_ = false;
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

void UIScrollView::setZoomScale(CGFloat scale, bool animated) {
    auto d = delegate();
    std::shared_ptr<UIView> view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view) return;
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    const CGRect unscaled = view->bounds();
    zoomScale_ = scale;
    view->setTransform(CGAffineTransformMakeScale(scale, scale));
    const CGSize scaled{unscaled.size.width * scale, unscaled.size.height * scale};
    view->setCenter({scaled.width / 2, scaled.height / 2});
    setContentSize(scaled);
    setContentOffset(clampedOffset(contentOffset()));
    d->scrollViewDidZoom(*this);
    if (animated) {
        std::weak_ptr<UIView> weak = weakSelf();
        DispatchQueue::main()->after(kScrollAnimationDuration, [weak, view, scale] {
            auto self = std::static_pointer_cast<UIScrollView>(weak.lock());
            if (!self) return;
            if (auto d = self->delegate()) d->scrollViewDidEndZooming(*self, view, scale);
        });
    }
}

void UIScrollView::pinchBy(CGFloat scale) {
    zooming_ = true;
    setZoomScale(zoomScale_ * scale, false);
    zooming_ = false;
    auto d = delegate();
    if (auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr)
        d->scrollViewDidEndZooming(*this, view, zoomScale_);
}

bool UIScrollView::canScrollHorizontally() const {
    return scrollEnabled_ && (contentSize_.width > bounds().size.width || alwaysBounceHorizontal_);
}

bool UIScrollView::canScrollVertically() const {
    return scrollEnabled_ && (contentSize_.height > bounds().size.height || alwaysBounceVertical_);
}

void UIScrollView::touchesBegan(const UITouchSet& touches, UIEvent*) {
    handedTo_.reset();
    handedOff_ = false;
    touchDragging_ = false;
    tracking_ = false;
    // Tracked with scrolling off too: such a view (a table laid out whole inside a page) hands the drag on.
    if (touches.empty()) return;
    touchStart_ = touches.front()->locationInView(nullptr);
    offsetAtTouchStart_ = contentOffset();
    tracking_ = true;
}

void UIScrollView::adoptTouchDrag(const CGPoint& start) {
    handedTo_.reset();
    handedOff_ = false;
    touchDragging_ = false;
    touchStart_ = start;
    offsetAtTouchStart_ = contentOffset();
    tracking_ = true;
}

void UIScrollView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (handedOff_) {
        if (auto taker = handedTo_.lock()) taker->touchesMoved(touches, event);
        return;
    }
    if (touches.empty() || !tracking_) return;
    CGPoint p = touches.front()->locationInView(nullptr);
    CGPoint moved{touchStart_.x - p.x, touchStart_.y - p.y};
    if (!touchDragging_) {
        if (std::hypot(moved.x, moved.y) < 10) return;  // a tap wobbles; a drag travels
        // The direction lock: the first movement decides which of the nested scroll views moves.
        const CGFloat across = std::fabs(moved.x), down = std::fabs(moved.y);
        const bool horizontal = across >= down * kDirectionLockRatio;
        const bool vertical = down >= across * kDirectionLockRatio;
        auto canTake = [&](const UIScrollView& scroll) {
            if (horizontal) return scroll.canScrollHorizontally();
            if (vertical) return scroll.canScrollVertically();
            return scroll.canScrollHorizontally() || scroll.canScrollVertically();
        };
        if (!canTake(*this)) {
            for (UIView* v = superviewPointer(); v; v = v->superviewPointer()) {
                auto* outer = dynamic_cast<UIScrollView*>(v);
                if (!outer || !canTake(*outer)) continue;
                auto taker = std::static_pointer_cast<UIScrollView>(outer->shared());
                handedTo_ = taker;
                handedOff_ = true;
                tracking_ = false;
                taker->adoptTouchDrag(touchStart_);
                taker->touchesMoved(touches, event);
                return;
            }
            if (!scrollEnabled_) {
                tracking_ = false;
                return;
            }
        }
        touchDragging_ = true;
        dragging_ = true;
        if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
        notifyListeners(UIScrollViewEvent::WillBeginDragging);
    }
    CGPoint target{offsetAtTouchStart_.x + moved.x, offsetAtTouchStart_.y + moved.y};
    if (!canScrollHorizontally()) target.x = offsetAtTouchStart_.x;
    if (!canScrollVertically()) target.y = offsetAtTouchStart_.y;
    setContentOffset(bounces_ ? target : clampedOffset(target));
}

void UIScrollView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    tracking_ = false;
    if (handedOff_) {
        // Still reads as dragged until the next touch, so the inner view takes no tap from this one.
        if (auto taker = handedTo_.lock()) taker->touchesEnded(touches, event);
        handedTo_.reset();
        return;
    }
    if (!touchDragging_) return;
    touchDragging_ = false;
    endDrag();
}

void UIScrollView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    // The drag ends as after a lift, but not through a subclass's end: a cancelled touch chooses no row.
    UIScrollView::touchesEnded(touches, event);
}

std::vector<std::pair<std::string, std::string>> UIScrollView::inspectionAttributes() const {
    return {{"contentOffset", NSStringFromCGPoint(contentOffset())},
            {"contentSize", NSStringFromCGSize(contentSize_)}};
}
