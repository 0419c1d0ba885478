#pragma once
// ZBMineBindingTelephoneNumberViewController: binds a mainland mobile number to the signed-in account
// with a 6-character SMS code. A school-assigned account (its name holds "-") is activated instead: the
// code and the check go through the activation endpoints, which also bring the bound student. Opened
// from the account-bindings screen or from a score-tab screen whose request needs a phone; it ends on
// the screen above the score tab's root (posting the reload notice) or by going back (posting
// "phone bound").
//
// Threading: main thread only; the timer and the service callbacks run on the main queue.
#include <memory>

#include "ZBAccountFormViewController.h"
#include "ZBRedButton.h"
#include "ZBTextField.h"
#include "ZBVerifyCodeCountdown.h"

class ZBNetWorkError;

class ZBMineBindingTelephoneNumberViewController : public ZBAccountFormViewController,
                                                   public ZBVerifyCodeScreen {
public:
    ZBMineBindingTelephoneNumberViewController();
    void viewDidLoad() override;
    void backAction() override;

    void validatorButtonAction();
    void redButtonAction();
    void findValidatorButtonAction();

    const std::shared_ptr<ZBTextField>& phoneNumberTextField();
    const std::shared_ptr<ZBTextField>& validatorTextField();
    const std::shared_ptr<ZBRedButton>& redButton();
    const std::shared_ptr<UIButton>& findValidatorButton();

protected:
    void initSubViews() override;
    void addConstraint() override;

private:
    void finish();
    void resetCountDown() { countdown_.reset(); }

    std::shared_ptr<ZBTextField> phoneNumberTextField_, validatorTextField_;
    std::shared_ptr<ZBRedButton> redButton_;
    std::shared_ptr<UIButton> findValidatorButton_;
};
