#include "KVDCycleScrollView.h"

#include <cstdio>

#include "RemoteImageLoader.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"

namespace {
constexpr double kAdvanceInterval = 4.0;
CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}
}  // namespace

KVDCycleScrollView::KVDCycleScrollView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::blackColor());
    // At the banner's own origin: the pager fills the banner wherever the banner is placed.
    rootScrollView_ = UIScrollView::create({{0, 0}, frame.size});
    rootScrollView_->setShowsHorizontalScrollIndicator(false);
    rootScrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(rootScrollView_);
    currentImagesArray_.reserve(3);
    pageControl_ = UIPageControl::create({{0, frame.size.height - 30}, {screenWidth(), 30}});
    pageControl_->setCurrentPage(0);
    addSubview(pageControl_);
}

std::shared_ptr<KVDCycleScrollView> KVDCycleScrollView::create(const CGRect& frame) {
    auto banner = std::make_shared<KVDCycleScrollView>(frame);
    banner->rootScrollView_->setDelegate(banner);
    return banner;
}

KVDCycleScrollView::~KVDCycleScrollView() {
    stopTimer();
}

void KVDCycleScrollView::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void KVDCycleScrollView::setImages(std::vector<Picture> images) {
    if (images.empty()) return;
    images_ = std::move(images);
    const long n = static_cast<long>(images_.size());
    pageControl_->setNumberOfPages(n);
    pageControl_->setHidden(n == 1);
    stopTimer();
    // A shorter list starts again at its first picture.
    if (currentIndex_ >= n) currentIndex_ = 0;
    const CGFloat W = screenWidth(), h = frame().size.height;
    std::weak_ptr<KVDCycleScrollView> weakSelf = std::static_pointer_cast<KVDCycleScrollView>(shared());

    if (n >= 2) {
        rootScrollView_->setDelegate(std::static_pointer_cast<KVDCycleScrollView>(shared()));
        timer_ = NSTimer::scheduledTimerWithTimeInterval(kAdvanceInterval, true, [weakSelf](NSTimer&) {
            if (auto self = weakSelf.lock()) self->timerScrollImage();
        });
        curViews_.clear();
        curViews_.reserve(3);
        rootScrollView_->setContentSize({3 * W, h});
        rootScrollView_->setContentOffset({W, 0});
        reloadData();
        rootScrollView_->setPagingEnabled(true);
        return;
    }

    // One picture: shown alone, without endless paging.
    currentIndex_ = 0;
    rootScrollView_->setDelegate(std::weak_ptr<UIScrollViewDelegate>());
    for (const auto& view : std::vector<std::shared_ptr<UIView>>(rootScrollView_->subviews()))
        view->removeFromSuperview();
    curViews_.clear();
    rootScrollView_->setContentOffset({0, 0});
    rootScrollView_->setContentSize({W, h});
    auto view = makePictureView({{0, 0}, {W, h}});
    show(view, images_.front());
    rootScrollView_->addSubview(view);
}

void KVDCycleScrollView::setCurrentIndex(long index) {
    currentIndex_ = index;
    if (!indexLabel_) return;
    char text[48];
    std::snprintf(text, sizeof text, "%lu/%lu", static_cast<unsigned long>(index + 1),
                  static_cast<unsigned long>(images_.size()));
    indexLabel_->setText(text);
}

void KVDCycleScrollView::getDisplayImagesWithCurpage(long page) {
    const long n = static_cast<long>(images_.size());
    if (n == 0) return;
    const long previous = page == 0 ? n - 1 : page - 1;
    const long next = page == n - 1 ? 0 : page + 1;
    currentImagesArray_ = {images_[static_cast<std::size_t>(previous)],
                           images_[static_cast<std::size_t>(page)], images_[static_cast<std::size_t>(next)]};
}

std::shared_ptr<UIImageView> KVDCycleScrollView::makePictureView(const CGRect& frame) {
    auto view = std::make_shared<UIImageView>(frame);
    view->setUserInteractionEnabled(true);
    std::weak_ptr<KVDCycleScrollView> weakSelf = std::static_pointer_cast<KVDCycleScrollView>(shared());
    view->addGestureRecognizer(UITapGestureRecognizer::create([weakSelf](UIGestureRecognizer&) {
        if (auto self = weakSelf.lock()) self->bannerImageTapped();
    }));
    return view;
}

void KVDCycleScrollView::show(const std::shared_ptr<UIImageView>& view, const Picture& picture) {
    if (const auto* image = std::get_if<std::shared_ptr<UIImage>>(&picture))
        view->setImage(*image);
    else
        setImageWithURL(view, std::get<std::string>(picture));
}

void KVDCycleScrollView::reloadData() {
    if (images_.empty()) return;
    pageControl_->setCurrentPage(currentIndex_);
    getDisplayImagesWithCurpage(currentIndex_);
    for (const auto& view : std::vector<std::shared_ptr<UIView>>(rootScrollView_->subviews()))
        view->removeFromSuperview();
    const CGFloat W = screenWidth(), h = frame().size.height;
    for (std::size_t i = 0; i < 3; ++i) {
        if (curViews_.size() <= i)
            curViews_.push_back(makePictureView({{static_cast<CGFloat>(i) * W, 0}, {W, h}}));
        const auto& view = curViews_[i];
        show(view, currentImagesArray_[i]);
        view->setUserInteractionEnabled(true);
        rootScrollView_->addSubview(view);
    }
}

void KVDCycleScrollView::scrollViewDidScroll(UIScrollView& scrollView) {
    const long n = static_cast<long>(images_.size());
    if (n < 2) return;
    const CGFloat W = screenWidth();
    const CGFloat x = scrollView.contentOffset().x;
    if (x >= 2 * W) {
        currentIndex_ = currentIndex_ + 1 >= n ? 0 : currentIndex_ + 1;
    } else if (x <= 0) {
        currentIndex_ = currentIndex_ - 1 < 0 ? n - 1 : currentIndex_ - 1;
    } else {
        return;
    }
    reloadData();
    rootScrollView_->setContentOffset({W, 0}, false);
}

void KVDCycleScrollView::scrollViewDidEndDecelerating(UIScrollView&) {
    rootScrollView_->setContentOffset({screenWidth(), 0}, true);
}

void KVDCycleScrollView::bannerImageTapped() {
    if (auto delegate = delegate_.lock()) delegate->cycleScrollViewTapped(pageControl_->currentPage());
}

void KVDCycleScrollView::timerScrollImage() {
    reloadData();
    rootScrollView_->setContentOffset({2 * screenWidth(), 0}, true);
}
