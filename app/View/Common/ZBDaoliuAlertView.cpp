/*
 * Takes the card's size from its background picture and places both buttons by their own pictures'
 * sizes. The buttons are made on first use and measured against the card, so the constructor sets
 * the frame before create asks for them.
 */
#include "ZBDaoliuAlertView.h"

#include "UIScreen.h"
#include "UIView+Frame.h"

ZBDaoliuAlertView::ZBDaoliuAlertView() {
    auto card = UIImage::imageNamed("daoliu_bg");
    setBackgroundColor(UIColor::colorWithPatternImage(card));
    setFrame(CGRectMake(0, 0, card->size().width, card->size().height));
    CGRect screen = UIScreen::mainScreen().bounds();
    setCenter(CGPointMake(screen.size.width / 2, screen.size.height / 2));
}

std::shared_ptr<ZBDaoliuAlertView> ZBDaoliuAlertView::create() {
    auto view = std::make_shared<ZBDaoliuAlertView>();
    view->addSubview(view->confirmButton());
    view->addSubview(view->cancelButton());
    return view;
}

const std::shared_ptr<UIButton>& ZBDaoliuAlertView::confirmButton() {
    if (!confirmButton_) {
        confirmButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        auto image = UIImage::imageNamed("daoliu_button_applyfor");
        CGFloat iw = image->size().width, ih = image->size().height;
        // Centred across the card, with the button's lower edge 25 above the card's.
        confirmButton_->setFrame(CGRectMake((width(*this) - iw) / 2, height(*this) - ih - 25, iw, ih));
        confirmButton_->setBackgroundImage(image, UIControlStateNormal);
    }
    return confirmButton_;
}

const std::shared_ptr<UIButton>& ZBDaoliuAlertView::cancelButton() {
    if (!cancelButton_) {
        cancelButton_ = UIButton::buttonWithType(UIButtonType::System);
        auto image = UIImage::imageNamed("daoliu_button_close");
        CGFloat iw = image->size().width, ih = image->size().height;
        // Puts the button's centre exactly on the card's top-right corner, so half of it sticks
        // out on each side. On a card 280 wide, a 30 by 30 picture lands at x 265, y -15.
        cancelButton_->setFrame(CGRectMake(width(*this) - iw / 2, -ih / 2, iw, ih));
        cancelButton_->setBackgroundImage(image, UIControlStateNormal);
    }
    return cancelButton_;
}
