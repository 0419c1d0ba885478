#pragma once
// ZBMineResetPasswordViewController: the new password, typed twice, sent with the phone token that the
// forgot-password screen got; on success it returns to the screen that opened the forgot-password screen
// (the login screen), or to the root of a shorter stack. The token lives only in this screen.
//
// Threading: main thread only; the service calls back on the main queue.
#include <memory>
#include <string>

#include "ZBAccountFormViewController.h"
#include "ZBRedButton.h"
#include "ZBTextField.h"

class ZBMineResetPasswordViewController : public ZBAccountFormViewController {
public:
    void viewDidLoad() override;
    void redButtonAction();

    const std::string& phoneToken() const { return phoneToken_; }
    void setPhoneToken(std::string token) { phoneToken_ = std::move(token); }

    const std::shared_ptr<ZBTextField>& inputTextField();
    const std::shared_ptr<ZBTextField>& confirmTextField();
    const std::shared_ptr<ZBRedButton>& redButton();

protected:
    void initSubViews() override;
    void addConstraint() override;

private:
    std::string phoneToken_;
    std::shared_ptr<ZBTextField> inputTextField_, confirmTextField_;
    std::shared_ptr<ZBRedButton> redButton_;
};
