/*
 * Builds the views of one practice row once and lays them out again whenever the grey gap on top
 * changes. The constructor creates and adds the views, while their positions are set in
 * updateConstraints. The list fills in texts, states, index path and actions for each row it
 * shows, and a tap calls the stored action with the index path set last. The vertical constraints
 * run from the top of the cell to its bottom and so give the row its height.
 */
#include "ZBTutorViewCell.h"

#include "ConstraintMaker.h"
#include "NSAttributedString.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIView+Border.h"
#include "ZBImproveViewParts.h"
#include "ZBPalette.h"

namespace {

using Parts = ZBImproveViewParts;

}  // namespace

ZBTutorViewCell::ZBTutorViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto lineColor = ZBPalette::separatorGrey();
    topGray_ = Parts::grayStrip();
    setBottomLineWithColor(*topGray_, lineColor, 0.5, 0, 0);
    avatarButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    // Half of the 36 pt side set in updateConstraints, which makes the picture a circle. Both
    // numbers must change together.
    avatarButton_->layer()->setCornerRadius(18);
    avatarButton_->layer()->setBorderWidth(2.5);
    avatarButton_->layer()->setBorderColor(UIColor::whiteColor());
    avatarButton_->setClipsToBounds(true);
    // A button is used only to show the picture; it takes no touches.
    avatarButton_->setUserInteractionEnabled(false);
    titleLabel_ = Parts::label(14, ZBPalette::textDark());
    contentLabel_ = Parts::label(12, ZBPalette::textGrey());
    contentLabel_->setNumberOfLines(2);
    watchButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    watchButton_->setTitle("预览", UIControlStateNormal);
    watchButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    watchButton_->setTitleColor(ZBPalette::textSoft(), UIControlStateNormal);
    watchButton_->setImage(UIImage::imageNamed("list_icon_more_default"), UIControlStateNormal);
    // The arrow right of the title, 7 pt apart: title and image swap places through their insets, and
    // the button is 7 pt wider so that the arrow ends at its right edge.
    {
        // With a 28 pt title and an 8 pt arrow, the title moves 8 pt left to 0–28 and the arrow 35
        // pt right to 35–43, the right edge of the widened button. The measured text and font must
        // match those set on the button above.
        const CGFloat titleWidth =
            sizeWithAttributes("预览", {{NSFontAttributeName, UIFont::systemFontOfSize(14)}}).width;
        auto arrow = watchButton_->imageForState(UIControlStateNormal);
        // Without the image its width counts as 0 and the title stays where it is.
        const CGFloat imageWidth = arrow ? arrow->size().width : 0;
        watchButton_->setContentEdgeInsets(UIEdgeInsetsMake(0, 0, 0, 7));
        watchButton_->setTitleEdgeInsets(UIEdgeInsetsMake(0, -imageWidth, 0, imageWidth));
        watchButton_->setImageEdgeInsets(UIEdgeInsetsMake(0, titleWidth + 7, 0, -titleWidth - 7));
    }
    lineView_ = Parts::hairline(ZBPalette::separatorGrey());
    deadLineLabel_ = Parts::label(12, ZBPalette::textDark());
    redButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    redButton_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    redButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    redButton_->layer()->setCornerRadius(4);
    redButton_->setClipsToBounds(true);
    // One background per state, in the size the button gets in updateConstraints. The disabled one
    // shows for rows whose item switches the action off, such as a submitted practice.
    redButton_->setBackgroundImage(imageWithColor(ZBPalette::brandRed(), CGSizeMake(70, 25)),
                                   UIControlStateNormal);
    redButton_->setBackgroundImage(imageWithColor(ZBPalette::brandRedPressed(), CGSizeMake(70, 25)),
                                   UIControlStateHighlighted);
    redButton_->setBackgroundImage(imageWithColor(ZBPalette::textPale(), CGSizeMake(70, 25)),
                                   UIControlStateDisabled);
    // The cell owns its buttons, so their actions may call it directly.
    redButton_->addTarget(
        [this](UIControl&) {
            // The index path is read at the time of the tap, so a reused cell reports the row it
            // was last given. Without an action the tap does nothing.
            if (redAction_) redAction_(indexPath_);
        },
        UIControlEventTouchUpInside, this);
    watchButton_->addTarget(
        [this](UIControl&) {
            if (watchAction_) watchAction_(indexPath_);
        },
        UIControlEventTouchUpInside, this);
    // The views must be in the content view before updateConstraints relates them to it and to
    // each other. The list names its element type because the members are of different classes.
    for (const std::shared_ptr<UIView>& view :
         std::initializer_list<std::shared_ptr<UIView>>{topGray_, avatarButton_, titleLabel_, watchButton_,
                                                        contentLabel_, lineView_, deadLineLabel_, redButton_})
        contentView()->addSubview(view);
    setBottomLineWithColor(*this, lineColor, 0.5, 0, 0);
}

void ZBTutorViewCell::setIsShowTopGray(bool show) {
    isShowTopGray_ = show;
    // Only marks the layout as outdated; the new gap takes effect when updateConstraints runs.
    setNeedsUpdateConstraints();
}

void ZBTutorViewCell::updateConstraints() {
    auto content = contentView();
    // This method runs again for a reused cell, so the constraints are remade. Adding them a
    // second time would leave the gap heights 9 and 0 in conflict.
    topGray_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().left().right().equalTo(content);
        // The other views hang below this strip, so its height moves the whole row: 0 closes the
        // gap without hiding anything.
        make.height().equalTo(isShowTopGray_ ? 9 : 0);
    });
    avatarButton_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(topGray_, Attribute::Bottom).offset(20);
        make.left().equalTo(content).offset(14);
        make.width().height().equalTo(36);
    });
    titleLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avatarButton_).offset(2);
        make.left().equalTo(avatarButton_, Attribute::Right).offset(14);
    });
    watchButton_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avatarButton_).offset(2);
        make.right().equalTo(content).offset(-14);
    });
    contentLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(titleLabel_, Attribute::Bottom).offset(12);
        make.left().equalTo(avatarButton_, Attribute::Right).offset(14);
        make.right().equalTo(content).offset(-14);
    });
    lineView_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(contentLabel_, Attribute::Bottom).offset(20);
        make.left().equalTo(content).offset(14);
        make.right().equalTo(content).offset(-14);
        make.height().equalTo(0.5);
        // Closes the vertical chain and leaves 50 pt under the line for the deadline and the
        // button. Without the gap the row is 20 + 2 + 12 + 20 + 0.5 + 50 = 104.5 pt plus the
        // heights of title and content; with it, 113.5 pt plus those.
        make.bottom().equalTo(content).offset(-50);
    });
    deadLineLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(content).offset(14);
        // 25 pt is the middle of the 50 pt strip under the line.
        make.centerY().equalTo(lineView_, Attribute::Bottom).offset(25);
    });
    redButton_->remakeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(content).offset(-14);
        // Centred like the deadline, the 25 pt high button covers 12.5 to 37.5 pt below the line.
        make.centerY().equalTo(lineView_, Attribute::Bottom).offset(25);
        make.width().equalTo(70);
        make.height().equalTo(25);
    });
    // UIKit expects the call to the base class as the last step of this override.
    UITableViewCell::updateConstraints();
}
