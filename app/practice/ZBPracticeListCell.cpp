/*
 * Builds one practice row and lays it out so that the row's height follows from its constraints.
 * The subviews don't exist after construction: setIsShowTopGray or updateConstraints, whichever
 * runs first, creates them through build, and until then the view accessors return null pointers.
 * The owner then fills the labels and sets the index path and the two actions. A button tap passes
 * the index path held at that moment to its action, which lets one cell serve many rows in turn.
 */
#include "ZBPracticeListCell.h"

#include "ConstraintMaker.h"
#include "UIButton+Margin.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UIImage.h"
#include "UIView+Border.h"
#include "ZBPalette.h"

ZBPracticeListCell::ZBPracticeListCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {}

// Runs once per cell. built_ is set before anything else, so a call back into setIsShowTopGray or
// updateConstraints during the build could not create the subviews twice.
void ZBPracticeListCell::build() {
    built_ = true;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto line = ZBPalette::separatorGrey();
    setBottomLineWithColor(*this, line, 0.5, 0, 0);
    topGray_ = UIView::create();
    topGray_->setBackgroundColor(ZBPalette::backgroundGrey());
    setBottomLineWithColor(*topGray_, line, 0.5, 0, 0);
    subjectImageView_ = UIImageView::create();
    titleLabel_ = UILabel::create();
    titleLabel_->setFont(UIFont::systemFontOfSize(14));
    titleLabel_->setTextColor(ZBPalette::textDark());
    contentLabel_ = UILabel::create();
    contentLabel_->setFont(UIFont::systemFontOfSize(12));
    contentLabel_->setTextColor(ZBPalette::textGrey());
    contentLabel_->setNumberOfLines(2);
    watchButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    watchButton_->setTitle("预览", UIControlStateNormal);
    watchButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    watchButton_->setTitleColor(ZBPalette::textSoft(), UIControlStateNormal);
    watchButton_->setImage(UIImage::imageNamed("list_icon_more_default"), UIControlStateNormal);
    watchButton_->setImage(UIImage::imageNamed("list_icon_more_default"), UIControlStateHighlighted);
    addTitleMarginToImageWithPadding(*watchButton_, 7);
    reverseTitleAndImage(*watchButton_);
    lineView_ = UIView::create();
    lineView_->setBackgroundColor(line);
    practiceStatusLabel_ = UILabel::create();
    practiceStatusLabel_->setFont(UIFont::systemFontOfSize(12));
    practiceStatusLabel_->setTextColor(ZBPalette::textDark());
    redButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    redButton_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    redButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    redButton_->layer()->setCornerRadius(4);
    redButton_->setClipsToBounds(true);
    // The same 70 by 25 as the button's size constraint in updateConstraints, so the plain colour
    // images cover the button without scaling. Change both together.
    const CGSize size = CGSizeMake(70, 25);
    redButton_->setBackgroundImage(imageWithColor(ZBPalette::brandRed(), size), UIControlStateNormal);
    redButton_->setBackgroundImage(imageWithColor(ZBPalette::brandRedPressed(), size),
                                   UIControlStateHighlighted);
    redButton_->setBackgroundImage(imageWithColor(ZBPalette::textPale(), size), UIControlStateDisabled);
    // The handler reads redAction and indexPath_ when the tap comes, not now, so a reused cell
    // reports the row it shows at that time. Capturing this is enough because the cell owns the
    // button; a shared pointer to the cell here would form a cycle. With no action set, the tap
    // does nothing.
    redButton_->addTarget(
        [this](UIControl&) {
            if (redAction) redAction(indexPath_);
        },
        UIControlEventTouchUpInside);
    watchButton_->addTarget(
        [this](UIControl&) {
            if (watchAction) watchAction(indexPath_);
        },
        UIControlEventTouchUpInside);
    // The views must be in the content view before updateConstraints ties them to it and to each
    // other, as constraints need a common ancestor.
    for (const auto& view :
         std::vector<std::shared_ptr<UIView>>{topGray_, subjectImageView_, titleLabel_, contentLabel_,
                                              watchButton_, lineView_, practiceStatusLabel_, redButton_})
        contentView()->addSubview(view);
    setNeedsUpdateConstraints();
}

// Must come before a new cell's labels and buttons are used, because it builds them. The flag
// itself only takes effect in the next updateConstraints pass, which is requested here.
void ZBPracticeListCell::setIsShowTopGray(bool show) {
    if (!built_) build();
    isShowTopGray_ = show;
    setNeedsUpdateConstraints();
}

// Remakes the constraints instead of adding to them: the strip can come and go as the cell is
// reused, and those of the earlier state would conflict with the new ones.
void ZBPracticeListCell::updateConstraints() {
    if (!built_) build();
    const auto& content = contentView();
    topGray_->remakeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalTo(content);
        make.height().equalTo(isShowTopGray_ ? 9 : 0);
    });
    subjectImageView_->remakeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSizeMake(36, 36));
        make.left().equalTo(content).offset(14);
        // With the strip the icon starts at 9 + 20 = 29 from the top of the row, without it at 20.
        // The views below hang from the icon directly or indirectly, so they move along with it.
        if (isShowTopGray_)
            make.top().equalTo(topGray_, Attribute::Bottom).offset(20);
        else
            make.top().equalTo(content).offset(20);
    });
    titleLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(subjectImageView_).offset(2);
        make.left().equalTo(subjectImageView_, Attribute::Right).offset(14);
    });
    contentLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(titleLabel_, Attribute::Bottom).offset(12);
        make.left().equalTo(subjectImageView_, Attribute::Right).offset(14);
        make.right().equalTo(content).offset(-14);
    });
    watchButton_->remakeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(content).offset(-14);
        make.top().equalTo(subjectImageView_).offset(2);
    });
    // Closes the vertical chain from the top of the row to its bottom, which is what gives the row
    // its height. Without the strip that is 20 + 2 + title + 12 + content + 20 + 0.5 + 50, so
    // 104.5 plus the two text heights; the strip adds 9. Without the bottom constraint the table
    // could not work out an automatic height.
    lineView_->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(content).offset(14);
        make.right().equalTo(content).offset(-14);
        make.height().equalTo(0.5);
        make.top().equalTo(contentLabel_, Attribute::Bottom).offset(20);
        make.bottom().equalTo(content).offset(-50);
    });
    practiceStatusLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(content).offset(14);
        make.centerY().equalTo(lineView_, Attribute::Bottom).offset(25);
    });
    // Centred 25 below the line, in the middle of the 50-point band kept free there: the 25-point
    // button has 12.5 above and below it.
    redButton_->remakeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSizeMake(70, 25));
        make.right().equalTo(content).offset(-14);
        make.centerY().equalTo(lineView_, Attribute::Bottom).offset(25);
    });
    UITableViewCell::updateConstraints();
}
