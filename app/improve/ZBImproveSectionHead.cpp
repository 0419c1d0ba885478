/*
 * Builds the title strip that opens a section and pins it, with the grey strip above it, to the
 * top of a card. The head's inner parts are placed by constraints against the head, so the same
 * view works with a fixed frame or with constraints from placeAtTop.
 */
#include "ZBImproveSectionHead.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBPalette.h"

std::shared_ptr<UIView> ZBImproveSectionHead::make(const std::string& title, CGFloat width, CGFloat height) {
    auto head = UIView::create(CGRectMake(0, 0, width, height));
    head->setBackgroundColor(UIColor::whiteColor());
    auto line = UIView::create();
    line->setBackgroundColor(ZBPalette::separatorGrey());
    auto icon = UIImageView::create(UIImage::imageNamed(markImageName));
    auto label = UILabel::create();
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextColor(ZBPalette::textDark());
    head->addSubview(line);
    head->addSubview(icon);
    head->addSubview(label);
    // The hairline starts at the same 14 points as the icon, so the two line up on the left.
    line->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(head).offset(14);
        make.right().bottom().equalTo(head);
        make.height().equalTo(0.5);
    });
    icon->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(head);
        make.left().equalTo(head).offset(14);
    });
    // Only the left edge and the vertical centre are pinned; the width comes from the title's
    // text.
    label->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(head);
        make.left().equalTo(icon, Attribute::Right).offset(8);
    });
    return head;
}

// Takes 59 points of the card in all (9 + 50), and the card's content goes below the head's bottom
// edge. The constraints refer to the card, which is why both views must be in it first.
void ZBImproveSectionHead::placeAtTop(const std::shared_ptr<UIView>& card,
                                      const std::shared_ptr<UIView>& strip,
                                      const std::shared_ptr<UIView>& head) {
    strip->makeConstraints([&](ConstraintMaker& make) {
        make.top().left().right().equalTo(card);
        make.height().equalTo(9);
    });
    head->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(strip, Attribute::Bottom);
        make.left().right().equalTo(card);
        make.height().equalTo(50);
    });
}
