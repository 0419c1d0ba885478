/*
 * Shows one comment and hands taps back to its host. The constructor builds the views and fixes
 * their constraints once; setupWithComment then only swaps the contents, so a cell can be reused
 * for another row. The cell keeps the comment it shows and passes it to whichever block is set; it
 * neither sends the thanks nor changes the record, and the button follows `thank` at the next
 * setup.
 */
#include "ZBTeacherCommentCell.h"

#include "ConstraintMaker.h"
#include "RemoteImageLoader.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "ZBPalette.h"
#include "ZBTeacherComment.h"
#include "ZBUtility.h"

ZBTeacherCommentCell::ZBTeacherCommentCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    // The cell owns its subviews, so their actions may call it directly.
    auto avatarTap = [this] {
        return UITapGestureRecognizer::create([this](UIGestureRecognizer&) { avatarTapAction(); });
    };
    avatarImageView_ = UIImageView::create();
    // Half of the 36 point side set below, which makes the picture a circle; the two numbers must
    // change together.
    avatarImageView_->layer()->setCornerRadius(18);
    avatarImageView_->setClipsToBounds(true);
    // Image views and labels ignore touches by default, so without this the recognizer would not
    // fire; the name label needs the same.
    avatarImageView_->setUserInteractionEnabled(true);
    avatarImageView_->addGestureRecognizer(avatarTap());
    nameLabel_ = UILabel::create();
    nameLabel_->setFont(UIFont::systemFontOfSize(15));
    nameLabel_->setTextColor(ZBPalette::textDark());
    nameLabel_->setUserInteractionEnabled(true);
    nameLabel_->addGestureRecognizer(avatarTap());
    contentLabel_ = UILabel::create();
    // Font and width of this label must agree with
    // ZBTeacherCommentView::calculateHeightForComment, which measures the text to get the row
    // height.
    contentLabel_->setFont(UIFont::systemFontOfSize(12));
    contentLabel_->setTextColor(ZBPalette::textGrey());
    contentLabel_->setNumberOfLines(0);
    thankButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    thankButton_->setBackgroundColor(UIColor::whiteColor());
    // Half of the button's height of 27, for fully round ends.
    thankButton_->layer()->setCornerRadius(13.5);
    thankButton_->layer()->setBorderWidth(1);
    thankButton_->layer()->setBorderColor(ZBPalette::textPale());
    thankButton_->setClipsToBounds(true);
    thankButton_->setImage(UIImage::imageNamed("score_query_detail_thank_icon"), UIControlStateNormal);
    thankButton_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    thankButton_->setTitle("  感谢", UIControlStateNormal);
    thankButton_->setTitleColor(ZBPalette::brandRed(), UIControlStateNormal);
    // The disabled state carries the thanked look, so setEnabled alone switches both title and
    // colour.
    thankButton_->setTitle("  已感谢", UIControlStateDisabled);
    thankButton_->setTitleColor(ZBPalette::textGrey(), UIControlStateDisabled);
    thankButton_->addTarget([this](UIControl&) { thankAction(); }, UIControlEventTouchUpInside, this);
    bottomLineView_ = UIView::create();
    bottomLineView_->setBackgroundColor(ZBPalette::separatorGrey());
    auto content = contentView();
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
             avatarImageView_, nameLabel_, contentLabel_, thankButton_, bottomLineView_})
        content->addSubview(view);
    // Taken from the screen, as the cell has not got its final width at this point.
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    avatarImageView_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(content).offset(14);
        make.top().equalTo(content).offset(20);
        make.width().height().equalTo(36);
    });
    nameLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avatarImageView_);
        make.left().equalTo(avatarImageView_, Attribute::Right).offset(14);
        make.right().equalTo(content);
    });
    contentLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(nameLabel_);
        make.top().equalTo(nameLabel_, Attribute::Bottom).offset(9);
        make.right().equalTo(content).offset(-14);
    });
    // The button hangs below the text and nothing ties it to the bottom of the cell, so these
    // constraints cannot yield a row height; the table's delegate has to supply it. On a 375 point
    // screen the button is (375 - 110) / 2 = 132.5 wide.
    thankButton_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(contentLabel_);
        make.top().equalTo(contentLabel_, Attribute::Bottom).offset(13);
        make.height().equalTo(27);
        make.width().equalTo((width - 110) / 2);
    });
    bottomLineView_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(content).offset(14);
        make.right().equalTo(content).offset(-14);
        make.bottom().equalTo(content);
        make.height().equalTo(0.5);
    });
}

void ZBTeacherCommentCell::setupWithComment(std::shared_ptr<ZBTeacherComment> comment) {
    comment_ = std::move(comment);
    // With a null comment the old texts stay on screen, and a tap then passes null to the block.
    if (!comment_) return;
    setImageWithURL(
        avatarImageView_, comment_->teacherAvatar,
        UIImage::imageNamed(ZBUtility::getPracticeSubjectImageNameWithSubjectName(comment_->subject)));
    nameLabel_->setText(comment_->teacherName + "   " + comment_->subject);
    contentLabel_->setText(comment_->content);
    thankButton_->setEnabled(comment_->thank == 0);
}

void ZBTeacherCommentCell::thankAction() {
    if (thankActionBlock_) thankActionBlock_(comment_);
}

void ZBTeacherCommentCell::avatarTapAction() {
    if (avatarTapActionBlock_) avatarTapActionBlock_(comment_);
}
