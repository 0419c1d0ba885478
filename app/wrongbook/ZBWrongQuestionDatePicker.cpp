/*
 * Builds a modal sheet for choosing a time and fades it in and out over the key window. create()
 * leaves it complete but transparent; show() attaches it and raises its alpha. Both buttons and
 * the escape gesture end in fadeOut(), and only the confirm path passes a block to it. The chosen
 * time is not handed to that block, so its owner reads it from datePicker().
 */
#include "ZBWrongQuestionDatePicker.h"

#include "ConstraintMaker.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIResponder+WeakSelf.h"
#include "UIWindow.h"
#include "ZBPalette.h"

ZBWrongQuestionDatePicker::ZBWrongQuestionDatePicker(const CGRect& frame) : UIView(frame) {}

// Use this instead of the constructor, which builds no subviews. The set-up steps need a shared
// pointer to the sheet, so they run after make_shared has returned, and the constraints come after
// the views they refer to.
std::shared_ptr<ZBWrongQuestionDatePicker> ZBWrongQuestionDatePicker::create(const CGRect& frame) {
    auto sheet = std::make_shared<ZBWrongQuestionDatePicker>(frame);
    sheet->setUpViews();
    sheet->setUpConstraints();
    // Starts transparent so that show() has something to fade from.
    sheet->setAlpha(0);
    return sheet;
}

void ZBWrongQuestionDatePicker::setUpViews() {
    maskView_ = UIView::create();
    maskView_->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0.2));
    mainAlertView_ = UIView::create(CGRectMake(25, 140, frame().size.width - 50, 314));
    mainAlertView_->layer()->setCornerRadius(10);
    mainAlertView_->setBackgroundColor(ZBPalette::backgroundLight());
    titleLabel_ = UILabel::create();
    titleLabel_->setText("请选择复习提醒的时间");
    titleLabel_->setFont(UIFont::systemFontOfSize(15));
    titleLabel_->setTextColor(ZBPalette::textDark());
    datePicker_ = UIDatePicker::create();
    datePicker_->setDatePickerMode(UIDatePickerMode::Time);
    redButton_ = ZBRedButton::create();
    redButton_->setTitle("确定", UIControlStateNormal);
    whiteButton_ = ZBWhiteButton::create();
    whiteButton_->setTitle("取消", UIControlStateNormal);
    // The sheet owns the buttons and the buttons own these actions; a strong pointer here would
    // form a cycle and the sheet would never be freed.
    auto weakSelf = weakSelfOf(this);
    redButton_->addTarget(
        [weakSelf](UIControl&) {
            if (auto self = weakSelf.lock()) self->hideWithBlock();
        },
        UIControlEventTouchUpInside);
    whiteButton_->addTarget(
        [weakSelf](UIControl&) {
            if (auto self = weakSelf.lock()) self->hide();
        },
        UIControlEventTouchUpInside);
    // The mask is added first so that it lies beneath the panel.
    addSubview(maskView_);
    addSubview(mainAlertView_);
    for (const auto& view :
         std::initializer_list<std::shared_ptr<UIView>>{titleLabel_, datePicker_, redButton_, whiteButton_})
        mainAlertView_->addSubview(view);
}

// The vertical offsets must fit the panel's fixed height of 314: the picker spans 60 to 230 and
// the buttons 256 to 296, which leaves 18 below them.
void ZBWrongQuestionDatePicker::setUpConstraints() {
    auto self = shared();
    maskView_->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(self); });
    const auto& alert = mainAlertView_;
    titleLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(alert);
        make.top().equalTo(alert).offset(30);
    });
    datePicker_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(alert).offset(22);
        make.right().equalTo(alert).offset(-22);
        // Measured from the title's top, not its bottom, so the title's text height does not move
        // the picker.
        make.top().equalTo(titleLabel_, Attribute::Top).offset(30);
        make.height().equalTo(170);
    });
    redButton_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(alert).offset(22);
        // Each button stops 6 short of the centre, giving a gap of 12. On a sheet 375 wide the
        // panel is 325, and each button is 134.5.
        make.right().equalTo(alert, Attribute::CenterX).offset(-6);
        make.top().equalTo(datePicker_, Attribute::Bottom).offset(26);
        make.height().equalTo(40);
    });
    whiteButton_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(alert, Attribute::CenterX).offset(6);
        make.right().equalTo(alert).offset(-22);
        make.top().equalTo(datePicker_, Attribute::Bottom).offset(26);
        make.height().equalTo(40);
    });
}

void ZBWrongQuestionDatePicker::show() {
    auto window = UIApplication::sharedApplication().keyWindow();
    // Without a key window nothing is shown, and the caller gets no signal of it.
    if (!window) return;
    window->addSubview(shared());
    auto self = shared();
    UIView::animateWithDuration(kFadeDuration, [self] { self->setAlpha(1); });
}

// The animation blocks hold the sheet strongly, so it survives until the fade ends even if its
// owner lets go meanwhile.
void ZBWrongQuestionDatePicker::fadeOut(std::function<void()> then) {
    auto self = shared();
    UIView::animateWithDuration(
        kFadeDuration, [self] { self->setAlpha(0); },
        [self, then](bool) {
            // Removed before the block runs, so whatever the block presents does not appear under
            // the sheet.
            self->removeFromSuperview();
            if (then) then();
        });
}

void ZBWrongQuestionDatePicker::hide() {
    fadeOut(nullptr);
}

void ZBWrongQuestionDatePicker::hideWithBlock() {
    // Reads the block at the moment of confirming; replacing it during the fade does not change
    // what runs. If none was set, the sheet simply closes.
    auto block = hideWithConfirmBlock_;
    fadeOut(block);
}

bool ZBWrongQuestionDatePicker::accessibilityPerformEscape() {
    hide();
    // Reports the gesture as handled.
    return true;
}
