/*
 * Lays out a row of two labels once, in the constructor. The page's data source fills them through
 * the accessors each time it hands out a cell, so nothing here depends on a teacher.
 */
#include "ZBTeacherInfoCell.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBPalette.h"

ZBTeacherInfoCell::ZBTeacherInfoCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : ZBTableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    leftLabel_ = UILabel::create();
    leftLabel_->setFont(UIFont::systemFontOfSize(16));
    leftLabel_->setTextColor(ZBPalette::textDark());
    rightLabel_ = UILabel::create();
    rightLabel_->setFont(UIFont::systemFontOfSize(15));
    rightLabel_->setTextColor(ZBPalette::textGrey());
    rightLabel_->setTextAlignment(NSTextAlignment::Right);
    contentView()->addSubview(leftLabel_);
    contentView()->addSubview(rightLabel_);
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto content = contentView();
    leftLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(content).offset(14);
        make.top().bottom().equalTo(content);
        make.width().equalTo(100);
    });
    rightLabel_->makeConstraints([&](ConstraintMaker& make) {
        // Placed from the left by the screen width: on a 375 pt screen the label runs from 211 to
        // 361, 14 pt short of the edge. This holds while the content view is as wide as the screen
        // was at construction.
        make.left().equalTo(content).offset(width - 14 - 150);
        make.top().bottom().equalTo(content);
        make.width().equalTo(150);
    });
}
