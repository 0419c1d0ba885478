/*
 * Sits just below a scroll view's content and runs an action when the user scrolls far enough to
 * see all of it. Attaching enlarges the bottom inset to make room and registers a scroll listener,
 * and the destructor undoes both. The listener repositions the footer on each event and starts at
 * most one load per drag. The owner calls `endRefreshing` when its load is done; until then no
 * further load starts.
 */
#include "LoadMoreFooter.h"

#include "UIActivityIndicatorView.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"

namespace {
const char* kIdleText = "上拉加载更多";
const char* kRefreshingText = "正在加载…";
}  // namespace

LoadMoreFooter::LoadMoreFooter(std::function<void()> action)
    : UIView({CGPointZero, {0, kHeight}}), action_(std::move(action)) {
    stateLabel_ = UILabel::create();
    stateLabel_->setFont(UIFont::systemFontOfSize(14));
    stateLabel_->setTextColor(UIColor::colorWithRGB(153, 138, 135));
    stateLabel_->setTextAlignment(NSTextAlignment::Center);
    addSubview(stateLabel_);
    indicator_ = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
    addSubview(indicator_);
    showState();
}

LoadMoreFooter::~LoadMoreFooter() {
    // If the scroll view is already gone, there is no inset or listener left to restore.
    if (auto scroll = scrollView_.lock()) {
        scroll->removeScrollListener(listenerToken_);
        UIEdgeInsets inset = scroll->contentInset();
        inset.bottom -= kHeight;
        scroll->setContentInset(inset);
    }
}

std::shared_ptr<LoadMoreFooter> LoadMoreFooter::footerWithRefreshingBlock(std::function<void()> action) {
    return std::make_shared<LoadMoreFooter>(std::move(action));
}

void LoadMoreFooter::attachToScrollView(const std::shared_ptr<UIScrollView>& scrollView) {
    // Attaching again to the same scroll view must do nothing, or the inset would grow twice.
    if (!scrollView || scrollView_.lock() == scrollView) return;
    for (const auto& subview : scrollView->subviews())
        if (auto other = std::dynamic_pointer_cast<LoadMoreFooter>(subview)) {
            other->removeFromSuperview();
            // Forgetting the scroll view keeps the replaced footer's destructor from taking its
            // height off the inset a second time.
            other->scrollView_.reset();
            scrollView->removeScrollListener(other->listenerToken_);
            UIEdgeInsets inset = scrollView->contentInset();
            inset.bottom -= kHeight;
            scrollView->setContentInset(inset);
        }
    scrollView_ = scrollView;
    UIEdgeInsets inset = scrollView->contentInset();
    inset.bottom += kHeight;
    scrollView->setContentInset(inset);
    scrollView->addSubview(weakSelf().lock());
    // Weak, so that the listener held by the scroll view does not keep the footer alive.
    std::weak_ptr<UIView> weak = weakSelf();
    listenerToken_ = scrollView->addScrollListener([weak](UIScrollView& scroll, UIScrollViewEvent event) {
        if (auto self = std::static_pointer_cast<LoadMoreFooter>(weak.lock()))
            self->scrollViewChanged(scroll, event);
    });
    placeInScrollView(*scrollView);
}

void LoadMoreFooter::placeInScrollView(UIScrollView& scrollView) {
    setFrame({{0, scrollView.contentSize().height}, {scrollView.bounds().size.width, kHeight}});
}

bool LoadMoreFooter::isFullyVisible(UIScrollView& scrollView) const {
    const CGFloat visibleBottom = scrollView.contentOffset().y + scrollView.bounds().size.height;
    // With content 1000 high in a 600-high view, the offset must reach 399.5 + kHeight. Content
    // much shorter than the view passes without any scrolling.
    return visibleBottom + 0.5 >= scrollView.contentSize().height + kHeight;
}

void LoadMoreFooter::scrollViewChanged(UIScrollView& scrollView, UIScrollViewEvent event) {
    placeInScrollView(scrollView);
    switch (event) {
        case UIScrollViewEvent::WillBeginDragging:
            // A drag begun during a load arms the footer too, so its later movement can start the
            // next load once this one has ended.
            armed_ = true;
            return;
        case UIScrollViewEvent::DidChangeContentSize:
            return;  // a reload is no scroll
        case UIScrollViewEvent::DidScroll:
            // Offsets set in code are no scroll either.
            if (!scrollView.isDragging() && !scrollView.isDecelerating()) return;
            break;
        case UIScrollViewEvent::DidEndDragging:
            break;  // a drag at the end of a short list moves nothing, but reaches the end
    }
    if (!armed_ || isHidden() || isRefreshing() || !isFullyVisible(scrollView)) return;
    // Disarmed before the action runs, so further scrolling in the same drag cannot load again,
    // even if the action finishes at once.
    armed_ = false;
    beginRefreshing();
}

void LoadMoreFooter::beginRefreshing() {
    if (isRefreshing()) return;
    // The state changes before the action is called: an action that calls `endRefreshing`
    // synchronously would otherwise be ignored there, and the footer would stay refreshing.
    state_ = State::Refreshing;
    showState();
    if (action_) action_();
}

void LoadMoreFooter::endRefreshing() {
    if (!isRefreshing()) return;
    state_ = State::Idle;
    showState();
}

void LoadMoreFooter::showState() {
    const bool refreshing = isRefreshing();
    stateLabel_->setText(refreshing ? kRefreshingText : kIdleText);
    if (refreshing)
        indicator_->startAnimating();
    else
        indicator_->stopAnimating();
    // The two texts differ in width, and the indicator's place depends on it.
    setNeedsLayout();
}

void LoadMoreFooter::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    stateLabel_->setFrame(b);
    const CGSize textSize = stateLabel_->sizeThatFits(b.size);
    // The indicator is centred 20 points left of the centred text: in a 320-wide footer with
    // 84-wide text, at 160 - 42 - 20 = 98.
    indicator_->setCenter({CGRectGetMidX(b) - textSize.width / 2 - 20, CGRectGetMidY(b)});
}

std::vector<std::pair<std::string, std::string>> LoadMoreFooter::inspectionAttributes() const {
    return {{"state", isRefreshing() ? "refreshing" : "idle"}};
}
