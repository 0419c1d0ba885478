/*
 * Builds and fills one notice row, and measures how tall that row has to be. create makes the cell
 * and its views, the setters then copy a notice's values into them, and cellHeightWithContent
 * works out the height without a cell. The measure and the constraints share the same font size
 * and margins, so a change to one needs the same change in the other.
 */
#include "ZBNoticeCenterTableViewCell.h"

#include "ConstraintMaker.h"
#include "NSAttributedString.h"
#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "ZBPalette.h"

ZBNoticeCenterTableViewCell::ZBNoticeCenterTableViewCell(UITableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {}

std::shared_ptr<ZBNoticeCenterTableViewCell> ZBNoticeCenterTableViewCell::create() {
    auto cell = std::make_shared<ZBNoticeCenterTableViewCell>(UITableViewCellStyle::Default, reuseIdentifier);
    // The constructor leaves the image view and labels null, and the setters use them unchecked,
    // so a cell has to come from here.
    cell->setUpViews();
    return cell;
}

double ZBNoticeCenterTableViewCell::cellHeightWithContent(const std::string& content) {
    // 46 is the text's side margins in setUpViews: 14 to the dot, 18 from the dot to the text and
    // 14 at the right. A 375-point screen leaves 329 for the text.
    const CGFloat width = UIScreen::mainScreen().bounds().size.width - 46;
    CGRect bounds =
        boundingRectWithSize(content, CGSizeMake(width, 10000), NSStringDrawingUsesLineFragmentOrigin,
                             {{NSFontAttributeName, UIFont::systemFontOfSize(16)}});
    // 28 of the 52.5 are the 14-point margins above the text and below the time; the other 24.5
    // hold the time line and the gap over it.
    return bounds.size.height + 52.5;
}

void ZBNoticeCenterTableViewCell::setUpViews() {
    setBackgroundColor(ZBPalette::backgroundLight());
    auto content = contentView();
    unreadImageView_ = UIImageView::create(UIImage::imageNamed("list_message_bg_default"));
    contentLabel_ = UILabel::create();
    contentLabel_->setFont(UIFont::systemFontOfSize(16));
    contentLabel_->setTextColor(ZBPalette::textSoft());
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(NSLineBreakMode::ByCharWrapping);
    timeLabel_ = UILabel::create();
    timeLabel_->setFont(UIFont::systemFontOfSize(12));
    timeLabel_->setTextColor(ZBPalette::textLight());
    content->addSubview(unreadImageView_);
    content->addSubview(contentLabel_);
    content->addSubview(timeLabel_);
    // The views are added to the content view before this point because a constraint needs both
    // its views in one hierarchy.
    unreadImageView_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(content).offset(14);
        make.top().equalTo(content).offset(20);
        make.width().equalTo(8);
        make.height().equalTo(8);
    });
    contentLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(unreadImageView_, Attribute::Left).offset(18);
        make.top().equalTo(content).offset(14);
        make.right().equalTo(content).offset(-14);
    });
    timeLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(contentLabel_, Attribute::Left);
        make.right().equalTo(contentLabel_, Attribute::Right);
        make.bottom().equalTo(content).offset(-14);
    });
}

void ZBNoticeCenterTableViewCell::setContent(const std::string& content) {
    content_ = content;
    contentLabel_->setText(content);
}

void ZBNoticeCenterTableViewCell::setTime(const std::string& time) {
    time_ = time;
    timeLabel_->setText(time);
}

void ZBNoticeCenterTableViewCell::setIsRead(bool isRead) {
    isRead_ = isRead;
    unreadImageView_->setHidden(isRead);
}
