#pragma once
// A horizontally paged carousel that the user swipes through endlessly, with dots at its bottom. The
// caller passes its pages with a copy of the last real page first and a copy of the first real page
// last; coming to rest on a copy jumps, without animation, to the real page it copies. No timer.
// Setting the pages again replaces them.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UIPageControl.h"
#include "UIScrollView.h"

class ZBCycleScrollView : public UIView, public UIScrollViewDelegate {
public:
    static std::shared_ptr<ZBCycleScrollView> create(const CGRect& frame);
    explicit ZBCycleScrollView(const CGRect& frame);

    // At least three views: the copy of the last page, the real pages, the copy of the first page.
    void setViews(const std::vector<std::shared_ptr<UIView>>& views);
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

    const std::shared_ptr<UIPageControl>& pageControl();
    const std::shared_ptr<UIScrollView>& scrollView();
    CGFloat scrollViewHeight() const { return scrollViewHeight_; }
    CGFloat scrollViewWidth() const { return scrollViewWidth_; }
    const std::vector<std::shared_ptr<UIView>>& scrollViews() const { return scrollViews_; }

private:
    std::shared_ptr<UIPageControl> pageControl_;
    std::shared_ptr<UIScrollView> scrollView_;
    CGFloat scrollViewHeight_ = 0;
    CGFloat scrollViewWidth_ = 0;
    std::vector<std::shared_ptr<UIView>> scrollViews_;
};
