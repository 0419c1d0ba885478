#pragma once
// An endless horizontal banner of pictures across the screen width: one picture at a time, swiping
// both ways without an end, moving on by itself every 4 seconds, page dots along its bottom edge, and
// a tap on a picture reported to a delegate. Only three picture views live in the pager (previous,
// current, next); after every page change the current picture goes back into the middle one.
//
// A picture is an image or a URL text (loaded with the remote-image loader). One picture shows alone:
// no dots, no timer, no endless paging. The timer stops with the next list and when the banner goes.
//
// Threading: main thread only; the timer fires on the main run loop.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Dispatch.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIPageControl.h"
#include "UIScrollView.h"

class KVDCycleScrollViewDelegate {
public:
    virtual ~KVDCycleScrollViewDelegate() = default;
    // The index of the picture tapped.
    virtual void cycleScrollViewTapped(long index) { (void)index; }
};

class KVDCycleScrollView : public UIView, public UIScrollViewDelegate {
public:
    using Picture = std::variant<std::shared_ptr<UIImage>, std::string>;

    explicit KVDCycleScrollView(const CGRect& frame);
    // The banner is its pager's delegate, which needs a shared pointer to it: make banners here.
    static std::shared_ptr<KVDCycleScrollView> create(const CGRect& frame);
    ~KVDCycleScrollView() override;

    std::shared_ptr<KVDCycleScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KVDCycleScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<UIScrollView>& rootScrollView() const { return rootScrollView_; }
    const std::vector<Picture>& images() const { return images_; }
    // Shows the pictures from the first; an empty list changes nothing.
    void setImages(std::vector<Picture> images);
    long currentIndex() const { return currentIndex_; }
    // Stores the index and writes "%tu/%tu" into `indexLabel` when there is one; moves nothing.
    void setCurrentIndex(long index);
    const std::shared_ptr<UILabel>& indexLabel() const { return indexLabel_; }
    void setIndexLabel(std::shared_ptr<UILabel> label) { indexLabel_ = std::move(label); }
    const std::shared_ptr<UIPageControl>& pageControl() const { return pageControl_; }
    const std::vector<std::shared_ptr<UIImageView>>& curViews() const { return curViews_; }
    // The pictures of the three pages: previous, current, next.
    const std::vector<Picture>& currentImagesArray() const { return currentImagesArray_; }
    const std::shared_ptr<NSTimer>& timer() const { return timer_; }

    // Fills the three pages around `currentIndex`.
    void reloadData();
    // The previous, current and next picture of `page`, wrapping at both ends.
    void getDisplayImagesWithCurpage(long page);
    // Reports the current page to the delegate.
    void bannerImageTapped();
    // The 4-second advance.
    void timerScrollImage();

    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

private:
    std::shared_ptr<UIImageView> makePictureView(const CGRect& frame);
    void show(const std::shared_ptr<UIImageView>& view, const Picture& picture);
    void stopTimer();

    std::weak_ptr<KVDCycleScrollViewDelegate> delegate_;
    std::shared_ptr<UIScrollView> rootScrollView_;
    std::vector<Picture> images_;
    long currentIndex_ = 0;
    std::shared_ptr<UILabel> indexLabel_;
    std::shared_ptr<UIPageControl> pageControl_;
    std::vector<std::shared_ptr<UIImageView>> curViews_;
    std::vector<Picture> currentImagesArray_;
    std::shared_ptr<NSTimer> timer_;
};
