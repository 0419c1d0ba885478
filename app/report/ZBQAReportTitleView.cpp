/*
 * Stacks banner, avatar, name line and report name, and pins the last label to the bottom so that
 * the texts set the height. Two flags fixed at creation choose the content. A sample gets its name
 * line at render, while a real header reads the signed-in account when its avatar and name views
 * are first made, which set-up does. Later renders change only the report name there, so another
 * account needs a new header.
 */
#include "ZBQAReportTitleView.h"

#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "RemoteImageLoader.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "URLEncode.h"
#include "ZBAccount.h"
#include "ZBPalette.h"

namespace {

std::shared_ptr<UIColor> titleBrown() {
    return ZBPalette::badgeBrown();
}

}  // namespace

std::shared_ptr<ZBQAReportTitleView> ZBQAReportTitleView::create(bool isExample, bool isAll) {
    auto view = std::make_shared<ZBQAReportTitleView>(isExample, isAll);
    // Runs after make_shared because the constraints refer to this view through shared().
    view->setUpViews();
    return view;
}

ZBQAReportTitleView::ZBQAReportTitleView(bool isExample, bool isAll) : isExample_(isExample), isAll_(isAll) {
    setBackgroundColor(UIColor::clearColor());
}

void ZBQAReportTitleView::setUpViews() {
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    addSubview(bannerImageView());
    addSubview(avatarImageView());
    addSubview(nameLabel());
    addSubview(reportNameLabel());
    auto banner = bannerImageView()->image();
    const CGSize bannerSize = banner ? banner->size() : CGSizeMake(width, 0);
    // Scales the banner to the screen width in proportion: a 750 by 300 picture on a 375 screen
    // becomes 150 high. A missing picture gives height 0, and the width test avoids dividing by
    // zero.
    const CGFloat bannerHeight = bannerSize.width > 0 ? width / bannerSize.width * bannerSize.height : 0;
    bannerImageView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().top().equalTo(0);
        make.width().equalTo(width);
        make.height().equalTo(bannerHeight);
    });
    auto picture = avatarImageView()->image();
    // Measured once, from the picture held at set-up; without one, 70 by 70 gives a radius of 35.
    // Half the width makes a full circle only when the picture is square.
    const CGSize avatarSize = picture ? picture->size() : CGSizeMake(70, 70);
    avatarImageView()->layer()->setCornerRadius(avatarSize.width / 2);
    avatarImageView()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(shared());
        make.top().equalTo(30);
        make.size().equalTo(avatarSize);
    });
    nameLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(shared());
        make.top().equalTo(avatarImageView(), Attribute::Bottom).offset(15);
    });
    reportNameLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(nameLabel(), Attribute::Bottom).offset(5);
        // The side edges give the label the width at which it wraps.
        make.left().right().bottom().equalTo(shared());
    });
}

const std::shared_ptr<UIImageView>& ZBQAReportTitleView::bannerImageView() {
    if (!bannerImageView_) bannerImageView_ = UIImageView::create(UIImage::imageNamed("pic_bg_yellow"));
    return bannerImageView_;
}

const std::shared_ptr<UIImageView>& ZBQAReportTitleView::avatarImageView() {
    if (!avatarImageView_) {
        avatarImageView_ =
            UIImageView::create(UIImage::imageNamed(isExample_ ? logoImage : avatarPlaceholder));
        avatarImageView_->setContentMode(UIViewContentMode::ScaleAspectFill);
        // Without masking, the corner radius would not clip the picture.
        avatarImageView_->layer()->setMasksToBounds(true);
        avatarImageView_->layer()->setBorderWidth(2);
        avatarImageView_->layer()->setBorderColor(UIColor::whiteColor());
        // Comes after the member is assigned, since loadAvatar() passes avatarImageView_ itself to
        // the loader.
        if (!isExample_) loadAvatar();
    }
    return avatarImageView_;
}

void ZBQAReportTitleView::loadAvatar() {
    auto account = AuthorizationCenter::defaultCenter().account();
    // Returning here leaves the placeholder set at creation in place.
    if (!account || account->avatar().empty()) return;
    setImageWithURL(avatarImageView_, URLEncode::encodeURL(account->avatar()),
                    UIImage::imageNamed(avatarPlaceholder));
}

const std::shared_ptr<UILabel>& ZBQAReportTitleView::nameLabel() {
    if (!nameLabel_) {
        nameLabel_ = UILabel::create();
        nameLabel_->setFont(UIFont::boldSystemFontOfSize(18));
        nameLabel_->setTextColor(titleBrown());
        if (!isExample_) {
            auto account = AuthorizationCenter::defaultCenter().account();
            // With no account the line is just the fixed suffix.
            nameLabel_->setText((account ? account->bindingStudentName() : std::string()) + "专属报告");
        }
    }
    return nameLabel_;
}

const std::shared_ptr<UILabel>& ZBQAReportTitleView::reportNameLabel() {
    if (!reportNameLabel_) {
        reportNameLabel_ = UILabel::create();
        reportNameLabel_->setFont(UIFont::systemFontOfSize(14));
        reportNameLabel_->setTextColor(titleBrown());
        reportNameLabel_->setTextAlignment(NSTextAlignment::Center);
        // Zero means no limit on the number of lines.
        reportNameLabel_->setNumberOfLines(0);
    }
    return reportNameLabel_;
}

void ZBQAReportTitleView::renderViewWithTitle(const std::string& title) {
    if (isExample_) nameLabel()->setText(isAll_ ? sampleAllTitle : sampleSingleTitle);
    reportNameLabel()->setText(title);
}
