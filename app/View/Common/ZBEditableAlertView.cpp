/*
 * Assembles the dimming layer, the box and its controls, then runs the two ways out: confirm,
 * which asks the delegate first, and cancel. Views are made on first use and read the stored texts
 * at that moment, so create stores texts, then builds the tree, then adds constraints. Both exits
 * end in the same fade, after which the alert leaves its superview but can be added and shown
 * again.
 */
#include "ZBEditableAlertView.h"

#include <cmath>

#include "ConstraintMaker.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "ZBPalette.h"

// Makes no views: the button and tap handlers need a shared pointer to the alert, which doesn't
// exist until construction is over.
ZBEditableAlertView::ZBEditableAlertView(const CGRect& frame) : UIView(frame) {}

std::shared_ptr<ZBEditableAlertView> ZBEditableAlertView::create(const CGRect& frame,
                                                                 const std::string& placeholder,
                                                                 const std::string& cancelText,
                                                                 const std::string& confirmText) {
    auto alert = std::make_shared<ZBEditableAlertView>(frame);
    alert->setTexts(placeholder, cancelText, confirmText);
    alert->setUpViews();
    alert->setUpConstraints();
    return alert;
}

void ZBEditableAlertView::setTexts(const std::string& placeholder, const std::string& cancelText,
                                   const std::string& confirmText) {
    // Stored first, so that the views made next use them.
    placeholder_ = placeholder;
    cancelText_ = cancelText;
    confirmText_ = confirmText;
}

// Changes nothing but the alpha, so the alert must already be in a view, and the fade is visible
// only if it starts below 1.
void ZBEditableAlertView::show() {
    UIView::animateWithDuration(kFadeDuration, [this] { setAlpha(1); });
}

void ZBEditableAlertView::setUpViews() {
    // The mask goes in before the box and as its sibling, so the box lies on top and a tap on it
    // isn't taken as a cancel.
    addSubview(maskView());
    addSubview(mainAlertView());
    mainAlertView()->addSubview(textField());
    mainAlertView()->addSubview(redButton());
    mainAlertView()->addSubview(whiteButton());
    // Weak, because the alert owns the mask, which holds the recognizer and its handler.
    std::weak_ptr<ZBEditableAlertView> weak = std::static_pointer_cast<ZBEditableAlertView>(shared());
    maskView()->addGestureRecognizer(UITapGestureRecognizer::create([weak](UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->cancelAction();
    }));
}

// Must follow setUpViews, since the constraints relate views that have to share a tree.
void ZBEditableAlertView::setUpConstraints() {
    auto self = shared();
    CGFloat Hs = UIScreen::mainScreen().bounds().size.height;
    auto box = mainAlertView();
    box->makeConstraints([&](ConstraintMaker& make) {
        // Half the box's height of 160 above the screen's middle, which centres it when the alert
        // fills the screen: on a height of 800 it runs from 320 to 480.
        make.top().equalTo(self).offset(Hs * 0.5 - 80);
        make.left().equalTo(self).offset(25);
        make.right().equalTo(self).offset(-25);
        make.height().equalTo(160);
    });
    textField()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(box).offset(12);
        make.right().equalTo(box).offset(-12);
        make.top().equalTo(box).offset(30);
        // States the same gap of 29 that the buttons state from their side, so it doesn't fix the
        // field's height; that is left to the low-priority height below. With a field 17 high, the
        // buttons run from 76 to 116 in the box.
        make.bottom().equalTo(redButton(), Attribute::Top).offset(-29);
        // One line of its font, as its natural height: kept as the layout's preference at low priority.
        make.height()
            .equalTo(std::ceil(textField()->font()->lineHeight()))
            .priority(UILayoutPriorityDefaultLow);
    });
    whiteButton()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(box).offset(22);
        // This -5 and the red button's +5 leave a gap of 10 around the box's middle, and the equal
        // outer insets of 22 make the buttons equally wide: in a box of 325, each gets 135.5.
        make.right().equalTo(box, Attribute::CenterX).offset(-5);
        make.top().equalTo(textField(), Attribute::Bottom).offset(29);
        make.height().equalTo(40);
    });
    redButton()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(box, Attribute::CenterX).offset(5);
        make.right().equalTo(box).offset(-22);
        make.top().equalTo(textField(), Attribute::Bottom).offset(29);
        make.height().equalTo(40);
    });
}

// The delegate is asked, then told, before the alert starts to close. A refusal returns early, so
// the keyboard and the typed text stay. With no delegate, or one that is gone, the alert simply
// closes.
void ZBEditableAlertView::confirmAction() {
    std::string text = textField()->text();
    if (auto delegate = delegate_.lock()) {
        if (!delegate->shouldConfirmWithInputText(text)) return;
        delegate->confirmedWithInputText(text);
    }
    textField()->resignFirstResponder();
    fadeOutAndRemove();
}

// Closes without telling the delegate. The mask tap, the white button and escape all come here, so
// an override covers all three.
void ZBEditableAlertView::cancelAction() {
    fadeOutAndRemove();
}

bool ZBEditableAlertView::accessibilityPerformEscape() {
    cancelAction();
    // True reports the escape gesture as handled.
    return true;
}

void ZBEditableAlertView::fadeOutAndRemove() {
    auto self = shared();
    // The completion holds a strong pointer, so the alert lives until it has been removed even if
    // its owner lets go during the fade. Alpha stays at 0, ready for the next show.
    UIView::animateWithDuration(
        kFadeDuration, [this] { setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}

const std::shared_ptr<UIView>& ZBEditableAlertView::mainAlertView() {
    if (!mainAlertView_) {
        mainAlertView_ = UIView::create();
        mainAlertView_->setBackgroundColor(UIColor::whiteColor());
        mainAlertView_->layer()->setCornerRadius(10);
    }
    return mainAlertView_;
}

const std::shared_ptr<UIView>& ZBEditableAlertView::maskView() {
    if (!maskView_) {
        // Sized once from the alert's bounds and given no constraints here, so the frame passed to
        // create should already be the full area to dim.
        maskView_ = UIView::create(bounds());
        maskView_->setBackgroundColor(UIColor::blackColor());
        maskView_->setAlpha(0.2);
    }
    return maskView_;
}

const std::shared_ptr<ZBMineCollegeTextField>& ZBEditableAlertView::textField() {
    if (!textField_) {
        textField_ = ZBMineCollegeTextField::create();
        textField_->setBackgroundColor(UIColor::whiteColor());
        textField_->setFont(UIFont::systemFontOfSize(14));
        textField_->setTextColor(ZBPalette::textDark());
        // Uses the placeholder text as stored when the field is first asked for.
        textField_->setAttributedPlaceholder(std::make_shared<NSAttributedString>(
            placeholder_, NSAttributes{{NSForegroundColorAttributeName, ZBPalette::textLight()},
                                       {NSFontAttributeName, UIFont::systemFontOfSize(14)}}));
        textField_->setTextAlignment(NSTextAlignment::Left);
        textField_->setKeyboardType(UIKeyboardType::NumberPad);
    }
    return textField_;
}

const std::shared_ptr<ZBRedButton>& ZBEditableAlertView::redButton() {
    if (!redButton_) {
        redButton_ = ZBRedButton::create();
        redButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        // The default replaces an empty text only here, when the button is made; setConfirmText
        // passes its text on unchanged. The white button follows the same rule.
        redButton_->setTitle(confirmText_.empty() ? "确定" : confirmText_, UIControlStateNormal);
        std::weak_ptr<ZBEditableAlertView> weak = std::static_pointer_cast<ZBEditableAlertView>(shared());
        redButton_->addTarget(
            [weak](UIControl&) {
                if (auto self = weak.lock()) self->confirmAction();
            },
            UIControlEventTouchUpInside, this);
    }
    return redButton_;
}

const std::shared_ptr<ZBWhiteButton>& ZBEditableAlertView::whiteButton() {
    if (!whiteButton_) {
        whiteButton_ = ZBWhiteButton::create();
        whiteButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        whiteButton_->setTitle(cancelText_.empty() ? "取消" : cancelText_, UIControlStateNormal);
        std::weak_ptr<ZBEditableAlertView> weak = std::static_pointer_cast<ZBEditableAlertView>(shared());
        whiteButton_->addTarget(
            [weak](UIControl&) {
                if (auto self = weak.lock()) self->cancelAction();
            },
            UIControlEventTouchUpInside, this);
    }
    return whiteButton_;
}

// Stores the text before asking for the field, so a field first made by this call already has it.
// The two setters below keep the same order.
void ZBEditableAlertView::setPlaceholder(const std::string& text) {
    placeholder_ = text;
    textField()->setPlaceholder(text);
}

void ZBEditableAlertView::setCancelText(const std::string& text) {
    cancelText_ = text;
    whiteButton()->setTitle(text, UIControlStateNormal);
}

void ZBEditableAlertView::setConfirmText(const std::string& text) {
    confirmText_ = text;
    redButton()->setTitle(text, UIControlStateNormal);
}
