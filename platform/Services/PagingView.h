#pragma once
// A horizontal pager: pages side by side in a scroll view, one page as large as the pager (or as the
// delegate's item size). The data source gives the page count and the page for an index, built on a
// reusable page that scrolled out (or null, when a new page is to be made). Only the shown page and
// its neighbours live as subviews; the others go back to the reuse pool. Scrolling by the user can be
// switched off; `scrollToPage` moves by code, the new page showing at once and the end reported to
// the delegate after the duration on the run-loop clock. Indexes out of range are clamped; a pager
// without pages shows nothing and ignores moves.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UIScrollView.h"
#include "UIView.h"

class PagingView;

class PagingViewDataSource {
public:
    virtual ~PagingViewDataSource() = default;
    virtual long numberOfItemsInPagingView(PagingView& pagingView) = 0;
    // The page for `index`, built on `reusingView` when one is handed in.
    virtual std::shared_ptr<UIView> pagingViewViewForItemAtIndex(PagingView& pagingView, long index,
                                                                 std::shared_ptr<UIView> reusingView) = 0;
};

class PagingViewDelegate {
public:
    virtual ~PagingViewDelegate() = default;
    // The size of every page; the pager's bounds when not given.
    virtual CGSize pagingViewItemSize(PagingView& pagingView);
    virtual void pagingViewCurrentItemIndexDidChange(PagingView&) {}
    virtual void pagingViewDidEndScrollingAnimation(PagingView&) {}
};

class PagingView : public UIView, public UIScrollViewDelegate {
public:
    static constexpr double kDefaultScrollDuration = 0.25;

    explicit PagingView(const CGRect& frame = CGRectZero);
    static std::shared_ptr<PagingView> create(const CGRect& frame = CGRectZero);

    std::shared_ptr<PagingViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PagingViewDataSource> dataSource);
    std::shared_ptr<PagingViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PagingViewDelegate> delegate);

    // Whether a finger can move the pages (on by default).
    bool isScrollEnabled() const { return scrollView_->isScrollEnabled(); }
    void setScrollEnabled(bool enabled) { scrollView_->setScrollEnabled(enabled); }
    bool isPagingEnabled() const { return scrollView_->isPagingEnabled(); }
    void setPagingEnabled(bool enabled) { scrollView_->setPagingEnabled(enabled); }

    long numberOfItems() const { return count_; }
    long currentItemIndex() const { return current_; }
    CGSize itemSize() const { return itemSize_; }
    // Asks the data source again: the count, and every live page built anew for its index.
    void reloadData();
    // Shows page `index` (clamped), animated over `duration` seconds (0: at once).
    void scrollToPage(long index, double duration = kDefaultScrollDuration);
    // The live page of `index`, or null when it is not near the shown one.
    std::shared_ptr<UIView> itemViewAtIndex(long index) const;
    // The indexes of the live pages, ascending.
    std::vector<long> indexesForLiveItems() const;
    const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }

    void layoutSubviews() override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

private:
    struct LivePage {
        long index;
        std::shared_ptr<UIView> view;
    };
    void listenToScrollView();
    void updateItemSize();
    void loadLivePages();
    void placePage(LivePage& page);
    void setCurrentIndex(long index);
    long indexForOffset() const;

    std::weak_ptr<PagingViewDataSource> dataSource_;
    std::weak_ptr<PagingViewDelegate> delegate_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::vector<LivePage> live_;
    std::vector<std::shared_ptr<UIView>> reusePool_;
    CGSize itemSize_ = CGSizeZero;
    long count_ = 0;
    long current_ = 0;
    bool loading_ = false;
    std::uint64_t scrollGeneration_ = 0;
};

using PagingViewPtr = std::shared_ptr<PagingView>;
