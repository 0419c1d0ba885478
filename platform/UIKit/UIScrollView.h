#pragma once
// A scrolling viewport: the content offset is the bounds origin, so subviews move as it changes.
// Content size and insets bound the offset; paging snaps it to whole pages; zooming scales the view the
// delegate names. Content that shrinks under the offset (a table reloaded with fewer rows) moves the
// offset back within it at once, unless a drag, its settling or a pinch is under way: that one settles
// within the content when it ends. An offset set in code is taken as it is. Drags come from touches (the
// window front end) or from the screen driver
// (`dragBy`), and report to the delegate in the platform's order: will begin dragging, did scroll,
// did end dragging, will begin / did end decelerating. Animated offset and zoom changes apply at once
// and report their end after the animation time on the run-loop clock.
//
// Nested scroll views lock a touch drag to the direction of its first movement: horizontal, vertical or
// diagonal (neither component at least `kDirectionLockRatio` times the other). The innermost scroll view
// under the finger that can move that way takes the drag (for a diagonal one, either way); one that
// cannot hands it to its nearest enclosing scroll view that can, so a vertical drag on a horizontally
// paging view scrolls the page inside it, and a horizontal one on a vertical list turns the page.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "UIView.h"

class UIScrollView;

// What a scroll listener hears (see `addScrollListener`).
enum class UIScrollViewEvent { DidScroll, WillBeginDragging, DidEndDragging, DidChangeContentSize };

class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView&) {}
    virtual void scrollViewWillBeginDragging(UIScrollView&) {}
    virtual void scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) { (void)willDecelerate; }
    virtual void scrollViewWillBeginDecelerating(UIScrollView&) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView&) {}
    virtual std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView&) { return nullptr; }
    virtual void scrollViewDidZoom(UIScrollView&) {}
    virtual void scrollViewDidEndZooming(UIScrollView&, const std::shared_ptr<UIView>& view, CGFloat scale) {
        (void)view;
        (void)scale;
    }
};

class UIScrollView : public UIView {
public:
    explicit UIScrollView(const CGRect& frame = CGRectZero);
    static std::shared_ptr<UIScrollView> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<UIScrollView>(frame);
    }

    CGSize contentSize() const { return contentSize_; }
    virtual void setContentSize(const CGSize& size);
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(const CGPoint& offset) { setContentOffset(offset, false); }
    // Animated: the offset applies at once, didEndScrollingAnimation follows after 0.3 s.
    void setContentOffset(const CGPoint& offset, bool animated);
    UIEdgeInsets contentInset() const { return contentInset_; }
    virtual void setContentInset(const UIEdgeInsets& insets);
    UIEdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const UIEdgeInsets& insets) { indicatorInsets_ = insets; }
    // Scrolls the least distance that brings `rect` (content coordinates) into view.
    void scrollRectToVisible(const CGRect& rect, bool animated);
    // The offset range the content allows (top-left and bottom-right extremes).
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Listeners besides the delegate (the platform observes the offset and the pan for this): told of
    // every offset change, of each drag's start and end and of content size changes, after the delegate.
    // `isDragging()` and `isDecelerating()` tell a finger's scroll from an offset set in code.
    using ScrollListener = std::function<void(UIScrollView&, UIScrollViewEvent)>;
    long addScrollListener(ScrollListener listener);
    void removeScrollListener(long token);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool v) { alwaysBounceVertical_ = v; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool v) { alwaysBounceHorizontal_ = v; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool v) { showsVertical_ = v; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool v) { showsHorizontal_ = v; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool v) { scrollsToTop_ = v; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool v) { delaysContentTouches_ = v; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool v) { canCancelContentTouches_ = v; }
    bool isDragging() const { return dragging_; }
    // Whether a drag can move the content along that axis: scrolling is on and the content is wider
    // (taller) than the view, or it bounces that way always.
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    // A drag whose larger component is less than this many times the smaller one is diagonal.
    static constexpr CGFloat kDirectionLockRatio = 1.7;
    bool isDecelerating() const { return decelerating_; }

    // Zoom.
    CGFloat minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(CGFloat scale) { minimumZoomScale_ = scale; }
    CGFloat maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(CGFloat scale) { maximumZoomScale_ = scale; }
    CGFloat zoomScale() const { return zoomScale_; }
    void setZoomScale(CGFloat scale) { setZoomScale(scale, false); }
    // Every zoom (pinch included) goes through here, so a subclass can follow it.
    virtual void setZoomScale(CGFloat scale, bool animated);
    bool isZooming() const { return zooming_; }

    // A finger drag that moves the content by `distance` (positive y scrolls down the content, as a
    // finger moving up does), then lets go: the offset is clamped to the content, snapped to a page when
    // paging, and the delegate hears the whole sequence. Ignored when scrolling is off.
    void dragBy(const CGPoint& distance);
    // A pinch of `scale` around the zooming view, ended.
    void pinchBy(CGFloat scale);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

protected:
    // Subclasses (table and collection views) place their visible content here; called on every offset
    // or size change.
    virtual void contentOffsetDidChange() {}
    void setBounds(const CGRect& bounds) override;
    CGPoint clampedOffset(const CGPoint& offset) const;
    CGPoint pagedOffset(const CGPoint& offset) const;
    // True once the touch travels as a drag (here or handed to an enclosing scroll view): no tap then.
    bool isTouchDragging() const { return touchDragging_ || handedOff_; }

private:
    void endDrag();
    // A drag, its settling or a pinch is moving the offset: a content size change leaves it to them.
    bool isMovingByItself() const;
    // Moves the offset into the range the content allows, when it lies outside it.
    void settleWithinContent();
    // Takes over a touch drag that began at `start` (window coordinates) in a scroll view inside this one.
    void adoptTouchDrag(const CGPoint& start);
    void notifyDidScroll();
    void notifyListeners(UIScrollViewEvent event);

    std::weak_ptr<UIScrollViewDelegate> delegate_;
    std::vector<std::pair<long, ScrollListener>> listeners_;
    long nextListenerToken_ = 1;
    CGSize contentSize_;
    UIEdgeInsets contentInset_;
    UIEdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollsToTop_ = true;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool zooming_ = false;
    CGFloat minimumZoomScale_ = 1;
    CGFloat maximumZoomScale_ = 1;
    CGFloat zoomScale_ = 1;
    CGPoint touchStart_;
    CGPoint offsetAtTouchStart_;
    bool touchDragging_ = false;
    bool tracking_ = false;  // a touch began here (or was handed here) and has not ended
    // The enclosing scroll view this touch's drag went to, when this one cannot move its way.
    std::weak_ptr<UIScrollView> handedTo_;
    bool handedOff_ = false;
    bool inDidScroll_ = false;
};

using UIScrollViewPtr = std::shared_ptr<UIScrollView>;
