/*
 * Shrinks the rectangle by the stored insets before the base label draws in it: 100 x 30 with
 * insets of 5 becomes 90 x 20, moved by (5, 5).
 */
#include "MKCustomLabel.h"

std::shared_ptr<MKCustomLabel> MKCustomLabel::createWithInsets(const UIEdgeInsets& insets) {
    auto label = std::make_shared<MKCustomLabel>();
    label->setInsets(insets);
    return label;
}

void MKCustomLabel::drawTextInRect(const CGRect& rect) {
    UILabel::drawTextInRect(CGRectMake(rect.origin.x + insets_.left, rect.origin.y + insets_.top,
                                       rect.size.width - (insets_.left + insets_.right),
                                       rect.size.height - (insets_.top + insets_.bottom)));
}
