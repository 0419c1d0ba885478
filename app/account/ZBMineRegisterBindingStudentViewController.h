#pragma once
// ZBMineRegisterBindingStudentViewController: binds the signed-in account to a student of a school. The
// user types the student's name, chooses the kind of identity number (exam ticket, roll number, student
// number) and types the number; the registration service searches the matches, one match is bound at
// once, several open a chooser of their schools, none shows a toast. In the registration flow (a
// ZBMineRegisterViewController directly below) the screen shows a skip button and the locked read-me
// alert, and ends by hiding the login window; elsewhere it goes back (to the screen above the score tab's
// root when opened from the score tab).
//
// Threading: main thread only; the service callbacks run on the main queue.
#include <memory>

#include "UIActionSheet.h"
#include "UISegmentedControl.h"
#include "Value.h"
#include "ZBAccountFormViewController.h"
#include "ZBRedButton.h"
#include "ZBTextField.h"

class ZBMineRegisterBindingStudentViewController : public ZBAccountFormViewController,
                                                   public UIActionSheetDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void backAction() override;

    // Whether the screen directly below is exactly a ZBMineRegisterViewController.
    bool isRegistrationFlow() const;

    void segementControlAction();
    void redButtonAction();
    void bindStudentWithIndex(std::size_t index);
    void bindingQuestoinButtonAction() { readAlertActionWithIsForce(false); }
    void skipButtonAction();
    void readAlertActionWithIsForce(bool isForce);

    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;

    const std::shared_ptr<ZBTextField>& nameTextField();
    const std::shared_ptr<ZBTextField>& certificateTextField();
    const std::shared_ptr<UISegmentedControl>& segmentControl();
    const std::shared_ptr<ZBRedButton>& redButton();
    const std::shared_ptr<UIButton>& bindingQuestionButton();
    const std::shared_ptr<UIButton>& skipButton();
    long long selectedIndex() const { return selectedIndex_; }
    const Value& repeatInfoArr() const { return repeatInfoArr_; }

    // The five lines of the read-me alert.
    static std::string readMeText();

protected:
    void initSubViews() override;
    void addConstraint() override;

private:
    void didBind();

    std::shared_ptr<ZBTextField> nameTextField_, certificateTextField_;
    std::shared_ptr<UISegmentedControl> segmentControl_;
    std::shared_ptr<ZBRedButton> redButton_;
    std::shared_ptr<UIButton> bindingQuestionButton_, skipButton_;
    long long selectedIndex_ = 1;
    Value repeatInfoArr_ = Value::emptyArray();
};
