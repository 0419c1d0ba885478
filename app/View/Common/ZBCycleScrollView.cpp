/*
 * Lays the given pages side by side in a paging scroll view and makes the row seem endless by
 * moving the offset when a swipe comes to rest on an end copy. setViews places the pages and
 * starts on index 1; the scroll view then reports back here as its delegate, where the jump is
 * made and the dot updated. Page index and dot index differ by one because of the leading copy.
 */
#include "ZBCycleScrollView.h"

#include <cmath>

// The page size is taken from this frame once; later frame changes don't alter it.
ZBCycleScrollView::ZBCycleScrollView(const CGRect& frame)
    : UIView(frame), scrollViewHeight_(frame.size.height), scrollViewWidth_(frame.size.width) {
    setAutoresizesSubviews(true);
}

std::shared_ptr<ZBCycleScrollView> ZBCycleScrollView::create(const CGRect& frame) {
    return std::make_shared<ZBCycleScrollView>(frame);
}

void ZBCycleScrollView::setViews(const std::vector<std::shared_ptr<UIView>>& views) {
    // A second call replaces the pages (and the dots) instead of piling new pages onto the old ones.
    for (auto& page : scrollViews_) page->removeFromSuperview();
    scrollViews_ = views;
    auto& scroll = scrollView();
    const CGFloat W = scrollViewWidth_, H = scrollViewHeight_;
    const auto n = static_cast<CGFloat>(scrollViews_.size());
    scroll->setContentSize(CGSizeMake(n * W, 0));
    // Index 0 is the copy of the last page, so the start is one page in. Five views at width 320
    // give a content width of 1600 and an offset of 320.
    scroll->setContentOffset(CGPointMake(scrollViews_.size() > 1 ? W : 0, 0));
    if (scroll->superviewPointer() != this) addSubview(scroll);
    for (std::size_t i = 0; i < scrollViews_.size(); ++i) {
        auto& page = scrollViews_[i];
        page->setFrame(CGRectMake(static_cast<CGFloat>(i) * W, 0, W, H));
        page->setContentMode(UIViewContentMode::ScaleAspectFill);
        page->setAutoresizesSubviews(true);
        scroll->addSubview(page);
    }
    // The two copies get no dot: five views show three. The lower bound of 0 covers lists shorter
    // than two.
    pageControl()->setNumberOfPages(std::max<long>(0, static_cast<long>(scrollViews_.size()) - 2));
    pageControl()->setCurrentPage(0);
    addSubview(pageControl());
}

void ZBCycleScrollView::scrollViewDidScroll(UIScrollView& scroll) {
    CGPoint offset = scroll.contentOffset();
    // Setting the offset can call this method again; y is 0 by then, so it ends there.
    if (offset.y != 0) scroll.setContentOffset(CGPointMake(offset.x, 0));
}

void ZBCycleScrollView::scrollViewDidEndDecelerating(UIScrollView& scroll) {
    const CGFloat width = scroll.frame().size.width;
    if (width <= 0) return;
    const long n = static_cast<long>(scrollViews_.size());
    const long page = static_cast<long>(std::trunc(scroll.contentOffset().x / width));
    // With five pages of 320, resting at 0 jumps to 960, the last real page, and resting at 1280
    // jumps to 320, the first.
    if (page == 0)
        scroll.setContentOffset(CGPointMake(width * static_cast<CGFloat>(n - 2), 0));
    else if (page == n - 1)
        scroll.setContentOffset(CGPointMake(width, 0));
    // Reads the offset again, after a possible jump: 960 / 320 - 1 selects dot 2.
    pageControl()->setCurrentPage(static_cast<long>(std::trunc(scroll.contentOffset().x / width)) - 1);
}

const std::shared_ptr<UIScrollView>& ZBCycleScrollView::scrollView() {
    if (!scrollView_) {
        scrollView_ = UIScrollView::create(CGRectMake(0, 0, scrollViewWidth_, scrollViewHeight_));
        scrollView_->setPagingEnabled(true);
        scrollView_->setBounces(false);
        scrollView_->setShowsHorizontalScrollIndicator(false);
        scrollView_->setContentMode(UIViewContentMode::ScaleAspectFill);
        scrollView_->setAutoresizesSubviews(true);
        scrollView_->setDelegate(std::static_pointer_cast<ZBCycleScrollView>(shared()));
    }
    return scrollView_;
}

const std::shared_ptr<UIPageControl>& ZBCycleScrollView::pageControl() {
    if (!pageControl_) {
        pageControl_ = std::make_shared<UIPageControl>();
        // A strip 30 high along the bottom; the flexible top margin keeps it there if the view's
        // height changes.
        pageControl_->setFrame(CGRectMake(0, frame().size.height - 30, scrollViewWidth_, 30));
        pageControl_->setUserInteractionEnabled(false);
        pageControl_->setCurrentPageIndicatorTintColor(UIColor::whiteColor());
        pageControl_->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin);
    }
    return pageControl_;
}
