/*
 * Builds the code button inside its holder view and drives it from a repeating timer that lives in
 * the same object as the count. A start replaces the timer and fires it at once, each tick shows
 * the count and lowers it, and the tick that finds -1 goes through the reset, which alone rewinds
 * the count to 60.
 */
#include "ZBVerifyCodeCountdown.h"

#include <string>

#include "UIFont.h"
#include "UILabel.h"
#include "ZBAccountScreenSupport.h"
#include "ZBPalette.h"

ZBVerifyCodeCountdown::ZBVerifyCodeCountdown() {
    holder_ = UIView::create(CGRectMake(0, 0, 106, 30));
    validatorButton_ = UIButton::create(CGRectMake(0, 2, 96, 25));
    validatorButton_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    validatorButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    validatorButton_->setTitle("获取验证码", UIControlStateNormal);
    validatorButton_->layer()->setCornerRadius(3);
    validatorButton_->setBackgroundColor(ZBPalette::brandYellow());
    holder_->addSubview(validatorButton_);
}

ZBVerifyCodeCountdown::~ZBVerifyCodeCountdown() {
    // The timer's block captures this object by raw pointer, so the timer must stop before the
    // object goes.
    if (timer_) timer_->invalidate();
}

void ZBVerifyCodeCountdown::attachTo(UITextField& codeField) const {
    codeField.setRightView(holder_);
    codeField.setRightViewMode(UITextFieldViewMode::Always);
}

bool ZBVerifyCodeCountdown::startForPhone(const std::string& phone) {
    if (!ZBAccountScreens::checkMobileNumber(phone)) return false;
    start();
    return true;
}

void ZBVerifyCodeCountdown::start() {
    // Dropping the old timer first keeps two timers from both lowering the count.
    if (timer_) timer_->invalidate();
    timer_ = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [this](NSTimer&) { countDownUpdate(); });
    timer_->fire();
}

void ZBVerifyCodeCountdown::countDownUpdate() {
    validatorButton_->setEnabled(false);
    validatorButton_->setBackgroundColor(ZBPalette::textPale());
    // Tested before the title is set, so 0 stays visible for a full second: the tick showing 0
    // leaves -1, and the next one resets.
    if (countDown_ == -1) {
        reset();
        return;
    }
    validatorButton_->setTitle(std::to_string(countDown_) + "秒", UIControlStateNormal);
    validatorButton_->setNeedsLayout();
    --countDown_;
}

void ZBVerifyCodeCountdown::reset() {
    countDown_ = 60;
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    validatorButton_->setEnabled(true);
    validatorButton_->setTitle("重新获取验证码", UIControlStateNormal);
    validatorButton_->setBackgroundColor(ZBPalette::brandYellow());
}
