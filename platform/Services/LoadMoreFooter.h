#pragma once
// The automatic load-more footer of a list: a bar under the scroll view's content. When a scroll by the
// user (a finger's drag, or the settling after it) brings the bar fully into view, the footer starts
// refreshing and runs its action, once; further scrolling starts nothing until the owner calls
// `endRefreshing`, and then only a new drag does. Offsets set in code and reloads never start it. There
// is no end-of-list state: every new drag to the end asks again.
//
// The footer sits in the scroll view (`attachToScrollView`), below the content, and adds its height to
// the bottom inset so that it can be scrolled into view.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "UIScrollView.h"
#include "UIView.h"

class UIActivityIndicatorView;
class UILabel;

class LoadMoreFooter : public UIView {
public:
    static constexpr CGFloat kHeight = 44;
    enum class State { Idle, Refreshing };

    explicit LoadMoreFooter(std::function<void()> action);
    ~LoadMoreFooter() override;
    static std::shared_ptr<LoadMoreFooter> footerWithRefreshingBlock(std::function<void()> action);

    // Puts the footer into `scrollView` (replacing a footer it had there) and follows its scrolling.
    void attachToScrollView(const std::shared_ptr<UIScrollView>& scrollView);
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_.lock(); }

    State state() const { return state_; }
    bool isRefreshing() const { return state_ == State::Refreshing; }
    // Starts refreshing from code (the action runs) unless already refreshing.
    void beginRefreshing();
    void endRefreshing();

    const std::shared_ptr<UILabel>& stateLabel() const { return stateLabel_; }
    void layoutSubviews() override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

private:
    void scrollViewChanged(UIScrollView& scrollView, UIScrollViewEvent event);
    void placeInScrollView(UIScrollView& scrollView);
    bool isFullyVisible(UIScrollView& scrollView) const;
    void showState();

    std::function<void()> action_;
    std::weak_ptr<UIScrollView> scrollView_;
    long listenerToken_ = 0;
    State state_ = State::Idle;
    bool armed_ = false;  // the current drag may still start a refresh
    std::shared_ptr<UILabel> stateLabel_;
    std::shared_ptr<UIActivityIndicatorView> indicator_;
};
