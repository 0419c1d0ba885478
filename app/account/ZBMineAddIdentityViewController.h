#pragma once
// ZBMineAddIdentityViewController: the shared form of the three identity-number screens, which add one
// more number (student number, roll number, exam ticket) to the student the account is bound to: one
// field, one button, the account-centre service decides; success goes back, failure shows the service's
// text. The subclasses give the texts and the identity type.
//
// Threading: main thread only; the service calls back on the main queue.
#include <memory>
#include <string>

#include "ZBButton.h"
#include "ZBTextField.h"
#include "ZBViewController.h"

class ZBMineAddIdentityViewController : public ZBViewController {
public:
    struct Texts {
        std::string title, placeholder, buttonTitle;
        long identityType;  // 1 exam ticket, 2 roll number, 3 student number
    };
    explicit ZBMineAddIdentityViewController(Texts texts) : texts_(std::move(texts)) {}

    void viewDidLoad() override;
    void redButtonAction();

    const std::shared_ptr<ZBTextField>& textField();
    const std::shared_ptr<ZBButton>& redButton();
    long identityType() const { return texts_.identityType; }

protected:
    void initSubViews() override;
    void addConstraint() override;

private:
    Texts texts_;
    std::shared_ptr<ZBTextField> textField_;
    std::shared_ptr<ZBButton> redButton_;
};
