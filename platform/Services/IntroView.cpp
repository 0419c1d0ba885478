/*
 * Builds the intro from a paging scroll view and keeps the current page, the dots and the skip
 * button in step with its scroll offset. Scroll callbacks, programmatic scrolls and changes of the
 * button all lead to one update, which either derives the page from the offset or ends the intro
 * once the blank page is reached. Tapping skip takes another path, a fade whose completion ends
 * the intro, and a flag makes the two paths end it only once. Layout works the other way round,
 * restoring the offset from the remembered page.
 */
#include "IntroView.h"

#include <algorithm>
#include <cmath>

#include "UIImageView.h"

namespace {
constexpr CGFloat kPageControlHeight = 20;
constexpr CGFloat kSkipButtonHeight = 40;
}  // namespace

IntroView::IntroView(const CGRect& frame, std::vector<std::shared_ptr<IntroPage>> pages)
    : UIView(frame), pages_(std::move(pages)) {
    scrollView_ = UIScrollView::create();
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(scrollView_);
    buildPages();

    pageControl_ = UIPageControl::create();
    pageControl_->setNumberOfPages(static_cast<long>(pages_.size()));
    // The dots only display the page; touches on them change nothing.
    pageControl_->setUserInteractionEnabled(false);
    addSubview(pageControl_);

    auto skip = UIButton::create();
    skip->setTitle("Skip", UIControlStateNormal);
    skip->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // This button has no action yet: no shared_ptr owns the view during construction, so `create`
    // installs it again to add one.
    skipButton_ = skip;
    addSubview(skip);
}

std::shared_ptr<IntroView> IntroView::create(const CGRect& frame,
                                             std::vector<std::shared_ptr<IntroPage>> pages) {
    auto intro = std::make_shared<IntroView>(frame, std::move(pages));
    intro->scrollView_->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(intro));
    intro->setSkipButton(
        intro->skipButton_);  // its action needs the intro's weak self, which exists only now
    return intro;
}

void IntroView::buildPages() {
    for (const auto& page : pages_) {
        // A null page still gets a view, so view indexes match page indexes.
        auto imageView = UIImageView::create(page ? page->bgImage() : nullptr);
        imageView->setContentMode(UIViewContentMode::ScaleAspectFill);
        imageView->setClipsToBounds(true);
        scrollView_->addSubview(imageView);
        pageViews_.push_back(imageView);
    }
}

void IntroView::setSkipButton(std::shared_ptr<UIButton> button) {
    if (skipButton_) {
        // The target was registered under `this`, so a replaced button no longer skips this intro.
        // Passing null just removes the button.
        skipButton_->removeTarget(this);
        skipButton_->removeFromSuperview();
    }
    skipButton_ = std::move(button);
    if (!skipButton_) return;
    std::weak_ptr<UIView> weak = weakSelf();
    skipButton_->addTarget(
        [weak](UIControl&) {
            if (auto self = std::static_pointer_cast<IntroView>(weak.lock())) self->skipTapped();
        },
        UIControlEventTouchUpInside, this);
    addSubview(skipButton_);
    updateForOffset();
    setNeedsLayout();
}

void IntroView::setShowSkipButtonOnlyOnLastPage(bool only) {
    skipOnlyOnLastPage_ = only;
    updateForOffset();
}

void IntroView::setSkipButtonY(CGFloat offset) {
    skipButtonY_ = offset;
    setNeedsLayout();
}

void IntroView::setSkipButtonSideMargin(CGFloat margin) {
    skipButtonSideMargin_ = margin;
    setNeedsLayout();
}

void IntroView::setPageControlY(CGFloat offset) {
    pageControlY_ = offset;
    setNeedsLayout();
}

void IntroView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGSize size = bounds().size;
    scrollView_->setFrame(bounds());
    // One blank page after the last: paging onto it uncovers what lies below and ends the intro.
    scrollView_->setContentSize(
        CGSizeMake(size.width * static_cast<CGFloat>(pages_.size() + 1), size.height));
    for (std::size_t i = 0; i < pageViews_.size(); ++i) {
        pageViews_[i]->setFrame(CGRectMake(size.width * static_cast<CGFloat>(i), 0, size.width, size.height));
    }
    // After a size change the old offset points between pages: page 2 sits at 640 when pages are
    // 320 wide but at 750 when they are 375. The remembered page decides the new offset.
    if (std::abs(scrollView_->contentOffset().x - size.width * static_cast<CGFloat>(currentPage_)) > 0.5) {
        scrollView_->setContentOffset(CGPointMake(size.width * static_cast<CGFloat>(currentPage_), 0));
    }
    pageControl_->setFrame(CGRectMake(0, size.height - pageControlY_, size.width, kPageControlHeight));
    if (skipButton_) {
        CGFloat height = skipButton_->intrinsicContentSize().height;
        if (height <= 0) height = kSkipButtonHeight;
        skipButton_->setFrame(CGRectMake(skipButtonSideMargin_, size.height - skipButtonY_,
                                         std::max<CGFloat>(0, size.width - 2 * skipButtonSideMargin_),
                                         height));
    }
}

void IntroView::scrollToPageForIndex(long index, bool animated) {
    // The upper bound is the page count, not the last index, so with three pages index 3 is
    // accepted and leads to the blank page, which ends the intro.
    index = std::clamp<long>(index, 0, static_cast<long>(pages_.size()));
    scrollView_->setContentOffset(CGPointMake(bounds().size.width * static_cast<CGFloat>(index), 0),
                                  animated);
    updateForOffset();
}

void IntroView::scrollViewDidScroll(UIScrollView&) {
    updateForOffset();
}

void IntroView::updateForOffset() {
    const CGFloat width = bounds().size.width;
    const long count = static_cast<long>(pages_.size());
    // Before layout the width is zero; the division is skipped and the remembered page stands.
    if (width > 0) {
        const CGFloat x = scrollView_->contentOffset().x;
        // Half a point of slack absorbs rounding: three pages of 320 end the intro from 959.5 on.
        // Without any pages, scrolling does not end it.
        if (count > 0 && x >= width * static_cast<CGFloat>(count) - 0.5) {
            finish();
            return;
        }
        // The nearest page wins: at width 320, offset 500 gives 1.56 and so page 2. Offset 900
        // rounds to 3 and is clamped back to 2, the last of three pages.
        currentPage_ = std::clamp<long>(std::lround(x / width), 0, std::max<long>(0, count - 1));
    }
    pageControl_->setCurrentPage(currentPage_);
    if (skipButton_) skipButton_->setHidden(skipOnlyOnLastPage_ && currentPage_ != count - 1);
}

void IntroView::showInView(const std::shared_ptr<UIView>& view, double duration) {
    if (!view) return;
    setFrame(view->bounds());
    setAlpha(0);
    view->addSubview(shared());
    // Laying out before the animation block leaves only the alpha to animate, not the frames of
    // the pages.
    layoutIfNeeded();
    UIView::animateWithDuration(duration, [this] { setAlpha(1); });
}

void IntroView::skipTapped() {
    hideWithFadeOutDuration(0.3);
}

void IntroView::hideWithFadeOutDuration(double duration) {
    // A second tap during the fade is ignored, as is a call after the intro has ended.
    if (hiding_ || finished_) return;
    hiding_ = true;
    std::weak_ptr<UIView> weak = weakSelf();
    UIView::animateWithDuration(
        duration, [this] { setAlpha(0); },
        [weak](bool) {
            if (auto self = std::static_pointer_cast<IntroView>(weak.lock())) self->finish();
        });
}

void IntroView::finish() {
    if (finished_) return;
    // Set before anything else, so a fade completing after the user has paged past the end does
    // not notify the delegate again.
    finished_ = true;
    // The superview may hold the last owning reference, and the delegate is still handed this
    // object after the removal.
    auto keepAlive = shared();
    removeFromSuperview();
    if (auto d = delegate()) d->introDidFinish(*this);
}
