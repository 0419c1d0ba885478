/*
 * Lays out one row of three labels whose name column sets the row's height. The labels are made on
 * first use, and the constructor puts them in the content view before any constraint refers to
 * them. The same layout runs once at construction and again on each constraint update.
 */
#include "ZBWeakKnowledgeCell.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBPalette.h"

namespace {

std::shared_ptr<UILabel> columnLabel() {
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(ZBPalette::textMedium());
    return label;
}

}  // namespace

ZBWeakKnowledgeCell::ZBWeakKnowledgeCell(UITableViewCellStyle style, const std::string& identifier)
    : UITableViewCell(style, identifier) {
    setBackgroundColor(ZBPalette::backgroundLight());
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    contentView()->addSubview(leftLabel());
    contentView()->addSubview(centerLabel());
    contentView()->addSubview(rightLabel());
    makeLayout();
}

const std::shared_ptr<UILabel>& ZBWeakKnowledgeCell::leftLabel() {
    if (!leftLabel_) {
        leftLabel_ = columnLabel();
        leftLabel_->setNumberOfLines(0);
    }
    return leftLabel_;
}

const std::shared_ptr<UILabel>& ZBWeakKnowledgeCell::centerLabel() {
    if (!centerLabel_) {
        centerLabel_ = columnLabel();
        centerLabel_->setTextAlignment(NSTextAlignment::Right);
    }
    return centerLabel_;
}

const std::shared_ptr<UILabel>& ZBWeakKnowledgeCell::rightLabel() {
    if (!rightLabel_) {
        rightLabel_ = columnLabel();
        rightLabel_->setTextAlignment(NSTextAlignment::Right);
    }
    return rightLabel_;
}

void ZBWeakKnowledgeCell::updateConstraints() {
    // Running the layout repeatedly is harmless because remaking replaces a label's earlier
    // constraints instead of stacking new ones on them.
    makeLayout();
    UITableViewCell::updateConstraints();
}

void ZBWeakKnowledgeCell::makeLayout() {
    const auto& content = contentView();
    // 206 is everything beside the name: the two 14-point margins, two 64-point columns and two
    // 25-point gaps. On a 375-point screen the name gets 169; change any of those numbers and this
    // one must follow.
    const CGFloat width = UIScreen::mainScreen().bounds().size.width - 206;
    leftLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(14);
        make.top().equalTo(13.5);
        // Pinned at both top and bottom, the wrapping name pushes the content view taller, which
        // is what gives the table a height to measure.
        make.bottom().equalTo(-13.5);
        make.width().equalTo(width);
    });
    rightLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(-14);
        make.width().equalTo(64);
        make.centerY().equalTo(content);
    });
    centerLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(rightLabel(), Attribute::Left).offset(-25);
        make.width().equalTo(64);
        make.centerY().equalTo(content);
    });
}
