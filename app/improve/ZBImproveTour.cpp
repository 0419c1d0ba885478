/*
 * Walks through the improve tab and then the score tab as a user would, by tapping texts and
 * views, and hands a name to the shoot callback at each stop. A step whose text, screen or data is
 * not found is passed over with its shots, so the walk goes on with whatever the account holds.
 * Screens load in steps, so waits and settles stand between a tap and the shot that depends on it.
 */
#include "ZBImproveTour.h"

#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "ScreenDriver.h"
#include "ScreenSettling.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "UITabBarController.h"
#include "UIView.h"
#include "UIViewController.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBApplicationContext.h"
#include "ZBExamModel.h"
#include "ZBGuideView.h"
#include "ZBImproveImportantViewController.h"
#include "ZBImproveImportantViewModel.h"
#include "ZBImproveProgressView.h"
#include "ZBImproveViewController.h"
#include "ZBScoreRankService.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"
#include "ZBTeacherCommentCell.h"
#include "ZBTeacherCommentView.h"
#include "ZBTeacherInfoViewController.h"
#include "ZBTutorListViewController.h"

namespace {

// Pops the tab's stack to its root so a visit starts there whatever was left open. The result is
// null when the selected controller is not a navigation controller, and visit then skips that tab.
std::shared_ptr<UINavigationController> selectTab(const std::shared_ptr<UITabBarController>& tabBar,
                                                  ScreenDriver& driver, long index) {
    driver.tapTab(index);
    driver.settle();
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController());
    if (navigation) {
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
    }
    return navigation;
}

// Marks the guide as seen in the account's settings. ZBImproveViewController::showGuideAction only
// tests that the key is present, so the stored 1 has no meaning of its own.
void storeGuideSeen() {
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    if (!setting) return;
    // The whole dictionary is written back, so the flags already there are carried over; a value
    // that is not a dictionary is replaced by a new one.
    Value flags = setting->userKeyValue().isDictionary() ? setting->userKeyValue() : Value::emptyDictionary();
    flags.set(ZBImproveViewController::guideKey, Value(1));
    setting->setUserKeyValue(flags);
}

void visitImproveTab(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                     const std::function<void(const std::string&)>& shoot) {
    const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator();
    auto guide = shell ? shell->guideView() : nullptr;
    if (guide && guide->overlayWindow() && !guide->overlayWindow()->isHidden()) {
        driver.pass(0.5);
        shoot("improve-guide");
        // Stored before the guide closes: the controller tries to show the guide at every layout
        // pass, and a pass after closing would bring it back while the key is missing.
        storeGuideSeen();
        guide->close();
        driver.settle();
    }
    // This text is the button in the first section's head. Without an exam the tap only brings a
    // toast, so the cast below gives null and the plan's shots are skipped.
    if (driver.tapText("详情")) {
        driver.pass(1);
        if (auto plan = std::dynamic_pointer_cast<ZBImproveImportantViewController>(
                navigation->topViewController())) {
            shoot("improve-plan");
            driver.scrollToView(plan->improveImportantView()->footerView());
            driver.pass(0.5);
            shoot("improve-plan-progress");
            const auto& subjects = plan->viewModel()->knowledgeSubjects();
            if (!subjects.empty()) {
                // Must match the row's text exactly, with the full-width colon: the subject 数学
                // with 3 points gives "数学：3个". The first list of points is taken as the first
                // subject's, so both lists must run in the same order.
                const std::string rowTitle = subjects.front() + "：" +
                                             std::to_string(plan->viewModel()->knowledges().front().size()) +
                                             "个";
                if (driver.scrollToText(rowTitle) && driver.tapText(rowTitle)) {
                    driver.pass(1);
                    shoot("weak-knowledge");
                }
            }
        }
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
    }
    // The first row of the practice section; it needs a usable network state, or the controller
    // shows a toast and opens nothing.
    if (driver.scrollToText("老师辅导") && driver.tapText("老师辅导")) {
        driver.pass(1.5);
        driver.pass(1.2);  // past the loading view
        shoot("tutor-list");
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

// The comment block under a score card, shown or not yet (a card of many papers pushes it below the
// screen, to be scrolled to).
std::shared_ptr<ZBTeacherCommentView> commentBlockIn(UIView& view) {
    if (dynamic_cast<ZBTeacherCommentView*>(&view))
        return std::dynamic_pointer_cast<ZBTeacherCommentView>(view.shared());
    // Searches depth first and stops at the first match.
    for (const auto& subview : view.subviews())
        if (auto found = commentBlockIn(*subview)) return found;
    return nullptr;
}

void visitComments(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                   const std::function<void(const std::string&)>& shoot) {
    auto newest = ZBScoreRankService::fetchNewestExamInfo();
    if (!newest || !newest->examId()) return;
    // Made by its registered name with the exam as argument, so the tour does not depend on the
    // score feature's class. A null result ends the visit.
    auto detail =
        ZBScreenRegistry::make("ZBScoreQueryDetailViewController", ZBScreenArguments().set("exam", newest));
    if (!detail) return;
    navigation->pushViewController(detail, false);
    driver.settle();
    std::shared_ptr<ZBTeacherCommentView> block;
    // The block is looked up again at each check, since it may join the view tree only after the
    // detail has loaded. The wait ends once it holds a comment, or at the limit of 10.
    ScreenSettling::waitFor(
        driver,
        [&] {
            driver.settle();
            block = commentBlockIn(*detail->view());
            return block && !block->teacherComments().empty();
        },
        10);
    // The wait can also end by its limit, so the outcome is tested here before the block is used.
    if (!block || block->teacherComments().empty()) return;
    driver.scrollToView(block->tableView());
    driver.pass(0.5);
    shoot("score-detail-comments");
    auto cells = driver.findViewsOfClass<ZBTeacherCommentCell>();
    if (!cells.empty() && driver.tap(cells.front()->avatarImageView())) {
        auto info = std::dynamic_pointer_cast<ZBTeacherInfoViewController>(navigation->topViewController());
        if (info) {
            // The page is on the stack before its teacher has to be there, so the shot waits for
            // the teacher's data.
            ScreenSettling::waitFor(
                driver, [&] { return info->teacherInfo() != nullptr; }, 10);
            driver.pass(1);
            shoot("teacher-info");
        }
    }
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}

}  // namespace

// Visits the improve tab at index 1, then the score tab at index 0. A null tab bar ends the tour's
// part at once.
void ZBImproveTour::visit(const std::shared_ptr<UITabBarController>& tabBar, ScreenDriver& driver,
                          const std::function<void(const std::string& name)>& shoot) {
    if (!tabBar) return;
    if (auto improve = selectTab(tabBar, driver, 1)) visitImproveTab(improve, driver, shoot);
    if (auto score = selectTab(tabBar, driver, 0)) visitComments(score, driver, shoot);
}
