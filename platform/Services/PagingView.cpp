/*
 * Keeps current_, the scroll offset and a small window of page views in step. A scroll goes from
 * the offset through indexForOffset to setCurrentIndex, while layout and reloadData go the other
 * way, from the index to the offset, with loading_ set so that the scroll callbacks stay out. Both
 * ways end in loadLivePages, which trims live_ to the shown page and its neighbours and asks the
 * data source for missing pages.
 */
#include "PagingView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Dispatch.h"

namespace {
// Pages kept for reuse beyond the live ones.
constexpr std::size_t kReusePoolLimit = 3;
}  // namespace

CGSize PagingViewDelegate::pagingViewItemSize(PagingView& pagingView) {
    return pagingView.bounds().size;
}

PagingView::PagingView(const CGRect& frame) : UIView(frame) {
    scrollView_ = UIScrollView::create({CGPointZero, frame.size});
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
    addSubview(scrollView_);
}

std::shared_ptr<PagingView> PagingView::create(const CGRect& frame) {
    auto view = std::make_shared<PagingView>(frame);
    view->listenToScrollView();
    return view;
}

// Needs a shared owner, which does not exist yet in the constructor. So create calls this, and
// layout and reloadData call it again for a pager made another way. A delegate already set on the
// scroll view is left in place.
void PagingView::listenToScrollView() {
    if (scrollView_->delegate()) return;
    auto self = std::dynamic_pointer_cast<PagingView>(weakSelf().lock());
    if (self) scrollView_->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(self));
}

void PagingView::setDataSource(std::weak_ptr<PagingViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    setNeedsLayout();
}

void PagingView::setDelegate(std::weak_ptr<PagingViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    setNeedsLayout();
}

// A negative, infinite or NaN side becomes 0, so the content size and page frames stay finite.
// Three pages of 320 give a content width of 960.
void PagingView::updateItemSize() {
    auto d = delegate();
    CGSize size = d ? d->pagingViewItemSize(*this) : bounds().size;
    if (!std::isfinite(size.width) || size.width < 0) size.width = 0;
    if (!std::isfinite(size.height) || size.height < 0) size.height = 0;
    itemSize_ = size;
    scrollView_->setContentSize({itemSize_.width * CGFloat(count_), itemSize_.height});
}

void PagingView::layoutSubviews() {
    UIView::layoutSubviews();
    listenToScrollView();
    scrollView_->setFrame(bounds());
    updateItemSize();
    // A new size keeps the shown page in place.
    const CGPoint wanted{itemSize_.width * CGFloat(current_), 0};
    // Page 2 of a pager widened from 320 to 480 moves from offset 640 to 960; left at 640, the
    // offset would stand for page 1.
    if (!(scrollView_->contentOffset() == wanted)) {
        loading_ = true;  // the offset follows the page here, not the other way round
        scrollView_->setContentOffset(wanted);
        loading_ = false;
    }
    loadLivePages();
    // Pages that stay live are not placed by loadLivePages, so their frames would keep the old
    // item size.
    for (auto& page : live_) placePage(page);
}

void PagingView::reloadData() {
    listenToScrollView();
    auto source = dataSource();
    count_ = source ? std::max(0L, source->numberOfItemsInPagingView(*this)) : 0;
    // Every live page is built again for its index, on the same view when the source reuses it.
    for (auto& page : live_) {
        page.view->removeFromSuperview();
        reusePool_.push_back(page.view);
    }
    live_.clear();
    // The shown page is kept if it still exists: page 4 becomes page 1 when the count drops to 2,
    // and 0 when there are no pages.
    const long clamped = count_ > 0 ? std::clamp(current_, 0L, count_ - 1) : 0;
    updateItemSize();
    loading_ = true;
    scrollView_->setContentOffset({itemSize_.width * CGFloat(clamped), 0});
    loading_ = false;
    // live_ is empty now, so pages must be loaded even when the index stays; the delegate hears
    // only of a real change.
    if (clamped != current_)
        setCurrentIndex(clamped);
    else
        loadLivePages();
}

void PagingView::loadLivePages() {
    // The data source is called from here; a scroll or reload it sets off must not enter this loop
    // again while live_ is changing.
    if (loading_) return;
    loading_ = true;
    // Of 5 pages, page 0 keeps 0 to 1 and page 2 keeps 1 to 3. Without pages, last is -1: the live
    // ones are removed and the loop does not run.
    const long first = std::max(0L, current_ - 1), last = std::min(count_ - 1, current_ + 1);
    // Pages that moved away go back to the pool.
    std::erase_if(live_, [&](const LivePage& page) {
        if (page.index >= first && page.index <= last) return false;
        page.view->removeFromSuperview();
        if (reusePool_.size() < kReusePoolLimit) reusePool_.push_back(page.view);
        return true;
    });
    auto source = dataSource();
    for (long index = first; source && index <= last; ++index) {
        if (itemViewAtIndex(index)) continue;
        std::shared_ptr<UIView> reusing;
        // The newest view in the pool goes first, whatever page it showed. After a reload with
        // pages 1 to 3 live, page 1 is offered the old view of page 3, so the source has to set
        // all of its content.
        if (!reusePool_.empty()) {
            reusing = reusePool_.back();
            reusePool_.pop_back();
        }
        auto view = source->pagingViewViewForItemAtIndex(*this, index, reusing);
        // The index stays without a page and is asked for again on the next load.
        if (!view) continue;
        scrollView_->addSubview(view);
        live_.push_back({index, view});
        placePage(live_.back());
    }
    // New pages are appended, so going back from page 2 to 1 gives 1, 2, 0 before sorting;
    // indexesForLiveItems relies on the order.
    std::sort(live_.begin(), live_.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    loading_ = false;
}

void PagingView::placePage(LivePage& page) {
    page.view->setFrame({{itemSize_.width * CGFloat(page.index), 0}, itemSize_});
}

// Rounds to the nearest page: with 320 wide pages, offset 470 is page 1 and 490 is page 2. A
// bounce to -200 rounds to -1 and is clamped to 0. Without a width or pages the current index
// stays, which also avoids dividing by zero.
long PagingView::indexForOffset() const {
    if (itemSize_.width <= 0 || count_ <= 0) return current_;
    const long index = std::lround(scrollView_->contentOffset().x / itemSize_.width);
    return std::clamp(index, 0L, count_ - 1);
}

// Expects an index already in range. The delegate is told last, so it sees the new index with its
// pages loaded.
void PagingView::setCurrentIndex(long index) {
    const bool changed = index != current_;
    current_ = index;
    loadLivePages();
    if (changed)
        if (auto d = delegate()) d->pagingViewCurrentItemIndexDidChange(*this);
}

void PagingView::scrollToPage(long index, double duration) {
    if (count_ <= 0) return;
    index = std::clamp(index, 0L, count_ - 1);
    // Also raised by a move without duration, which thereby cancels the end report of an earlier
    // one.
    const std::uint64_t generation = ++scrollGeneration_;
    scrollView_->setContentOffset({itemSize_.width * CGFloat(index), 0});
    // If the new offset was already reported through scrollViewDidScroll, this finds no change,
    // and the delegate is told just once.
    setCurrentIndex(index);
    if (!(duration > 0)) return;
    std::weak_ptr<UIView> weak = weakSelf();
    DispatchQueue::main()->after(duration, [weak, generation] {
        auto self = std::static_pointer_cast<PagingView>(weak.lock());
        // A later move restarts the animation: only its own end is reported.
        if (!self || generation != self->scrollGeneration_) return;
        if (auto d = self->delegate()) d->pagingViewDidEndScrollingAnimation(*self);
    });
}

std::shared_ptr<UIView> PagingView::itemViewAtIndex(long index) const {
    for (const auto& page : live_)
        if (page.index == index) return page.view;
    return nullptr;
}

std::vector<long> PagingView::indexesForLiveItems() const {
    std::vector<long> indexes;
    for (const auto& page : live_) indexes.push_back(page.index);
    return indexes;
}

void PagingView::scrollViewDidScroll(UIScrollView&) {
    if (loading_) return;
    const long index = indexForOffset();
    if (index != current_) setCurrentIndex(index);
}

void PagingView::scrollViewDidEndDecelerating(UIScrollView&) {
    // Called even for an unchanged index, to load neighbours still missing.
    if (!loading_) setCurrentIndex(indexForOffset());
}

std::vector<std::pair<std::string, std::string>> PagingView::inspectionAttributes() const {
    return {{"page", std::to_string(current_) + "/" + std::to_string(count_)}};
}
