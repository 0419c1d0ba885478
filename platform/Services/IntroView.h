#pragma once
// The intro pages: full-page images side by side in a paging scroll view, page dots, and a skip button
// (optionally shown on the last page only). The intro finishes once — when the skip button is tapped
// (it fades out, then goes) or when the user pages on past the last page (it goes at once, uncovering
// what lies below) — and then tells its delegate introDidFinish and leaves its superview.
//
// Offsets are measured from the intro's bottom edge up to the top edge of the skip button and of the
// page dots; the skip button's side margin is the space left and right of it (its width is what remains).
//
// Threading: main thread only. Fades run on the run-loop clock.
#include <memory>
#include <vector>

#include "IntroPage.h"
#include "UIButton.h"
#include "UIPageControl.h"
#include "UIScrollView.h"
#include "UIView.h"

class IntroView;

class IntroViewDelegate {
public:
    virtual ~IntroViewDelegate() = default;
    virtual void introDidFinish(IntroView& introView) = 0;
};

class IntroView : public UIView, public UIScrollViewDelegate {
public:
    // initWithFrame:andPages: — make it with create(), which also wires the scroll view and skip button.
    IntroView(const CGRect& frame, std::vector<std::shared_ptr<IntroPage>> pages);
    static std::shared_ptr<IntroView> create(const CGRect& frame,
                                             std::vector<std::shared_ptr<IntroPage>> pages);

    std::shared_ptr<IntroViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<IntroViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::shared_ptr<IntroPage>>& pages() const { return pages_; }

    // The skip button (a plain one saying "Skip" unless the app gives its own).
    const std::shared_ptr<UIButton>& skipButton() const { return skipButton_; }
    void setSkipButton(std::shared_ptr<UIButton> button);
    bool showSkipButtonOnlyOnLastPage() const { return skipOnlyOnLastPage_; }
    void setShowSkipButtonOnlyOnLastPage(bool only);
    CGFloat skipButtonY() const { return skipButtonY_; }
    void setSkipButtonY(CGFloat offset);
    CGFloat skipButtonSideMargin() const { return skipButtonSideMargin_; }
    void setSkipButtonSideMargin(CGFloat margin);

    // The page dots; the app sets their colours on it.
    const std::shared_ptr<UIPageControl>& pageControl() const { return pageControl_; }
    CGFloat pageControlY() const { return pageControlY_; }
    void setPageControlY(CGFloat offset);

    const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }
    long currentPageIndex() const { return currentPage_; }
    void scrollToPageForIndex(long index, bool animated);

    // Adds the intro over `view`'s bounds and fades it in over `duration` seconds.
    void showInView(const std::shared_ptr<UIView>& view, double duration);
    // Fades out over `duration` seconds, then finishes.
    void hideWithFadeOutDuration(double duration);
    bool isFinished() const { return finished_; }

    void layoutSubviews() override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;

private:
    void buildPages();
    void updateForOffset();
    void skipTapped();
    void finish();

    std::weak_ptr<IntroViewDelegate> delegate_;
    std::vector<std::shared_ptr<IntroPage>> pages_;
    std::vector<std::shared_ptr<UIView>> pageViews_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIPageControl> pageControl_;
    std::shared_ptr<UIButton> skipButton_;
    CGFloat skipButtonY_ = 60;
    CGFloat skipButtonSideMargin_ = 10;
    CGFloat pageControlY_ = 60;
    long currentPage_ = 0;
    bool skipOnlyOnLastPage_ = false;
    bool hiding_ = false;
    bool finished_ = false;
};

using IntroViewPtr = std::shared_ptr<IntroView>;
