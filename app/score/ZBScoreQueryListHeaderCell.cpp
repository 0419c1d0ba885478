/*
 * Lays out an exam's heading row once, in the constructor, from the screen width, and afterwards
 * changes just its text and the visibility of its dot. The dot stays in the view tree and is shown
 * or hidden through its alpha, so it needs no new layout.
 */
#include "ZBScoreQueryListHeaderCell.h"

#include "UIColor.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBScoreMarkTitle.h"

ZBScoreQueryListHeaderCell::ZBScoreQueryListHeaderCell(const std::string& reuseIdentifier)
    : ZBTableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const double width = UIScreen::mainScreen().bounds().size.width;
    contentLabel_ = UILabel::create(CGRectMake(14, 0, width - 50, 50));
    contentView()->addSubview(contentLabel_);
    auto arrow = UIImage::imageNamed("list_icon_more_default");
    // The fallback size keeps the arrow's place, and the dot measured from it, defined when the
    // image can't be loaded.
    const CGSize arrowSize = arrow ? arrow->size() : CGSizeMake(8, 14);
    rightImageView_ = UIImageView::create(arrow);
    rightImageView_->setFrame(CGRectMake(width - 14 - arrowSize.width, (50 - arrowSize.height) / 2,
                                         arrowSize.width, arrowSize.height));
    contentView()->addSubview(rightImageView_);
    // Placed from the arrow's left edge, so the arrow's frame must be set first. With width 375
    // and an 8 point arrow, the arrow starts at 353 and the dot covers 329 to 336, leaving 17
    // points between them.
    noticeImageView_ = UIView::create(CGRectMake(rightImageView_->frame().origin.x - 17 - 7, 21.5, 7, 7));
    noticeImageView_->setBackgroundColor(ZBPalette::brandRed());
    noticeImageView_->layer()->setCornerRadius(3.5);
    noticeImageView_->setAlpha(0);
    contentView()->addSubview(noticeImageView_);
}

void ZBScoreQueryListHeaderCell::setupText(const std::string& text) {
    contentLabel_->setAttributedText(ZBScoreMarkTitle::titleWithText(text));
}

void ZBScoreQueryListHeaderCell::setShowsNotice(bool shows) {
    noticeImageView_->setAlpha(shows ? 1 : 0);
}
