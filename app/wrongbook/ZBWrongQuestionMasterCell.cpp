/*
 * Extends the list cell with a recover button and a divider, and sends both a measured picture and
 * a tapped button to masterDelegate_. The positions form a chain: the title's middle places the
 * button, the button places the divider, and the divider places the stars.
 */
#include "ZBWrongQuestionMasterCell.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBPalette.h"

ZBWrongQuestionMasterCell::ZBWrongQuestionMasterCell(UITableViewCellStyle style,
                                                     const std::string& reuseIdentifier)
    : ZBWrongQuestionListCell(style, reuseIdentifier) {
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    const CGFloat titleMiddle = CGRectGetMidY(titleLabel()->frame());
    resumeButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    resumeButton_->setFrame(CGRectMake(width - 14 - 60, titleMiddle - 10, 60, 20));
    resumeButton_->setImage(UIImage::imageNamed("wrong_question_recover"), UIControlStateNormal);
    resumeButton_->setTitle(resumeTitle, UIControlStateNormal);
    resumeButton_->titleLabel()->setFont(UIFont::systemFontOfSize(11));
    resumeButton_->setTitleColor(ZBPalette::textTitle(), UIControlStateNormal);
    // The button is the cell's own subview, so it never acts after the cell is gone.
    resumeButton_->addTarget([this](UIControl&) { resumeButtonPressed(); }, UIControlEventTouchUpInside);
    verticalLine_ =
        UIView::create(CGRectMake(CGRectGetMinX(resumeButton_->frame()) - 10, titleMiddle - 6.5, 0.5, 13));
    verticalLine_->setBackgroundColor(ZBPalette::fieldBorder());
    contentView()->addSubview(resumeButton_);
    contentView()->addSubview(verticalLine_);
    // Has to follow the divider's creation, since starsFrame reads its frame. The base constructor
    // cannot do this, as virtual calls made there do not reach this class.
    placeStars();
}

// At a width of 375 the button starts at 301 and the divider at 291, so the stars end at 281.
// Without a divider the base frame stands.
CGRect ZBWrongQuestionMasterCell::starsFrame() const {
    CGRect frame = ZBWrongQuestionListCell::starsFrame();
    if (verticalLine_) frame.origin.x = CGRectGetMinX(verticalLine_->frame()) - 10 - frame.size.width;
    return frame;
}

void ZBWrongQuestionMasterCell::pictureMeasured() {
    if (auto delegate = masterDelegate_.lock()) delegate->reloadSectionWithIndexPath(indexPath());
}

void ZBWrongQuestionMasterCell::resumeButtonPressed() {
    if (auto delegate = masterDelegate_.lock()) delegate->resumeButtonPressedWithModel(model(), indexPath());
}
