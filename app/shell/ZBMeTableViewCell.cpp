/*
 * Builds one row of the me tab in code: `create` makes the cell and runs `setUpViews`, which makes
 * the three views, adds them to the content view and constrains them. The table's data source then
 * fills them through the accessors whenever the cell is used or reused.
 */
#include "ZBMeTableViewCell.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ZBPalette.h"

ZBMeTableViewCell::ZBMeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {}

// Cells have to come from here: the constructor alone leaves the icon and both labels null.
std::shared_ptr<ZBMeTableViewCell> ZBMeTableViewCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<ZBMeTableViewCell>(UITableViewCellStyle::Default, reuseIdentifier);
    cell->setUpViews();
    return cell;
}

void ZBMeTableViewCell::setUpViews() {
    auto selected = UIView::create();
    selected->setBackgroundColor(ZBPalette::separatorGrey());
    setSelectedBackgroundView(selected);
    auto content = contentView();
    commonImageView_ = UIImageView::create();
    commonTitleLabel_ = UILabel::create();
    commonTitleLabel_->setFont(UIFont::systemFontOfSize(16));
    commonTitleLabel_->setTextColor(ZBPalette::textDark());
    commonDetailLabel_ = UILabel::create();
    commonDetailLabel_->setFont(UIFont::systemFontOfSize(16));
    commonDetailLabel_->setTextColor(ZBPalette::textGrey());
    // The views join the content view before any constraint is made, because a constraint between
    // two views needs them in one hierarchy.
    content->addSubview(commonImageView_);
    content->addSubview(commonTitleLabel_);
    content->addSubview(commonDetailLabel_);
    commonImageView_->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(content);
        make.left().equalTo(content).offset(15);
    });
    commonTitleLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(content);
        // The title follows the icon's right edge: a 24-point-wide icon spans 15 to 39, so the
        // title starts at 46.
        make.left().equalTo(commonImageView_, Attribute::Right).offset(7);
    });
    commonDetailLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(content);
        make.right().equalTo(content).offset(-12);
    });
}
