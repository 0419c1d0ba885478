#pragma once
// ZBPracticeListHeaderView: the practice list's table header: the two-column grid of subject items and,
// under it, the sample-report banner (no height while it is not shown). Taps go to the delegate.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UIImageView.h"
#include "ZBGroupStackView.h"
#include "ZBPracticeListStackView.h"

class ZBPracticeListViewModel;

class ZBPracticeListHeaderViewDelegate {
public:
    virtual ~ZBPracticeListHeaderViewDelegate() = default;
    virtual void whiteButtonDidPressWithIndex(long index) = 0;
    virtual void bannerDidPress() = 0;
};

class ZBPracticeListHeaderView : public UIView {
public:
    static std::shared_ptr<ZBPracticeListHeaderView> create();

    void renderWithViewModel(const ZBPracticeListViewModel& viewModel);

    const std::shared_ptr<ZBGroupStackView>& groupStackView();
    const std::shared_ptr<UIImageView>& bannerImageView();
    const std::vector<std::shared_ptr<ZBPracticeListStackView>>& items() const { return items_; }
    void setDelegate(std::weak_ptr<ZBPracticeListHeaderViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void whiteButtonAction(long index);
    void bannerAction();

    // Grid height of n items: two to a row, 127 each.
    static double gridHeight(std::size_t count);

private:
    void build();
    std::shared_ptr<ZBGroupStackView> groupStackView_;
    std::shared_ptr<UIImageView> bannerImageView_;
    std::vector<std::shared_ptr<ZBPracticeListStackView>> items_;
    std::weak_ptr<ZBPracticeListHeaderViewDelegate> delegate_;
};
