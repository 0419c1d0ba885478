/*
 * Lays out two columns of title over figure, split by a thin vertical line, with a horizontal line
 * and the advice paragraph below. The constructor builds the views once; configure fills in texts,
 * arrow and colour and then asks for a constraint update, in which updateConstraints rebuilds the
 * layout to suit the text now shown. The right figure shares a container with its arrow, so the
 * pair is centred as one block.
 */
#include "ZBImportantCell.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel+LineSpace.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBImproveViewParts.h"
#include "ZBPalette.h"

namespace {

using Parts = ZBImproveViewParts;

}  // namespace

ZBImportantCell::ZBImportantCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    leftTitleLabel_ = Parts::label(14, ZBPalette::textDark());
    rightTitleLabel_ = Parts::label(14, ZBPalette::textDark());
    leftContentLabel_ = Parts::label(17, ZBPalette::brandRed());
    rightContentLabel_ = Parts::label(17, ZBPalette::brandRed());
    rightContainerView_ = UIView::create();
    rightImageView_ = UIImageView::create();
    verticalLineView_ = Parts::hairline(ZBPalette::borderGrey());
    horizontalLineView_ = Parts::hairline(ZBPalette::borderGrey());
    infoLabel_ = Parts::label(14, ZBPalette::textGrey());
    infoLabel_->setNumberOfLines(0);
    // 28 is the sum of the two 14-point side margins this label gets in updateConstraints, so a
    // 375-point screen wraps the text at 347; change the margins and this width together.
    infoLabel_->setPreferredMaxLayoutWidth(UIScreen::mainScreen().bounds().size.width - 28);
    infoLabel_->setText(adviceText);
    addLineSpace(*infoLabel_, 6);
    rightContainerView_->addSubview(rightImageView_);
    rightContainerView_->addSubview(rightContentLabel_);
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
             leftTitleLabel_, rightTitleLabel_, leftContentLabel_, rightContainerView_, verticalLineView_,
             horizontalLineView_, infoLabel_})
        contentView()->addSubview(view);
    setUserInteractionEnabled(false);
}

void ZBImportantCell::configure(const std::string& count, const std::string& rankTitle,
                                const std::string& points, const std::string& rankChange,
                                const std::string& arrowName) {
    leftTitleLabel_->setText(count);
    rightTitleLabel_->setText(rankTitle);
    leftContentLabel_->setText(points);
    rightContentLabel_->setText(rankChange);
    arrowName_ = arrowName;
    // An empty name clears the image, so a reused cell does not keep its former arrow.
    rightImageView_->setImage(arrowName.empty() ? nullptr : UIImage::imageNamed(arrowName));
    // Only this exact name gives green; any other, the empty one included, gives red.
    rightContentLabel_->setTextColor(arrowName == "ranking_icon_down" ? ZBPalette::chartGreen()
                                                                      : ZBPalette::brandRed());
    // The arrangement of the right column depends on the text just set, so new contents need new
    // constraints.
    setNeedsUpdateConstraints();
}

void ZBImportantCell::updateConstraints() {
    // Each column is centred a quarter of the screen in from its side: at 320 points, 80 from the
    // left edge and 80 from the right.
    const CGFloat quarter = UIScreen::mainScreen().bounds().size.width / 4;
    auto content = contentView();
    leftTitleLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(content).offset(20);
        make.centerX().equalTo(content, Attribute::Left).offset(quarter);
    });
    rightTitleLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(leftTitleLabel_);
        make.centerX().equalTo(content, Attribute::Right).offset(-quarter);
    });
    leftContentLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(leftTitleLabel_, Attribute::Bottom).offset(13);
        make.centerX().equalTo(leftTitleLabel_);
    });
    rightContainerView_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(rightTitleLabel_, Attribute::Bottom).offset(13);
        make.centerX().equalTo(rightTitleLabel_);
    });
    // With this placeholder the image shrinks to zero and the text takes the whole container. The
    // test is on the text, not on the arrow name. Because remaking drops the earlier constraints,
    // the zero size does not linger when the cell later shows a figure.
    if (rightContentLabel_->text() == "暂无") {
        rightImageView_->remakeConstraints([&](ConstraintMaker& make) {
            make.top().left().equalTo(rightContainerView_);
            make.width().height().equalTo(0);
        });
        rightContentLabel_->remakeConstraints(
            [&](ConstraintMaker& make) { make.edges().equalTo(rightContainerView_); });
    } else {
        rightImageView_->remakeConstraints(
            [&](ConstraintMaker& make) { make.top().left().equalTo(rightContainerView_); });
        rightContentLabel_->remakeConstraints([&](ConstraintMaker& make) {
            make.top().bottom().right().equalTo(rightContainerView_);
            make.left().equalTo(rightImageView_, Attribute::Right).offset(7);
        });
    }
    verticalLineView_->remakeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(content);
        make.top().equalTo(leftTitleLabel_);
        make.bottom().equalTo(leftContentLabel_);
        make.width().equalTo(0.5);
    });
    horizontalLineView_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(leftContentLabel_, Attribute::Bottom).offset(20);
        make.left().equalTo(content).offset(14);
        make.right().equalTo(content).offset(-14);
        make.height().equalTo(0.5);
    });
    infoLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(horizontalLineView_, Attribute::Bottom).offset(20);
        make.left().equalTo(content).offset(14);
        make.right().equalTo(content).offset(-14);
        // Closes the chain from top to bottom that gives the cell its height: 20 + 13 + 20 + 0.5 +
        // 20 + 20 = 93.5 points, plus the heights of title, figure and advice.
        make.bottom().equalTo(content).offset(-20);
    });
    UITableViewCell::updateConstraints();
}
