/*
 * Fills one row of an exam's group: row 0 shows the exam itself, row n the paper at position n -
 * 1. The subviews are made on demand by their getters and attached by the first fill. A fill sets
 * the images and texts and places the icon, then shifts the name and score labels to fit. That
 * order matters, because the label positions are read from the frames of the icon and the arrow.
 */
#include "ZBQuestionAnalyticCell.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBReportNumbers.h"
#include "ZBUtility.h"

namespace {

// Both images are centred in this height and both labels span it, so a table row of another height
// would leave the contents off centre.
constexpr CGFloat kRowHeight = 50;

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

// The icon at its image's size, 14 from the left, centred in the row.
void placeIcon(UIImageView& icon) {
    // In a paper row without an icon image the view has no width, and the name then starts at 14 +
    // 0 + 10 = 24.
    const CGSize size = icon.image() ? icon.image()->size() : CGSizeZero;
    icon.setFrame(CGRectMake(14, (kRowHeight - size.height) / 2, size.width, size.height));
}

}  // namespace

ZBQuestionAnalyticCell::ZBQuestionAnalyticCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {}

// Runs once per cell, at the first fill, guarded by built_.
void ZBQuestionAnalyticCell::build() {
    built_ = true;
    setSeparatorInset(UIEdgeInsetsMake(0, 0, 0, 0));
    setLayoutMargins(UIEdgeInsetsMake(0, 0, 0, 0));
    contentView()->addSubview(leftImageView());
    contentView()->addSubview(nameLabel());
    contentView()->addSubview(rightLabel());
    contentView()->addSubview(rightImageView());
}

const std::shared_ptr<UIImageView>& ZBQuestionAnalyticCell::leftImageView() {
    if (!leftImageView_) leftImageView_ = UIImageView::create();
    return leftImageView_;
}

const std::shared_ptr<UILabel>& ZBQuestionAnalyticCell::nameLabel() {
    if (!nameLabel_) {
        nameLabel_ = UILabel::create(CGRectMake(14, 0, 180, kRowHeight));
        nameLabel_->setFont(UIFont::systemFontOfSize(16));
    }
    return nameLabel_;
}

const std::shared_ptr<UILabel>& ZBQuestionAnalyticCell::rightLabel() {
    if (!rightLabel_) {
        rightLabel_ = UILabel::create(CGRectMake(screenWidth() - 14 - 150, 0, 150, kRowHeight));
        rightLabel_->setFont(UIFont::systemFontOfSize(16));
        rightLabel_->setTextColor(ZBPalette::textSoft());
        rightLabel_->setTextAlignment(NSTextAlignment::Right);
    }
    return rightLabel_;
}

const std::shared_ptr<UIImageView>& ZBQuestionAnalyticCell::rightImageView() {
    if (!rightImageView_) {
        auto arrow = UIImage::imageNamed("list_icon_more_default");
        rightImageView_ = UIImageView::create(arrow);
        const CGSize size = arrow->size();
        rightImageView_->setFrame(CGRectMake(screenWidth() - 14 - size.width, (kRowHeight - size.height) / 2,
                                             size.width, size.height));
    }
    return rightImageView_;
}

std::string ZBQuestionAnalyticCell::examTitle(const ZBQAExamInfoModel& model) {
    return ZBUtility::getExamTypeString(model.type()) + " " +
           ZBReportNumbers::prefix(model.time().value_or(""), 10);
}

// A reused cell still holds its last row, so both branches set the colour, the arrow's visibility,
// the texts and the label positions anew. A null model is stored but nothing is redrawn.
void ZBQuestionAnalyticCell::setContentWithExamInfoModel(const std::shared_ptr<ZBQAExamInfoModel>& model,
                                                         const NSIndexPath& indexPath) {
    if (!built_) build();
    model_ = model;
    indexPath_ = indexPath;
    if (!model) return;
    CGRect name = nameLabel()->frame();
    CGRect score = rightLabel()->frame();
    if (indexPath.row == 0) {
        leftImageView()->setImage(UIImage::imageNamed("mark_icon_default"));
        placeIcon(*leftImageView());
        nameLabel()->setText(examTitle(*model));
        nameLabel()->setTextColor(ZBPalette::textDark());
        rightImageView()->setHidden(true);
        rightLabel()->setText("");
        name.origin.x = leftImageView()->frame().origin.x + leftImageView()->frame().size.width + 8;
        score.origin.x = screenWidth() - 14 - 150;
    } else {
        const auto& papers = model->subjectsArray();
        // Row 1 maps to papers[0]. A row past the last paper returns before any view is touched.
        const auto index = static_cast<std::size_t>(indexPath.row - 1);
        if (index >= papers.size()) return;
        subjectModel_ = papers[index];
        const std::string subject = subjectModel_->subjectName().value_or("");
        leftImageView()->setImage(
            UIImage::imageNamed(ZBUtility::getSubjectImageNameWithSubjectName(subject)));
        placeIcon(*leftImageView());
        nameLabel()->setText(subject);
        nameLabel()->setTextColor(ZBPalette::textSoft());
        rightImageView()->setHidden(false);
        rightLabel()->setText(ZBReportNumbers::plain(subjectModel_->realScore()) + "分");
        name.origin.x = leftImageView()->frame().origin.x + leftImageView()->frame().size.width + 10;
        // On a 375 point screen with an 8 point arrow, the arrow starts at 353 and the label at
        // 353 - 8 - 150 = 195; its right-aligned text ends 8 points before the arrow.
        score.origin.x = rightImageView()->frame().origin.x - 8 - 150;
    }
    nameLabel()->setFrame(name);
    rightLabel()->setFrame(score);
}
