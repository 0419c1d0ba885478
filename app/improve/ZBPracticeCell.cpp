/*
 * Lays out one tappable row with an icon on the left, two lines of text and an arrow that can
 * carry a count. The constructor builds and adds the subviews once, configure fills them and asks
 * for a constraint pass, and updateConstraints places them. The badge is set apart from the texts,
 * so a reused cell keeps its old one until setBadge is called again.
 */
#include "ZBPracticeCell.h"

#include "BadgeView.h"
#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBImproveViewParts.h"
#include "ZBPalette.h"

ZBPracticeCell::ZBPracticeCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    titleLabel_ = ZBImproveViewParts::label(14, ZBPalette::textDark());
    contentLabel_ = ZBImproveViewParts::label(12, ZBPalette::textGrey());
    infoImageView_ = UIImageView::create();
    forwardImageView_ = UIImageView::create(UIImage::imageNamed("list_icon_more_default"));
    lineView_ = UIView::create();
    lineView_->setBackgroundColor(ZBPalette::separatorGrey());
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
             titleLabel_, contentLabel_, infoImageView_, lineView_, forwardImageView_})
        contentView()->addSubview(view);
}

void ZBPracticeCell::configure(const std::string& iconName, const std::string& title,
                               const std::string& subtitle) {
    infoImageView_->setImage(UIImage::imageNamed(iconName));
    titleLabel_->setText(title);
    contentLabel_->setText(subtitle);
    // The constraints are made only in updateConstraints, so the pass is requested here.
    setNeedsUpdateConstraints();
}

void ZBPracticeCell::setBadge(long count) {
    // Negative counts clear the badge as 0 does.
    if (count < 1) {
        BadgeView::clearBadge(forwardImageView_);
        return;
    }
    auto badge = BadgeView::showNumberBadge(forwardImageView_, std::to_string(count), false);
    badge->setTextColor(ZBPalette::badgeBrown());
    badge->setBackgroundColor(ZBPalette::brandYellow());
    badge->setFont(UIFont::systemFontOfSize(13));
    // The negative x moves the badge 32 points left of its default place on the arrow, towards the
    // texts.
    badge->setCenterOffset(CGPointMake(-32, 0));
    // Font and colours first: the badge sizes itself to its text, never narrower than tall.
    badge->setValue(std::to_string(count));
}

// Can run many times for one cell, so each view's constraints are remade, which replaces the
// earlier set where making them anew would pile up duplicates.
void ZBPracticeCell::updateConstraints() {
    auto content = contentView();
    lineView_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().right().equalTo(content);
        make.left().equalTo(content).offset(14);
        make.height().equalTo(0.5);
    });
    // Pinned at top and bottom, the icon takes its height from the row: at a row height of 60 it
    // runs from 15.5 to 45, so 29.5 high. Its width is left to the image.
    infoImageView_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(lineView_, Attribute::Bottom).offset(15);
        make.left().equalTo(content).offset(14);
        make.bottom().equalTo(content).offset(-15);
    });
    // Title and subtitle hang off the row's centre line, 5 above and 5 below, which keeps a gap of
    // 10 between them at any row height.
    titleLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(infoImageView_, Attribute::Right).offset(14);
        make.bottom().equalTo(content, Attribute::CenterY).offset(-5);
    });
    contentLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(infoImageView_, Attribute::Right).offset(14);
        make.top().equalTo(content, Attribute::CenterY).offset(5);
    });
    forwardImageView_->remakeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(content);
        make.right().equalTo(content).offset(-14);
    });
    // UIKit wants the superclass call as the last step of this override.
    UITableViewCell::updateConstraints();
}
