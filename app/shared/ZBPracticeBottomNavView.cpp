/*
 * Builds and lays out a paging bar. Its getters make each subview on first use and return the same
 * object afterwards, so setup, layout and the owner share them. A bar has to come from create() or
 * createWithActions(), since the constructor alone adds no subviews. Both number setters rewrite
 * the position text, which reads "0/0" until one is called.
 */
#include "ZBPracticeBottomNavView.h"

#include <string>

#include "CGGeometry.h"
#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBPalette.h"

std::shared_ptr<ZBPracticeBottomNavView> ZBPracticeBottomNavView::create() {
    auto view = std::make_shared<ZBPracticeBottomNavView>();
    view->setupUI();
    return view;
}

std::shared_ptr<ZBPracticeBottomNavView> ZBPracticeBottomNavView::createWithActions(
    std::function<void()> previous, std::function<void()> next) {
    auto view = create();
    view->setBackgroundColor(UIColor::whiteColor());
    // Both actions must be non-empty: they are called without a check, and an empty std::function
    // throws when invoked.
    view->leftButton()->addTarget([previous = std::move(previous)](UIControl&) { previous(); },
                                  UIControlEventTouchUpInside);
    view->rightButton()->addTarget([next = std::move(next)](UIControl&) { next(); },
                                   UIControlEventTouchUpInside);
    return view;
}

void ZBPracticeBottomNavView::setupUI() {
    addSubview(rightButton());
    addSubview(leftButton());
    addSubview(indexLabel());
    addSubview(topLineView());
    updateIndexText();
    // No positions are set here; this asks for the pass in which updateConstraints() places the
    // subviews.
    setNeedsUpdateConstraints();
}

std::shared_ptr<UIButton> ZBPracticeBottomNavView::makeButton(const char* title, const char* image,
                                                              const char* disabledImage) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    button->setTitleColor(ZBPalette::textSoft(), UIControlStateNormal);
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    button->setImage(UIImage::imageNamed(disabledImage), UIControlStateDisabled);
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    // Moved in from the leading side without narrowing: the title keeps the width it needs.
    button->setTitleEdgeInsets(UIEdgeInsetsMake(0, 21, 0, -21));
    // The image moves 14 points and the title 21, which widens the gap between them by 7.
    button->setImageEdgeInsets(UIEdgeInsetsMake(0, 14, 0, -14));
    return button;
}

const std::shared_ptr<UIButton>& ZBPracticeBottomNavView::leftButton() {
    if (!leftButton_)
        leftButton_ =
            makeButton("上一题", "analytic_next_icon_left_default", "analytic_next_icon_left_disabled");
    return leftButton_;
}

const std::shared_ptr<UIButton>& ZBPracticeBottomNavView::rightButton() {
    if (!rightButton_) {
        rightButton_ =
            makeButton("下一题", "analytic_next_icon_right_default", "analytic_next_icon_right_disabled");
        // The mirror of the previous button, with its title and arrow turned back to read normally.
        const auto flip = CGAffineTransformMakeScale(-1, 1);
        // Flipping the button about its centre carries content near its left edge to the same
        // distance from its right edge, arrow outermost. The second flip on the title and image
        // gives -1 × -1 = 1, so they are drawn unreversed while their swapped places remain.
        rightButton_->setTransform(flip);
        rightButton_->titleLabel()->setTransform(flip);
        rightButton_->imageView()->setTransform(flip);
    }
    return rightButton_;
}

const std::shared_ptr<UILabel>& ZBPracticeBottomNavView::indexLabel() {
    if (!indexLabel_) {
        indexLabel_ = UILabel::create();
        indexLabel_->setFont(UIFont::systemFontOfSize(13));
        indexLabel_->setTextColor(ZBPalette::textLight());
        indexLabel_->setTextAlignment(NSTextAlignment::Center);
    }
    return indexLabel_;
}

const std::shared_ptr<UIView>& ZBPracticeBottomNavView::topLineView() {
    if (!topLineView_) {
        topLineView_ = UIView::create();
        topLineView_->setBackgroundColor(ZBPalette::borderGrey());
    }
    return topLineView_;
}

void ZBPracticeBottomNavView::setTotalNumber(int total) {
    totalNumber_ = total;
    updateIndexText();
}

void ZBPracticeBottomNavView::setCurrentNumber(int current) {
    currentNumber_ = current;
    updateIndexText();
}

void ZBPracticeBottomNavView::updateIndexText() {
    // The numbers are shown as set, without offset or clamping: current 3 and total 10 read
    // "3/10", so an owner counting from zero must add one first.
    indexLabel()->setText(std::to_string(currentNumber_) + "/" + std::to_string(totalNumber_));
}

void ZBPracticeBottomNavView::updateConstraints() {
    auto self = shared();
    // This method can run many times in a view's life. Remaking replaces the button's earlier
    // constraints, where plain making would pile up duplicates.
    leftButton()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(self);
        make.centerY().equalTo(self);
        make.width().equalTo(150);
        make.height().equalTo(self);
    });
    rightButton()->remakeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(self);
        make.centerY().equalTo(self);
        make.width().equalTo(150);
        make.height().equalTo(self);
    });
    // Only the centre is fixed; the label takes its size from its text, so "9/10" growing to
    // "10/10" stays centred.
    indexLabel()->remakeConstraints([&](ConstraintMaker& make) { make.center().equalTo(self); });
    topLineView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().left().right().equalTo(self);
        make.height().equalTo(0.5);
    });
    // The base call comes last, the order UIKit asks of this override.
    UIView::updateConstraints();
}
