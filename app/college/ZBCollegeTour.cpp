#include "ZBCollegeTour.h"

#include "AuthorizationCenter.h"
#include "Crypto.h"
#include "ScreenDriver.h"
#include "ScreenSettling.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "ZBCollegeListViewController.h"
#include "ZBExamSubjectSelectViewController.h"
#include "ZBMineCollegeDetailCollegeWebViewController.h"
#include "ZBMineCollegeForecastWebViewController.h"
#include "ZBMineCollegeViewController.h"
#include "ZBPalette.h"
#include "ZBRegion.h"

namespace {

// The forecast page has named the screen and shown its share button itself; the tour speaks for the
// page's forecast (the score it works out, with the share button still asked for), then opens the share
// sheet and answers the request for the picture with one of the page.
void shareForecast(const std::shared_ptr<ZBMineCollegeForecastWebViewController>& forecast,
                   ScreenDriver& driver) {
    auto bridge = forecast->bridge();
    if (!bridge) return;
    bridge->injectMessageFromPage(Value{{"showShare", Value(1)}, {"setShareForecastScore", Value("620")}});
    driver.pass(0.5);
    forecast->showShareAlertView();
    const auto& log = bridge->pageLog();
    if (!log.empty()) {
        auto picture = UIImage::imageWithColor(ZBPalette::backgroundLight(), CGSizeMake(375, 300));
        bridge->answerFromPage(log.back().callbackId, Value("data:image/png;base64," +
                                                            base64Encode(UIImagePNGRepresentation(picture))));
    }
    driver.pass(0.5);
}

void showCollegeList(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                     const std::function<void(const std::string& name)>& shoot) {
    auto list = std::dynamic_pointer_cast<ZBCollegeListViewController>(navigation->topViewController());
    if (!list) return;
    shoot("college-list");
    list->allTableView()->dragBy(CGPointMake(0, 100000));
    driver.pass(1);
    shoot("college-list-more");
    list->segmentedControl()->tapSegmentAtIndex(ZBCollegeListViewController::targetSegment);
    driver.pass(1);
    shoot("college-list-targets");
}

}  // namespace

void ZBCollegeTour::visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                          const std::function<void(const std::string& name)>& shoot) {
    if (!navigation) return;
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
    if (!driver.scrollToText("目标大学") || !driver.tapText("目标大学")) return;
    driver.pass(1);
    auto targets = std::dynamic_pointer_cast<ZBMineCollegeViewController>(navigation->topViewController());
    if (!targets) return;
    // The student's targets (the demo student has two) are in the picture, not the empty rows before them.
    ScreenSettling::waitFor(
        driver, [&] { return !targets->targetCollegeArr().empty(); }, 5);
    driver.pass(0.5);  // their badges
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
        if (auto forecast = std::dynamic_pointer_cast<ZBMineCollegeForecastWebViewController>(
                navigation->topViewController())) {
            shareForecast(forecast, driver);
            shoot("college-share");
        }
        navigation->popToViewController(targets, false);
        driver.settle();
    }
    if (driver.tapText("全国著名高校")) {
        driver.pass(1);
        showCollegeList(navigation, driver, shoot);
        navigation->popToViewController(targets, false);
        driver.settle();
    }
    if (!targets->targetCollegeArr().empty() &&
        driver.tapText(targets->targetCollegeArr().front()->name().value_or(""))) {
        driver.pass(1);
        // Once loaded, the page names the screen and asks for its share button.
        shoot("college-page");
        navigation->popToViewController(targets, false);
        driver.settle();
    }
    // The exam subjects screen has no opener of its own: it is shown for the account's province.
    auto subjects = std::make_shared<ZBExamSubjectSelectViewController>();
    auto account = AuthorizationCenter::defaultCenter().account();
    subjects->provinceCode = account && !account->regionCode().empty()
                                 ? account->regionCode()
                                 : std::string(ZBRegion::defaultRegionCode);
    subjects->provinceName = account && !account->regionName().empty() ? account->regionName() : "北京";
    navigation->pushViewController(subjects, false);
    driver.pass(0.5);
    shoot("exam-subjects");
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}
