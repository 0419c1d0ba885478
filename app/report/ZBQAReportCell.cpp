/*
 * Builds a table row once in its constructor: two labels centred vertically at opposite edges and
 * a thin line across the top. The constructor sets fonts, colours and constraints but no texts, so
 * whoever shows the row fills both labels through the accessors, again at each reuse.
 */
#include "ZBQAReportCell.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ZBPalette.h"

ZBQAReportCell::ZBQAReportCell(UITableViewCellStyle style, const std::string& identifier)
    : UITableViewCell(style, identifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    titleLabel_ = UILabel::create();
    titleLabel_->setFont(UIFont::systemFontOfSize(14));
    titleLabel_->setTextColor(ZBPalette::textMedium());
    detailLabel_ = UILabel::create();
    detailLabel_->setFont(UIFont::systemFontOfSize(14));
    detailLabel_->setTextAlignment(NSTextAlignment::Right);
    lineView_ = UIView::create();
    lineView_->setBackgroundColor(ZBPalette::separatorGrey());
    // The subviews go into the content view and are constrained against it, not against the cell
    // itself.
    const auto& content = contentView();
    content->addSubview(titleLabel_);
    content->addSubview(detailLabel_);
    content->addSubview(lineView_);
    // Each label is pinned at its outer edge only, so its width comes from its text.
    titleLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(0);
        make.centerY().equalTo(content);
    });
    detailLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(0);
        make.centerY().equalTo(content);
    });
    lineView_->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalTo(0);
        make.height().equalTo(0.5);
    });
}
