#pragma once
// ZBMineForegetPasswordViewController: a signed-out user proves control of the account's phone with a
// 6-character SMS code (with the 60-second countdown on the code button) and gets a phone token from the
// registration service, which the reset screen then sends with the new password. The login screen
// pushes it. It touches no account and no stored record.
//
// Threading: main thread only; the timer and the service callbacks run on the main queue.
#include <memory>

#include "ZBAccountFormViewController.h"
#include "ZBRedButton.h"
#include "ZBTextField.h"
#include "ZBVerifyCodeCountdown.h"

class ZBMineForegetPasswordViewController : public ZBAccountFormViewController, public ZBVerifyCodeScreen {
public:
    ZBMineForegetPasswordViewController();
    void viewDidLoad() override;

    void validatorButtonAction();
    void redButtonAction();
    void findValidatorButtonAction();
    void findPasswordButtonAction();

    bool shouldChangeCharactersInRange(UITextField& textField, long location, long length,
                                       const std::string& replacement) override;

    const std::shared_ptr<ZBTextField>& phoneNumberTextField();
    const std::shared_ptr<ZBTextField>& validatorTextField();
    const std::shared_ptr<ZBRedButton>& redButton();
    const std::shared_ptr<UIButton>& findValidatorButton();
    const std::shared_ptr<UIButton>& findPasswordButton();
    const std::shared_ptr<UIView>& cutView();

protected:
    void initSubViews() override;
    void addConstraint() override;

private:
    std::shared_ptr<ZBTextField> phoneNumberTextField_, validatorTextField_;
    std::shared_ptr<ZBRedButton> redButton_;
    std::shared_ptr<UIButton> findValidatorButton_, findPasswordButton_;
    std::shared_ptr<UIView> cutView_;
};
