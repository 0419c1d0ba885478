#pragma once
// ZBNameEditViewController: the account's nickname. "确认" sends the text as typed (every tap sends
// again); success writes it into the account and closes, failure shows the service's text and stays.
//
// Threading: main thread only; the service calls back on the main queue.
#include <memory>

#include "UITextField.h"
#include "ZBInputLimit.h"
#include "ZBRedButton.h"
#include "ZBTextField.h"
#include "ZBViewController.h"

class ZBNameEditViewController : public ZBViewController, public UITextFieldDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backAction() override;
    void confirmAction();
    bool textFieldShouldReturn(UITextField& textField) override;
    // Typing and pastes go in as far as the nickname's limit lets them, told by a toast.
    bool shouldChangeCharactersInRange(UITextField& textField, long location, long length,
                                       const std::string& replacement) override;

    const std::shared_ptr<ZBTextField>& nameTextField();
    const std::shared_ptr<ZBRedButton>& confirmButton();

protected:
    void initSubViews() override;
    void addConstraint() override;

private:
    std::shared_ptr<ZBTextField> nameTextField_;
    std::shared_ptr<ZBRedButton> confirmButton_;
    ZBInputLimit nameLimit_{ZBInputLimit::kNickname, "昵称"};
};
