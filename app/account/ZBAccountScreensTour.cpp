/*
 * Drives a fixed sequence of screens through push, settle, shoot and pop, so that a screen has
 * settled before its picture is taken and is gone before the next one arrives. Nearly all go
 * through the local show helper. Student binding is driven step by step instead, because its
 * school chooser appears only after a search has been filled in, started and answered. The whole
 * sequence runs inside one call, with the driver letting the app proceed between steps.
 */
#include "ZBAccountScreensTour.h"

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "ScreenSettling.h"
#include "UIActionSheet.h"
#include "UINavigationController.h"
#include "ZBExamTimeViewController.h"
#include "ZBGenderEditViewController.h"
#include "ZBInfoSettingViewController.h"
#include "ZBLearnStageViewController.h"
#include "ZBMineAccountCenterBindingStudentViewController.h"
#include "ZBMineAddRollNoViewController.h"
#include "ZBMineAddStudentNumberViewController.h"
#include "ZBMineAddTestTicketViewController.h"
#include "ZBMineBindingPersonalInformationViewController.h"
#include "ZBMineBindingTelephoneNumberViewController.h"
#include "ZBMineBindingUserNameViewController.h"
#include "ZBMineEditPasswordViewController.h"
#include "ZBMineForegetPasswordViewController.h"
#include "ZBMineRegisterBindingStudentViewController.h"
#include "ZBMineRegisterViewController.h"
#include "ZBMineResetPasswordViewController.h"
#include "ZBNameEditViewController.h"
#include "ZBProfileViewController.h"

namespace {
// The demo school has two students of this name and student number, in two schools.
constexpr const char* kSeveralMatchesName = "张伟";
constexpr const char* kSeveralMatchesNumber = "X20150101";
// Segment indexes count from zero, so 2 is the third segment.
constexpr long kStudentNumberSegment = 2;
}  // namespace

// The callback runs while the screen it names is still on the stack, so it has to take the picture
// before it returns. A null navigation controller ends the tour without a single call to it.
void ZBAccountScreensTour::visit(const std::shared_ptr<UINavigationController>& navigation,
                                 ScreenDriver& driver,
                                 const std::function<void(const std::string& name)>& shoot) {
    if (!navigation) return;
    auto push = [&](const std::shared_ptr<UIViewController>& screen) {
        // Pushed without animation, so the picture cannot catch a transition halfway.
        navigation->pushViewController(screen, false);
        driver.settle();
    };
    auto pop = [&] {
        navigation->popViewControllerAnimated(false);
        driver.settle();
    };
    auto show = [&](const std::shared_ptr<UIViewController>& screen, const std::string& name) {
        push(screen);
        shoot(name);
        pop();
    };
    show(std::make_shared<ZBProfileViewController>(), "account-profile");
    show(std::make_shared<ZBNameEditViewController>(), "account-name");
    show(std::make_shared<ZBGenderEditViewController>(), "account-gender");
    show(std::make_shared<ZBInfoSettingViewController>(), "account-study-info");
    show(std::make_shared<ZBLearnStageViewController>(), "account-learning-stage");
    show(std::make_shared<ZBExamTimeViewController>(), "account-exam-year");
    show(std::make_shared<ZBMineBindingPersonalInformationViewController>(), "account-bindings");
    show(std::make_shared<ZBMineBindingTelephoneNumberViewController>(), "account-phone-binding");
    show(std::make_shared<ZBMineBindingUserNameViewController>(), "account-user-name");
    show(std::make_shared<ZBMineEditPasswordViewController>(), "account-change-password");
    show(std::make_shared<ZBMineAccountCenterBindingStudentViewController>(), "account-bound-student");
    show(std::make_shared<ZBMineAddRollNoViewController>(), "account-add-roll-number");
    show(std::make_shared<ZBMineAddStudentNumberViewController>(), "account-add-student-number");
    show(std::make_shared<ZBMineAddTestTicketViewController>(), "account-add-exam-ticket");

    auto binding = std::make_shared<ZBMineRegisterBindingStudentViewController>();
    push(binding);
    // Taken before the fields are filled in below, so this picture shows the form as it opens.
    shoot("account-bind-student");
    // A search with several matches opens the chooser of their schools; it is closed without a choice,
    // so the demo account stays bound as it is.
    binding->nameTextField()->setText(kSeveralMatchesName);
    binding->segmentControl()->tapSegmentAtIndex(kStudentNumberSegment);
    binding->certificateTextField()->setText(kSeveralMatchesNumber);
    // Starts the search by calling the button's action directly; no touch is simulated.
    binding->redButtonAction();
    // The answer arrives later, so the tour waits for the sheet itself to become visible instead
    // of pausing for a fixed time.
    ScreenSettling::waitFor(
        driver, [] { return UIActionSheet::visibleActionSheet() != nullptr; }, 10);
    // The sheet is looked up again because the wait may have ended without one. In that case the
    // chooser's picture is left out and the tour carries on.
    if (auto chooser = UIActionSheet::visibleActionSheet()) {
        driver.pass(0.4);
        shoot("account-school-chooser");
        // Button indexes start at 0, so -1 matches no button and stands for closing without a
        // choice.
        chooser->dismissWithClickedButtonIndex(-1, false);
    }
    // Lets time pass after the dismissal, so the binding screen is popped once the sheet has gone.
    driver.pass(0.4);
    pop();

    show(std::make_shared<ZBMineRegisterViewController>(), "account-register");
    show(std::make_shared<ZBMineForegetPasswordViewController>(), "account-forgot-password");
    show(std::make_shared<ZBMineResetPasswordViewController>(), "account-reset-password");
}
