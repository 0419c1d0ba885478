/*
 * Builds the red header in two steps, because the constraints need shared(): create() puts the
 * view under shared ownership before setUpViews() adds the logo and the label, whose text is read
 * once there and does not follow a later change of environment.
 */
#include "ZBAboutHeaderView.h"

#include "AppConfig.h"
#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ZBPalette.h"

ZBAboutHeaderView::ZBAboutHeaderView(const CGRect& frame) : UIView(frame) {}

std::shared_ptr<ZBAboutHeaderView> ZBAboutHeaderView::create(const CGRect& frame) {
    auto view = std::make_shared<ZBAboutHeaderView>(frame);
    view->setUpViews();
    return view;
}

std::string ZBAboutHeaderView::versionText() {
    // The switch counts only in a development build (a store build never shows the test mark).
    if (AuthorizationCenter::defaultCenter().isDevelopmentInEffect()) return AppConfig::appVersionWithBuild();
    return "当前版本：V" + AppConfig::version();
}

void ZBAboutHeaderView::setUpViews() {
    setBackgroundColor(ZBPalette::brandRed());
    logoImageView_ = UIImageView::create(UIImage::imageNamed("mine_logo_default"));
    addSubview(logoImageView_);
    versionLabel_ = UILabel::create();
    versionLabel_->setFont(UIFont::systemFontOfSize(14));
    versionLabel_->setTextColor(UIColor::whiteColor());
    versionLabel_->setTextAlignment(NSTextAlignment::Center);
    versionLabel_->setText(versionText());
    addSubview(versionLabel_);
    auto self = shared();
    // Both parts hang from the top edge: the logo spans 44 to 159 points and the label starts at
    // 174. When the header grows taller they stay put, and the added height shows as plain red
    // below them.
    logoImageView_->makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSizeMake(115, 115));
        make.centerX().equalTo(self);
        make.top().equalTo(self).offset(44);
    });
    versionLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.width().equalTo(self);
        make.centerX().equalTo(self);
        make.top().equalTo(logoImageView_, Attribute::Bottom).offset(15);
    });
}
