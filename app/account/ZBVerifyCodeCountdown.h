#pragma once
// The SMS-code button and its 60-second countdown, as the registration, forgot-password and
// phone-binding screens run it: a tap with an accepted number starts a 1.0 s repeating timer whose first
// tick fires at once; each tick disables and greys the button and shows "%lu秒" from 60 down to 0; the
// tick after 0 (61 s after the tap), or a reset after any failure, enables it again as "重新获取验证码" in
// yellow. The owner keeps the countdown for the screen's life; destroying it stops the timer.
//
// Threading: main thread only; the timer runs on the main run loop.
#include <memory>
#include <string>

#include "Dispatch.h"
#include "UIButton.h"
#include "UITextField.h"

class ZBVerifyCodeCountdown {
public:
    ZBVerifyCodeCountdown();
    ~ZBVerifyCodeCountdown();
    ZBVerifyCodeCountdown(const ZBVerifyCodeCountdown&) = delete;
    ZBVerifyCodeCountdown& operator=(const ZBVerifyCodeCountdown&) = delete;

    // 96 x 25, 13 pt white title "获取验证码", corner radius 3, yellow.
    const std::shared_ptr<UIButton>& validatorButton() const { return validatorButton_; }
    // The 106 x 30 holder that a code field shows at its right, with the button at (0, 2).
    const std::shared_ptr<UIView>& holder() const { return holder_; }

    // Shows the holder at the right of the code field, always.
    void attachTo(UITextField& codeField) const;
    // Starts when the phone passes the phone rule; otherwise alerts "输入手机格式有误" and returns false.
    bool startForPhone(const std::string& phone);
    void start();
    void countDownUpdate();
    void reset();

    long long countDown() const { return countDown_; }
    const std::shared_ptr<NSTimer>& timer() const { return timer_; }

private:
    std::shared_ptr<UIButton> validatorButton_;
    std::shared_ptr<UIView> holder_;
    std::shared_ptr<NSTimer> timer_;
    long long countDown_ = 60;
};

// What the code screens expose of their countdown, under the names the screens have always used.
class ZBVerifyCodeScreen {
public:
    void countDownUpdate() { countdown_.countDownUpdate(); }
    const std::shared_ptr<UIButton>& validatorButton() const { return countdown_.validatorButton(); }
    long long countDown() const { return countdown_.countDown(); }
    const std::shared_ptr<NSTimer>& timer() const { return countdown_.timer(); }

protected:
    ZBVerifyCodeScreen() = default;
    ~ZBVerifyCodeScreen() = default;

    ZBVerifyCodeCountdown countdown_;
};
