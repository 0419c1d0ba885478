#pragma once
// ZBMeHeaderView: the accent-coloured header of the me tab: the round avatar button (89 pt, white
// border) and the nickname below it.
//
// Threading: main thread only.
#include <memory>

#include "CircularButton.h"
#include "UILabel.h"
#include "UIView.h"

class ZBMeHeaderView : public UIView {
public:
    static constexpr CGFloat kHeight = 219;
    explicit ZBMeHeaderView(const CGRect& frame);
    static std::shared_ptr<ZBMeHeaderView> create(const CGRect& frame);

    const std::shared_ptr<CircularButton>& avatarButton() const { return avatarButton_; }
    const std::shared_ptr<UIView>& headerContainerView() const { return headerContainerView_; }
    const std::shared_ptr<UILabel>& nameLabel() const { return nameLabel_; }

private:
    void setUpViews();
    std::shared_ptr<CircularButton> avatarButton_;
    std::shared_ptr<UIView> headerContainerView_;
    std::shared_ptr<UILabel> nameLabel_;
};
