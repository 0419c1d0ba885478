/*
 * Shows the stored exams in a grouped table and refreshes them from the server. Data takes one
 * path: the service writes the answer to the database, then `getLocalData` reads the database back
 * into the table's row array, from which the data source methods answer. `examAt` is the shared,
 * checked way from a section to its exam. Two flags carry state between calls: `isPushing_` blocks
 * a second push and `observingBinding_` a second observation.
 */
#include "ZBQuestionAnalysisController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "NSNotificationCenter.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBAccountScreenSupport.h"
#include "ZBNetWorkError.h"
#include "ZBPalette.h"
#include "ZBQuestionAnalysisService.h"
#include "ZBQuestionAnalyticCell.h"
#include "ZBQuestionListViewController.h"
#include "ZBShellNotifications.h"

namespace {}  // namespace

// The observation was registered under `this`, so it has to be withdrawn before the address
// becomes invalid.
ZBQuestionAnalysisController::~ZBQuestionAnalysisController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void ZBQuestionAnalysisController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default, true);
    setTitle("试题解析");
    contentView()->addSubview(questionTableView());
    // Stored rows come first so that the screen has content while the request runs; its answer
    // replaces them through the same method.
    getLocalData();
    getRemoteData();
}

void ZBQuestionAnalysisController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView("page_questionAnalyticPage");
}

void ZBQuestionAnalysisController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView("page_questionAnalyticPage");
    // Released here and not right after the push, so that further taps are ignored until this
    // screen starts to leave, and rows work again on return.
    isPushing_ = false;
}

const std::shared_ptr<ZBTableView>& ZBQuestionAnalysisController::questionTableView() {
    if (!questionTableView_) {
        const CGRect screen = UIScreen::mainScreen().bounds();
        questionTableView_ = ZBTableView::create(
            CGRectMake(0, 0, screen.size.width, screen.size.height - 20 - 44), UITableViewStyle::Grouped);
        questionTableView_->setBackgroundColor(ZBPalette::backgroundGrey());
        questionTableView_->setRowHeight(50);
        questionTableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
        auto self = sharedSelfOf(this);
        questionTableView_->setDataSource(self);
        questionTableView_->setDelegate(self);
        questionTableView_->registerCellClass<ZBQuestionAnalyticCell>(cellIdentifier);
    }
    return questionTableView_;
}

// Gives null for a section out of range and for a row that does not hold an exam. The pointer form
// of `any_cast` reports a wrong type as null, where the reference form would throw. Negative
// sections are refused before the cast to an unsigned index, which would turn them into huge
// numbers.
std::shared_ptr<ZBQAExamInfoModel> ZBQuestionAnalysisController::examAt(long section) {
    const auto& rows = questionTableView()->mutableArray();
    if (section < 0 || section >= static_cast<long>(rows.size())) return nullptr;
    auto exam = std::any_cast<std::shared_ptr<ZBQAExamInfoModel>>(&rows[static_cast<std::size_t>(section)]);
    return exam ? *exam : nullptr;
}

void ZBQuestionAnalysisController::getLocalData() {
    std::vector<std::any> rows;
    if (auto exams = ZBQuestionAnalysisService::fetchExamInfosFromDB())
        for (const auto& exam : *exams) rows.emplace_back(exam);
    // Replaces the rows even when nothing is stored, so exams from an earlier load do not linger.
    // The emptiness test below relies on the new array already being in place.
    questionTableView()->setMutableArray(std::move(rows));
    if (AuthorizationCenter::defaultCenter().networkState() == 0 &&
        questionTableView()->mutableArray().empty())
        showNodataWithNoWifi();
    questionTableView()->reloadData();
}

void ZBQuestionAnalysisController::observeBinding() {
    if (observingBinding_) return;
    observingBinding_ = true;
    // A weak reference keeps the notification block from holding the screen alive; once the screen
    // is gone the block does nothing.
    auto weak = weakSelfOf(this);
    NSNotificationCenter::defaultCenter().addObserver(this, ZBBindingFinishedReloadNotification,
                                                      [weak](const NSNotification&) {
                                                          if (auto self = weak.lock()) self->getRemoteData();
                                                      });
}

void ZBQuestionAnalysisController::getRemoteData() {
    auto weak = weakSelfOf(this);
    ZBQuestionAnalysisService::getAnalysisListSuccess(
        [weak] {
            if (auto self = weak.lock()) self->getLocalData();
        },
        [weak](const ZBNetWorkError& error) {
            auto self = weak.lock();
            if (!self) return;
            // The stored exams are read again on failure too, which also brings up the placeholder
            // when its conditions hold.
            self->getLocalData();
            auto binding = ZBAccountScreens::bindingScreenForFailure(error);
            // Null means the failure is not about a missing binding, and the stored exams are all
            // there is to show.
            if (!binding) return;
            // Observing starts before the binding screen is pushed, so its finishing notification
            // cannot arrive unobserved.
            self->observeBinding();
            if (auto navigation = self->navigationController()) navigation->pushViewController(binding, true);
        });
}

long ZBQuestionAnalysisController::numberOfSectionsInTableView(UITableView&) {
    return static_cast<long>(questionTableView()->mutableArray().size());
}

long ZBQuestionAnalysisController::numberOfRowsInSection(UITableView&, long section) {
    auto exam = examAt(section);
    // The extra row is the exam itself: an exam with 3 papers has 4 rows, one without papers still
    // has 1.
    return exam ? 1 + static_cast<long>(exam->subjectsArray().size()) : 0;
}

std::shared_ptr<UITableViewCell> ZBQuestionAnalysisController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBQuestionAnalyticCell>(
        table.dequeueReusableCellWithIdentifier(cellIdentifier, indexPath));
    if (cell) cell->setContentWithExamInfoModel(examAt(indexPath.section), indexPath);
    return cell;
}

void ZBQuestionAnalysisController::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (isPushing_ || indexPath.row == 0) return;
    auto exam = examAt(indexPath.section);
    if (!exam) return;
    // Row 0 is the exam row, so papers are shifted by one: row 2 opens `subjectsArray()[1]`. The
    // bound is checked before indexing and before `isPushing_` is set, so a refused tap does not
    // block later ones.
    const auto index = static_cast<std::size_t>(indexPath.row - 1);
    if (index >= exam->subjectsArray().size()) return;
    const auto& paper = exam->subjectsArray()[index];
    isPushing_ = true;
    auto list = std::make_shared<ZBQuestionListViewController>(
        paper->subjectName().value_or(""), exam->examId().value_or(""), paper->paperId().value_or(""));
    if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}
