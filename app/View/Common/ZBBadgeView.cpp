/*
 * Builds the tag around a lazily made label. The label is pinned inside the badge, so the label's
 * text and font decide the badge's size, and a font change asks for a new constraint pass.
 */
#include "ZBBadgeView.h"

#include "ConstraintMaker.h"

std::shared_ptr<ZBBadgeView> ZBBadgeView::create(const std::string& text) {
    auto badge = std::make_shared<ZBBadgeView>();
    badge->label()->setText(text);
    badge->addSubview(badge->label());
    badge->layer()->setCornerRadius(2);
    badge->layer()->setBorderWidth(1);
    badge->setNeedsUpdateConstraints();
    return badge;
}

void ZBBadgeView::updateConstraints() {
    auto self = shared();
    // Remade on each pass, so a repeated update doesn't stack a second set. Right and bottom
    // offsets are negative to point inwards: a badge 40 wide gives the label 3 to 37.
    label()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(self).offset(3);
        make.right().equalTo(self).offset(-3);
        make.top().equalTo(self).offset(1.5);
        make.bottom().equalTo(self).offset(-1.5);
    });
    UIView::updateConstraints();
}

void ZBBadgeView::setColor(const std::shared_ptr<UIColor>& color) {
    label()->setTextColor(color);
    layer()->setBorderColor(color);
}

void ZBBadgeView::setTextFont(const std::shared_ptr<UIFont>& font) {
    label()->setFont(font);
    setNeedsUpdateConstraints();
}

const std::shared_ptr<UILabel>& ZBBadgeView::label() {
    if (!label_) {
        label_ = UILabel::create();
        label_->setFont(UIFont::systemFontOfSize(10));
    }
    return label_;
}
