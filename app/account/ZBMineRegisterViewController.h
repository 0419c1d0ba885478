#pragma once
// ZBMineRegisterViewController: a new student account from a mainland mobile number, an SMS code and a
// password. It asks for the code (with the 60-second countdown on the code button), registers through the
// registration service, which signs the new account in, and then opens the student binding screen; a
// number that is already registered offers to go back to the login screen below with the number and the
// password filled in. The login screen pushes it directly above itself, and the binding screen knows the
// registration flow by finding this class directly below itself.
//
// Threading: main thread only; the timer and the service callbacks run on the main queue.
#include <memory>

#include "MKCustomLabel.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UITextField.h"
#include "ZBRedButton.h"
#include "ZBTextFieldWithLeftImage.h"
#include "ZBVerifyCodeCountdown.h"
#include "ZBViewController.h"

class ZBNetWorkError;

class ZBMineRegisterViewController : public ZBViewController,
                                     public UITextFieldDelegate,
                                     public ZBVerifyCodeScreen {
public:
    ZBMineRegisterViewController();

    void viewDidLoad() override;

    void validatorButtonAction();
    void redButtonAction();
    void findValidatorButtonAction();
    void helpButtonAction();

    bool shouldChangeCharactersInRange(UITextField& textField, long location, long length,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(UITextField& textField) override;

    const std::shared_ptr<ZBTextFieldWithLeftImage>& phoneNumberTextField();
    const std::shared_ptr<ZBTextFieldWithLeftImage>& passwordTextField();
    const std::shared_ptr<ZBTextFieldWithLeftImage>& validatorTextField();
    const std::shared_ptr<ZBRedButton>& redButton();
    const std::shared_ptr<UIButton>& helpButton();
    const std::shared_ptr<UIButton>& findValidatorButton();
    const std::shared_ptr<UIView>& cutView();
    const std::shared_ptr<UILabel>& hintLabel();

protected:
    void initSubViews() override;
    void addConstraint() override;

private:
    std::shared_ptr<ZBTextFieldWithLeftImage> makeField(const std::string& label,
                                                        const std::string& placeholder);
    void handleFailure(const ZBNetWorkError& error);

    std::shared_ptr<ZBTextFieldWithLeftImage> phoneNumberTextField_, passwordTextField_, validatorTextField_;
    std::shared_ptr<ZBRedButton> redButton_;
    std::shared_ptr<UIButton> helpButton_, findValidatorButton_;
    std::shared_ptr<UIView> cutView_;
    std::shared_ptr<UILabel> hintLabel_;
};
