/*
 * Gives cells the shared fonts, colours and selection background, plus an extra label at the
 * right. Both constructors run commonSetUp, which makes and constrains that label; each layout
 * pass then applies setupUI around the base layout, with style_ deciding its extra steps.
 */
#include "ZBTableViewCell.h"

#include "ConstraintMaker.h"
#include "UIView+Frame.h"
#include "ZBPalette.h"

namespace {
std::shared_ptr<UIColor> titleColor() {
    return ZBPalette::textDark();
}
std::shared_ptr<UIColor> detailColor() {
    return ZBPalette::textGrey();
}
}  // namespace

ZBTableViewCell::ZBTableViewCell() : UITableViewCell(UITableViewCellStyle::Default, "") {
    commonSetUp();
}

ZBTableViewCell::ZBTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier), style_(static_cast<long>(style)) {
    commonSetUp();
}

void ZBTableViewCell::commonSetUp() {
    auto selected = UIView::create(bounds());
    selected->setBackgroundColor(ZBPalette::separatorGrey());
    setSelectedBackgroundView(selected);
    textLabel()->setFont(UIFont::systemFontOfSize(16));
    textLabel()->setTextColor(titleColor());
    // The check is needed because not every style has a detail label; UIKit's default style has
    // none.
    if (auto detail = detailTextLabel()) {
        detail->setFont(UIFont::systemFontOfSize(16));
        detail->setTextColor(detailColor());
        detail->sizeToFit();
    }
    // The label must be inside the content view before setUpCommonConstraints relates the two.
    contentView()->addSubview(commonDetailLabel());
    setUpCommonConstraints();
}

const std::shared_ptr<UILabel>& ZBTableViewCell::commonDetailLabel() {
    if (!commonDetailLabel_) {
        commonDetailLabel_ = UILabel::create();
        commonDetailLabel_->setTextColor(detailColor());
        commonDetailLabel_->setFont(UIFont::systemFontOfSize(16));
    }
    return commonDetailLabel_;
}

void ZBTableViewCell::setUpCommonConstraints() {
    auto content = contentView();
    commonDetailLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(content);
        make.right().equalTo(content).offset(-12);
    });
}

void ZBTableViewCell::layoutSubviews() {
    // The labels take their look before the cell places them too, so that the title is measured in the
    // font it is drawn in (a long detail otherwise squeezed it to "…").
    setupUI();
    UITableViewCell::layoutSubviews();
    // The base layout places the title itself, so the x of 14 for style 1 has to be set again
    // afterwards.
    setupUI();
}

void ZBTableViewCell::setupUI() {
    if (style_ == 1) setX(textLabel(), 14);
    textLabel()->setFont(UIFont::systemFontOfSize(16));
    textLabel()->setTextColor(titleColor());
    // Refits the subtitle to its current text, which may have changed since the last pass.
    if (style_ == 3) {
        if (auto detail = detailTextLabel()) {
            detail->setFont(UIFont::systemFontOfSize(16));
            detail->setTextColor(detailColor());
            detail->sizeToFit();
        }
    }
}
