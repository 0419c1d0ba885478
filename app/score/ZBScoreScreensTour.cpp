/*
 * Drives the score screens through a fixed sequence of taps and pauses and calls `shoot` when each
 * is ready for its picture. The tab part first clears the two-step guide, whose overlay would
 * otherwise take the taps meant for the tab, and then works on the live tab. The other part pushes
 * new screens on the given stack without animation and returns to the root. It waits on a
 * condition where data arrives later, and lets a fixed time pass elsewhere.
 */
#include "ZBScoreScreensTour.h"

#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "NSNotificationCenter.h"
#include "ScreenDriver.h"
#include "ScreenSettling.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "UITabBarController.h"
#include "UITextField.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBApplicationContext.h"
#include "ZBGuideView.h"
#include "ZBMedalViewController.h"
#include "ZBMineCollegeTextField.h"
#include "ZBRankOtherViewController.h"
#include "ZBScorePublishFlowViewController.h"
#include "ZBScoreQueryDetailViewController.h"
#include "ZBScoreQueryViewController.h"
#include "ZBScoreRankService.h"
#include "ZBScoreViewController.h"
#include "ZBShellNotifications.h"

namespace {
// The account setting both steps of the sign-in guide read (the score tab's and the improve tab's).
constexpr const char* kGuideSeenKey = "new_version_2.4_guide";
}  // namespace

void ZBScoreScreensTour::visitTab(ScreenDriver& driver,
                                  const std::function<void(const std::string& name)>& shoot) {
    const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator();
    auto tabBar = shell ? shell->mainTabBarController() : nullptr;
    if (!tabBar) return;
    // The guide shows at sign-in unless the account has seen it; a tap takes it away.
    auto guide = shell->guideView();
    // The post makes the score tab run showGuideAction, which returns without showing anything
    // when the account already has the guide key.
    if (guide->overlayWindow()->isHidden())
        NSNotificationCenter::defaultCenter().post(ZBGuideOverlayReadyNotification);
    driver.pass(0.4);
    if (!guide->overlayWindow()->isHidden()) {
        shoot("score-guide");
        // Its tap opens the improve tab, where the guide's second step shows over the tab at its next
        // layout; until that step is answered the overlay covers every tab (and takes their taps).
        if (guide->guideTapAction()) guide->guideTapAction()();
        driver.pass(0.4);
        if (!guide->overlayWindow()->isHidden()) {
            shoot("improve-guide");
            // Answered as seen, without the practice screen its tap would open.
            if (auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting()) {
                // The present flags are taken over and only this key is set, so other entries of
                // the dictionary survive; a value that is no dictionary is replaced by a new one.
                Value flags = setting->userKeyValue().isDictionary() ? setting->userKeyValue()
                                                                     : Value::emptyDictionary();
                flags.set(kGuideSeenKey, Value(1));
                setting->setUserKeyValue(flags);
            }
            // Closed only after the key is stored, so a guide check made from now on finds it.
            guide->close();
            driver.settle();
        }
    }
    // The guide's tap may have left the improve tab selected.
    driver.tapTab(0);
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController());
    // An empty stack or another kind of root gives null, and the tab is then pictured as it
    // stands.
    auto tab = navigation && !navigation->viewControllers().empty()
                   ? std::dynamic_pointer_cast<ZBScoreViewController>(navigation->viewControllers().front())
                   : nullptr;
    if (!tab) {
        shoot("tab-score");
        return;
    }
    // The refresh at sign-in, the graph's entrance (twice its 1 s) and the banner's icon.
    ScreenSettling::waitFor(
        driver, [&] { return tab->trendGraphView()->chosenIndex() >= 0; }, 5);
    driver.pass(0.6);
    shoot("tab-score");
    if (tab->leftShiftButton()->isEnabled()) {
        driver.tap(tab->leftShiftButton());
        driver.pass(0.5);
        shoot("score-previous");
    }
}

void ZBScoreScreensTour::visit(const std::shared_ptr<UINavigationController>& navigation,
                               ScreenDriver& driver,
                               const std::function<void(const std::string& name)>& shoot) {
    if (!navigation) return;
    auto show = [&](const std::shared_ptr<UIViewController>& screen, const std::string& name) {
        navigation->pushViewController(screen, false);
        driver.pass(0.4);
        shoot(name);
    };
    auto list = std::make_shared<ZBScoreQueryViewController>();
    navigation->pushViewController(list, false);
    // The list reads its exams on a database queue, so its array can still be empty right after
    // the push.
    ScreenSettling::waitFor(
        driver, [&] { return !list->dataArray().empty(); }, 5);
    driver.pass(0.4);
    shoot("score-query");
    auto exams = ZBScoreRankService::fetchAllExamInfo();
    if (!exams.empty()) {
        show(std::make_shared<ZBScoreQueryDetailViewController>(exams.front()), "score-detail");
        // Pushed without `show`, because the picture has to wait for the simulated result.
        auto tools = std::make_shared<ZBRankOtherViewController>(exams.front());
        navigation->pushViewController(tools, false);
        driver.pass(0.4);
        driver.tapText("我知道了");
        driver.pass(0.4);
        tools->simulateButtonPressed();
        driver.pass(0.4);
        driver.typeText("620");
        driver.tapText("确定");
        ScreenSettling::waitFor(
            driver, [&] { return tools->simulationTableView()->simulation() != nullptr; }, 5);
        driver.pass(0.4);
        shoot("rank-simulation");
        // Setting a segment from code sends no control event in UIKit, so the reload is called
        // directly as well.
        tools->segmentedControl()->setSelectedSegmentIndex(1);
        tools->realoadViewWithIndex(1);
        driver.pass(0.6);
        shoot("rank-classes");
        // Takes off both the rank tools and the detail beneath them, leaving the list on top.
        navigation->popToViewController(list, false);
    }
    show(std::make_shared<ZBScorePublishFlowViewController>(), "score-publish-flow");
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
    show(std::make_shared<ZBMedalViewController>(), "medal-wall");
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}
