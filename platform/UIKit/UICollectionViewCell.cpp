/*
 * Keeps a cell's layers in order from back to front: background view, selected background view,
 * content view. Both state setters and the selected background setter end in one update step,
 * which attaches or detaches that view.
 */
#include "UICollectionViewCell.h"

UICollectionViewCell::UICollectionViewCell(const CGRect& frame) : UICollectionReusableView(frame) {
    contentView_ = UIView::create(bounds());
    contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(contentView_);
}

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // Index 0 pushes an attached selected background from 0 to 1 and the content from 1 to 2,
        // so the order holds.
        insertSubview(backgroundView_, 0);
    }
}

void UICollectionViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // A cell already selected or highlighted shows the new view at once.
    updateSelectedBackground();
}

void UICollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    updateSelectedBackground();
}

void UICollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    updateSelectedBackground();
}

void UICollectionViewCell::updateSelectedBackground() {
    if (!selectedBackgroundView_) return;
    // Clearing one flag keeps the view while the other is set.
    const bool show = selected_ || highlighted_;
    if (show && selectedBackgroundView_->superviewPointer() != this) {
        selectedBackgroundView_->setFrame(bounds());
        // Above the background view, below the content.
        insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    } else if (!show && selectedBackgroundView_->superviewPointer() == this) {
        selectedBackgroundView_->removeFromSuperview();
    }
}

void UICollectionViewCell::prepareForReuse() {
    // The virtual setters also run subclass overrides and detach the selected background.
    setSelected(false);
    setHighlighted(false);
}

void UICollectionViewCell::layoutSubviews() {
    UIView::layoutSubviews();
    contentView_->setFrame(bounds());
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
}
