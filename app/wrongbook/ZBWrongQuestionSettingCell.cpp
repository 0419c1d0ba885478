/*
 * Builds a two-line table row from two labels pinned to the vertical middle of the content view;
 * the owner supplies the texts.
 */
#include "ZBWrongQuestionSettingCell.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ZBPalette.h"

ZBWrongQuestionSettingCell::ZBWrongQuestionSettingCell(UITableViewCellStyle style,
                                                       const std::string& reuseIdentifier)
    : ZBTableViewCell(style, reuseIdentifier) {
    infoLabel_ = UILabel::create();
    infoLabel_->setFont(UIFont::systemFontOfSize(16));
    infoLabel_->setTextColor(ZBPalette::textDark());
    detailLabel_ = UILabel::create();
    detailLabel_->setFont(UIFont::systemFontOfSize(14));
    detailLabel_->setTextColor(ZBPalette::textLight());
    // Both labels join the content view first, because a constraint needs its two views in one
    // hierarchy.
    const auto& content = contentView();
    content->addSubview(infoLabel_);
    content->addSubview(detailLabel_);
    // In a row 72 high the centre is 36, so the name ends at 33 and the description starts at 39.
    infoLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(content).offset(14);
        make.bottom().equalTo(content, Attribute::CenterY).offset(-3);
    });
    detailLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(content).offset(14);
        make.top().equalTo(content, Attribute::CenterY).offset(3);
    });
}
