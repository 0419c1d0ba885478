#include "ZBCollegeTour.h"

#include "ScreenDriver.h"
#include "UINavigationController.h"
#include "ZBMineCollegeViewController.h"

void ZBCollegeTour::visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                          const std::function<void(const std::string& name)>& shoot) {
    if (!navigation) return;
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
    if (!driver.scrollToText("目标大学") || !driver.tapText("目标大学")) return;
    driver.pass(1);
    auto targets = std::dynamic_pointer_cast<ZBMineCollegeViewController>(navigation->topViewController());
    if (!targets) return;
    shoot("college-targets");

    targets->fillInScoreButtonAction();
    driver.pass(0.5);
    if (auto alert = targets->goalAlertView()) {
        alert->textField()->setText("620");
        shoot("college-goal-alert");
        // The goal is accepted and opens the forecast from it.
        alert->hide();
        driver.pass(1);
        shoot("college-forecast");
        navigation->popToViewController(targets, false);
        driver.settle();
    }
    auto showAndReturn = [&](const std::string& row, const std::string& name) {
        if (!driver.tapText(row)) return;
        driver.pass(1);
        shoot(name);
        navigation->popToViewController(targets, false);
        driver.settle();
    };
    showAndReturn("全国著名高校", "college-list");
    if (!targets->targetCollegeArr().empty())
        showAndReturn(targets->targetCollegeArr().front()->name().value_or(""), "college-page");
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}
