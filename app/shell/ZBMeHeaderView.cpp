/*
 * Builds a header with a round avatar button and a name centred below it. Make it through create,
 * since the constructor alone adds no subviews.
 */
#include "ZBMeHeaderView.h"

#include "CALayer.h"
#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ZBPalette.h"

ZBMeHeaderView::ZBMeHeaderView(const CGRect& frame) : UIView(frame) {}

std::shared_ptr<ZBMeHeaderView> ZBMeHeaderView::create(const CGRect& frame) {
    auto view = std::make_shared<ZBMeHeaderView>(frame);
    // Runs after make_shared because the constraints need a shared pointer to the view, which does
    // not exist during construction.
    view->setUpViews();
    return view;
}

void ZBMeHeaderView::setUpViews() {
    setBackgroundColor(ZBPalette::brandRed());
    avatarButton_ = CircularButton::create();
    avatarButton_->layer()->setBorderColor(UIColor::whiteColor());
    avatarButton_->layer()->setBorderWidth(2.5);
    avatarButton_->setAccessibilityIdentifier("avatarButton");
    addSubview(avatarButton_);
    headerContainerView_ = UIView::create();
    addSubview(headerContainerView_);
    nameLabel_ = UILabel::create();
    nameLabel_->setFont(UIFont::boldSystemFontOfSize(16));
    nameLabel_->setTextColor(UIColor::whiteColor());
    nameLabel_->setTextAlignment(NSTextAlignment::Right);
    headerContainerView_->addSubview(nameLabel_);
    auto self = shared();
    avatarButton_->makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSizeMake(89, 89));
        make.centerX().equalTo(self);
        // Measured from the bottom edge: at the height of 219 the avatar spans 64 to 153 and the
        // name starts at 164.
        make.top().equalTo(self, Attribute::Bottom).offset(-155);
    });
    headerContainerView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avatarButton_, Attribute::Bottom).offset(11);
        make.centerX().equalTo(self);
        // A long name ends in an ellipsis inside the header rather than running off its edges.
        make.left().greaterThanOrEqualTo(self).offset(20);
        make.right().lessThanOrEqualTo(self).offset(-20);
    });
    // The container has no size of its own; pinned to its edges, the label's text gives it one, up
    // to the side margins.
    nameLabel_->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(headerContainerView_); });
}
