#pragma once
// ZBMineEditPasswordViewController: the signed-in student changes the password. The typed current
// password is checked against the account's stored digest (its MD5 text), the new one for its length
// and its confirmation; the change goes through the account-centre service, and on success the preference
// record takes the new digest and the stored record is written, then the screen closes.
//
// Threading: main thread only; the service calls back on the main queue.
#include <memory>

#include "ZBAccountFormViewController.h"
#include "ZBRedButton.h"
#include "ZBTextField.h"

class ZBMineEditPasswordViewController : public ZBAccountFormViewController {
public:
    void viewDidLoad() override;

    // "确认": the checks, then the change.
    void redButtonAction();

    const std::shared_ptr<ZBTextField>& originalTextField();
    const std::shared_ptr<ZBTextField>& newTextField();
    const std::shared_ptr<ZBTextField>& confirmTextField();
    const std::shared_ptr<ZBRedButton>& redButton();

protected:
    void initSubViews() override;
    void addConstraint() override;

private:
    std::shared_ptr<ZBTextField> originalTextField_, newTextField_, confirmTextField_;
    std::shared_ptr<ZBRedButton> redButton_;
};
