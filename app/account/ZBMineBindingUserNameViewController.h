#pragma once
// ZBMineBindingUserNameViewController: gives the signed-in account its user name, which can be set once.
// The name rule is shown as the placeholder and decided by the service; the screen asks for confirmation
// ("用户名设置后不可修改"), sends the text as typed and goes back on success.
//
// Threading: main thread only; the alert block and the service callbacks run on the main queue.
#include <memory>

#include "UIImageView.h"
#include "UILabel.h"
#include "UITextField.h"
#include "ZBRedButton.h"
#include "ZBTextField.h"
#include "ZBViewController.h"

class ZBMineBindingUserNameViewController : public ZBViewController, public UITextFieldDelegate {
public:
    void viewDidLoad() override;
    void redButtonAction();
    bool textFieldShouldReturn(UITextField& textField) override;

    const std::shared_ptr<ZBTextField>& userNameTextField();
    const std::shared_ptr<ZBRedButton>& redButton();
    const std::shared_ptr<UIImageView>& warnningImageView();
    const std::shared_ptr<UILabel>& warnningLabel();

protected:
    void initSubViews() override;
    void addConstraint() override;

private:
    void sendAccountName();

    std::shared_ptr<ZBTextField> userNameTextField_;
    std::shared_ptr<ZBRedButton> redButton_;
    std::shared_ptr<UIImageView> warnningImageView_;
    std::shared_ptr<UILabel> warnningLabel_;
};
