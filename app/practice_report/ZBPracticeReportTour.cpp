/*
 * Walks a running app through the practice screens and calls shoot with a name at each stop. Both
 * visits follow one cycle: push a screen without animation, let the driver run until content is
 * there, shoot, then pop to the root so the next stop starts from the same stack. The service
 * calls answer through callbacks, so the loaders wait on a done flag, with 10 as the limit, and
 * hand back a plain value; an empty list or a null view model then means that the stops depending
 * on it are skipped.
 */
#include "ZBPracticeReportTour.h"

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "ScreenSettling.h"
#include "UINavigationController.h"
#include "UITabBarController.h"
#include "ZBPracticeAnalysisViewController.h"
#include "ZBPracticeHistoryModel.h"
#include "ZBPracticeHistoryService.h"
#include "ZBPracticeHistoryViewController.h"
#include "ZBPracticeInfoViewController.h"
#include "ZBPracticeReportScreens.h"
#include "ZBPracticeReportViewController.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"
#include "ZBProblemNavViewController.h"

namespace {

using Shoot = std::function<void(const std::string& name)>;

// The student's practices of the given state, newest first, as the service lists them.
ZBPracticeModel::List listedPractices() {
    // The callbacks can run while waitFor drives the app, which is what makes this asynchronous
    // request look like a plain call. A failure sets done too, so the wait ends at once and the
    // list comes back empty.
    ScreenDriver driver;
    ZBPracticeModel::List practices;
    bool done = false;
    ZBPracticeService::getPracticeListWithSuccess(
        [&](const ZBPracticeService::PracticeList& list) {
            practices = list.practices;
            done = true;
        },
        [&](const ValueArray&, const ZBNetWorkError&) { done = true; });
    ScreenSettling::waitFor(
        driver, [&] { return done; }, 10);
    return practices;
}

// A practice with its problems and analyses, as the records open it; none when a request fails.
std::shared_ptr<ZBPracticeViewModel> loadPractice(const ZBPracticeModel& practice) {
    // openRecord takes a history record, so the id, subject and time are copied into one; the kind
    // is fixed to self practice.
    ScreenDriver driver;
    ZBPracticeHistoryModel record;
    record.setPracticeId(practice.practiceId());
    record.setSubject(practice.subject());
    record.setTimeStamp(practice.time());
    record.setPraticeType(ZBPracticeViewModel::PracticeTypeSelf);
    std::shared_ptr<ZBPracticeViewModel> loaded;
    bool done = false;
    ZBPracticeHistoryService::openRecord(
        record,
        [&](std::shared_ptr<ZBPracticeViewModel> viewModel) {
            loaded = std::move(viewModel);
            done = true;
        },
        [&](const ZBNetWorkError&) { done = true; });
    ScreenSettling::waitFor(
        driver, [&] { return done; }, 10);
    return loaded;
}

void showAndShoot(UINavigationController& navigation, ScreenDriver& driver, const Shoot& shoot,
                  const std::shared_ptr<UIViewController>& screen, const std::string& name) {
    navigation.pushViewController(screen, false);
    driver.pass(1.2);
    shoot(name);
}

// Each loop uses the first practice that fits, status 1 in the first loop and other statuses in
// the second, and leaves by break, so at most two practices are loaded.
void visitImprove(UINavigationController& navigation, ScreenDriver& driver, const Shoot& shoot) {
    const auto practices = listedPractices();
    for (const auto& practice : practices) {
        if (!practice || practice->submitStatus().longLongValue() != 1) continue;
        auto viewModel = loadPractice(*practice);
        // A failed load ends the search; the later practices are not tried.
        if (!viewModel) break;
        auto report = std::make_shared<ZBPracticeReportViewController>();
        report->setViewModel(viewModel);
        showAndShoot(navigation, driver, shoot, report, "practice-report");
        auto analysis = std::make_shared<ZBPracticeAnalysisViewController>();
        analysis->setViewModel(viewModel);
        // The analysis goes on top of the report, and the one pop to the root below removes both.
        showAndShoot(navigation, driver, shoot, analysis, "practice-analysis");
        navigation.popToRootViewControllerAnimated(false);
        driver.settle();
        break;
    }
    for (const auto& practice : practices) {
        if (!practice || practice->submitStatus().longLongValue() == 1) continue;
        auto viewModel = loadPractice(*practice);
        if (!viewModel) break;
        viewModel->setFocusPracticeModel(practice);
        auto preview = std::make_shared<ZBPracticeInfoViewController>();
        preview->setInfoViewModel(viewModel);
        preview->setPracticeTitle(std::string("继续练习"));
        showAndShoot(navigation, driver, shoot, preview, "practice-preview");
        navigation.popToRootViewControllerAnimated(false);
        driver.settle();
        // The navigator's commit fetches the analyses and opens the self-evaluation; nothing is graded.
        auto navigator = std::make_shared<ZBProblemNavViewController>();
        navigator->setViewModel(viewModel);
        navigation.pushViewController(navigator, false);
        driver.settle();
        navigator->commitOperation();
        ScreenSettling::waitFor(
            driver,
            [&] {
                return std::dynamic_pointer_cast<ZBPracticeAnalysisViewController>(
                           navigation.topViewController()) != nullptr;
            },
            10);
        driver.pass(1.2);
        // The wait can also end at its limit, so the top screen is checked again and no picture is
        // taken under the wrong name.
        if (std::dynamic_pointer_cast<ZBPracticeAnalysisViewController>(navigation.topViewController()))
            shoot("practice-self-evaluate");
        navigation.popToRootViewControllerAnimated(false);
        driver.settle();
        break;
    }
    // Needs no practice of the student, so this picture is taken even when both loops found
    // nothing.
    showAndShoot(navigation, driver, shoot, ZBPracticeReportScreens::sampleReport(1),
                 "practice-report-sample");
    navigation.popToRootViewControllerAnimated(false);
    driver.settle();
}

void visitRecords(UINavigationController& navigation, ScreenDriver& driver, const Shoot& shoot) {
    auto records = std::make_shared<ZBPracticeHistoryViewController>();
    navigation.pushViewController(records, false);
    ScreenSettling::waitFor(
        driver, [&] { return !records->months().empty(); }, 10);
    driver.pass(0.6);
    shoot("practice-records");
    if (!records->months().empty()) {
        // The handler is called directly for row 0 of section 0, which needs at least one month in
        // the list.
        records->didSelectRowAtIndexPath(*records->tableView(), NSIndexPath::indexPathForRow(0, 0));
        ScreenSettling::waitFor(
            driver, [&] { return navigation.topViewController() != records; }, 10);
        driver.pass(1.2);
        if (navigation.topViewController() != records) shoot("practice-record");
    }
    navigation.popToRootViewControllerAnimated(false);
    driver.settle();
}

}  // namespace

void ZBPracticeReportTour::visit(const std::shared_ptr<UITabBarController>& tabBar, ScreenDriver& driver,
                                 const Shoot& shoot) {
    if (!tabBar) return;
    driver.tapTab(1);
    // The tab has to be tapped first, because selectedViewController is read afterwards; a tab
    // whose controller is no navigation controller is skipped.
    if (auto improve = std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController()))
        visitImprove(*improve, driver, shoot);
    driver.tapTab(2);
    if (auto me = std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController()))
        visitRecords(*me, driver, shoot);
}
