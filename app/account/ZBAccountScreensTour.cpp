#include "ZBAccountScreensTour.h"

#include "ScreenDriver.h"
#include "UINavigationController.h"
#include "ZBInfoSettingViewController.h"
#include "ZBMineAccountCenterBindingStudentViewController.h"
#include "ZBMineBindingPersonalInformationViewController.h"
#include "ZBMineEditPasswordViewController.h"
#include "ZBMineForegetPasswordViewController.h"
#include "ZBMineRegisterBindingStudentViewController.h"
#include "ZBMineRegisterViewController.h"
#include "ZBProfileViewController.h"

void ZBAccountScreensTour::visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                                 const std::function<void(const std::string& name)>& shoot) {
    if (!navigation) return;
    auto show = [&](const std::shared_ptr<UIViewController>& screen, const std::string& name) {
        navigation->pushViewController(screen, false);
        driver.settle();
        shoot(name);
        navigation->popViewControllerAnimated(false);
        driver.settle();
    };
    show(std::make_shared<ZBProfileViewController>(), "account-profile");
    show(std::make_shared<ZBInfoSettingViewController>(), "account-study-info");
    show(std::make_shared<ZBMineBindingPersonalInformationViewController>(), "account-bindings");
    show(std::make_shared<ZBMineEditPasswordViewController>(), "account-change-password");
    show(std::make_shared<ZBMineAccountCenterBindingStudentViewController>(), "account-bound-student");
    show(std::make_shared<ZBMineRegisterBindingStudentViewController>(), "account-bind-student");
    show(std::make_shared<ZBMineRegisterViewController>(), "account-register");
    show(std::make_shared<ZBMineForegetPasswordViewController>(), "account-forgot-password");
}
