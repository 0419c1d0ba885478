/*
 * Draws one tile whose whole state lives in its button: the title holds the letter and the tag the
 * pick flag. Setting a letter also clears the pick, so a reused cell has to be given its letter
 * first and its picked state afterwards.
 */
#include "ZBSelectionCollectionCell.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ZBPalette.h"

ZBSelectionCollectionCell::ZBSelectionCollectionCell(const CGRect& frame) : UICollectionViewCell(frame) {
    contentButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    contentButton_->setUserInteractionEnabled(false);
    contentButton_->layer()->setCornerRadius(3);
    contentButton_->setClipsToBounds(true);
    contentButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    contentView()->addSubview(contentButton_);
}

void ZBSelectionCollectionCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    contentButton_->setFrame(contentView()->bounds());
}

void ZBSelectionCollectionCell::setLetter(const std::string& letter) {
    contentButton_->setTitle(letter, UIControlStateNormal);
    setPicked(false);
}

void ZBSelectionCollectionCell::setPicked(bool picked) {
    // isPicked reads this tag back, so it has to change together with the colours below or the
    // look and the answer would disagree.
    contentButton_->setTag(picked ? 1 : 0);
    contentButton_->setBackgroundColor(picked ? ZBPalette::amber() : ZBPalette::separatorGrey());
    contentButton_->setTitleColor(picked ? UIColor::whiteColor() : ZBPalette::textSoft(),
                                  UIControlStateNormal);
}

std::string ZBSelectionCollectionCell::letter() const {
    return contentButton_->titleForState(UIControlStateNormal).value_or("");
}
