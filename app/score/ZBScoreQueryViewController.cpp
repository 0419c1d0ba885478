/*
 * Lists the stored exams as table sections, last stored exam first, and leads from there to the
 * detail card, the report and other screens. Loading has two paths: the refresh asks the service
 * for new data and then triggers a local read, while the local read builds the list on the
 * database queue and hands it to the main thread. The table callbacks read just the finished list,
 * which is replaced as a whole right before a reload. Pushes share one flag that stops a second
 * screen from being opened until the page appears or disappears again.
 */
#include "ZBScoreQueryViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "NSNotificationCenter.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "ZBAccountScreenSupport.h"
#include "ZBApplicationContext.h"
#include "ZBPalette.h"
#include "ZBRankOtherViewController.h"
#include "ZBScoreMarkTitle.h"
#include "ZBScorePublishFlowViewController.h"
#include "ZBScoreQueryDetailViewController.h"
#include "ZBScoreQueryExamCell.h"
#include "ZBScoreQueryListHeaderCell.h"
#include "ZBScoreQueryListTableViewCell.h"
#include "ZBScoreRankService.h"
#include "ZBScoreScreenLinks.h"
#include "ZBShellNotifications.h"
#include "ZBToast.h"
#include "ZBUtility.h"

namespace {

constexpr long kBlankNoNetwork = 2;
constexpr long kBlankNoScore = 8;

const std::vector<std::shared_ptr<ZBSubjectScoreModel>>& displayList(const ZBExamModel& exam) {
    return exam.subjectScoreModels();
}

bool hasNotice(const std::string& examId) {
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    if (!setting) return false;
    const Value* flag = setting->examShowNotice().find(examId);
    // A missing account setting, a missing entry or a value that isn't the number 1 all mean no
    // dot.
    return flag && flag->isNumber() && *flag == Value(1);
}

}  // namespace

ZBScoreQueryViewController::~ZBScoreQueryViewController() {
    // The notification blocks are registered under this object as observer, so this one call ends
    // them all.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::weak_ptr<ZBScoreQueryViewController> ZBScoreQueryViewController::weakSelf() {
    return std::static_pointer_cast<ZBScoreQueryViewController>(shared_from_this());
}

void ZBScoreQueryViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("成绩查询");
    rightBarButton()->setImage(UIImage::imageNamed("nav_button_help_default"), UIControlStateNormal);
    rightBarButton()->setImage(UIImage::imageNamed("nav_button_help_pressed"), UIControlStateHighlighted);
    navigationBar()->addSubview(rightBarButton());
    contentView()->addSubview(tableView());
    // The stored exams changed while the page is open (a refresh stored them, or the account's file was
    // taken after it was judged, the page having read the empty stand-in meanwhile): it reads them again.
    auto weak = weakSelf();
    for (const char* stored :
         {ZBScoreRankService::examsStoredNotification, ZBAccountDatabaseReadyNotification.c_str()})
        NSNotificationCenter::defaultCenter().addObserver(this, stored, [weak](const NSNotification&) {
            if (auto self = weak.lock()) self->getLocalData();
        });
    // Started after the observers are registered, so a notice that exams were stored can't be
    // missed by this page's own refresh.
    getRemoteData();
}

void ZBScoreQueryViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    // Clears the flag set by pushScreen; left set, it would block further pushes after the user
    // comes back.
    isPushing_ = false;
    AnalyticsClient::sharedInstance().beginLogPageView("page_scoreQuery");
    getLocalData();
}

void ZBScoreQueryViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    isPushing_ = false;
    AnalyticsClient::sharedInstance().endLogPageView("page_scoreQuery");
}

void ZBScoreQueryViewController::rightBarButtonPressed() {
    AnalyticsClient::sharedInstance().event("click_query_score_faq");
    pushScreen(std::make_shared<ZBScorePublishFlowViewController>());
}

std::shared_ptr<ZBSubjectScoreModel> ZBScoreQueryViewController::totalRowOfExam(const ZBExamModel& exam) {
    // A fresh row carries the exam's own totals in the shape of a subject, so the table can show
    // the total through the same cell as the subjects.
    auto total = std::make_shared<ZBSubjectScoreModel>();
    total->setSubject(std::string("总分"));
    total->setRealScore(exam.realScore());
    total->setClassAvg(exam.classAvg());
    total->setGradeAvg(exam.gradeAvg());
    total->setGradeRankPersent(exam.gradeRankPersent());
    total->setScoreMedal(exam.scoreMedal());
    total->setClassRankChange(exam.classRankChange());
    total->setCompareClassAvg(exam.compareClassAvg());
    total->setCompareGradeAvg(exam.compareGradeAvg());
    return total;
}

std::vector<std::shared_ptr<ZBExamModel>> ZBScoreQueryViewController::displayExams() {
    auto exams = ZBScoreRankService::fetchTotalScoreInfos();
    for (const auto& exam : exams) {
        // The detailed record is read separately for its subjects. An exam without such a record,
        // or with no subjects in it, stays in the list with the entries it was fetched with.
        auto copy = ZBScoreRankService::fetchExamAnalyticInfoWithExamId(exam->examId().value_or(""));
        if (!copy || copy->subjectScoreModels().empty()) continue;
        // The total goes first, so it takes the left half of the first score row. An exam with
        // three subjects ends up with four entries: the total, then the subjects in stored order.
        std::vector<std::shared_ptr<ZBSubjectScoreModel>> rows{totalRowOfExam(*copy)};
        rows.insert(rows.end(), copy->subjectScoreModels().begin(), copy->subjectScoreModels().end());
        exam->setSubjectScoreModels(std::move(rows));
    }
    return exams;
}

std::string ZBScoreQueryViewController::headerText(const ZBExamModel& exam) {
    return ZBUtility::getExamTypeString(exam.type()) + " " +
           ZBScoreMarkTitle::dateOfTime(exam.time().value_or("")) + "  ";
}

void ZBScoreQueryViewController::getLocalData() {
    auto weak = weakSelf();
    auto queue = ZBApplicationContext::sharedInstance().interactiveQueuePool()->uniqueQueueWithQueueName(
        "zbdatabase_queue");
    // The reading needs no page state, so the queue holds just a weak reference and the page can
    // go away meanwhile. The page is locked again on the main thread, where dataArray_ is also
    // read by the table.
    queue->async([weak] {
        auto exams = displayExams();
        DispatchQueue::main()->async([weak, exams] {
            auto self = weak.lock();
            if (!self) return;
            self->dataArray_ = exams;
            const bool offline = AuthorizationCenter::defaultCenter().networkState() == 0;
            // Set before the reload, so that an empty list is drawn with the reason that applies
            // now.
            self->tableView()->setBlankType(offline ? kBlankNoNetwork : kBlankNoScore);
            self->tableView()->reloadData();
        });
    });
}

void ZBScoreQueryViewController::getRemoteData() {
    showLoadingView();
    auto weak = weakSelf();
    ZBScoreRankService::getExamInfosAsyncWithSuccess(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoadingView();
            // This read is asynchronous, so the notification below goes out before the table shows
            // the new exams.
            self->getLocalData();
            NSNotificationCenter::defaultCenter().post(ZBScoreQueryFetchedNotification);
        },
        [weak](const ZBNetWorkError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
            if (auto binding = ZBAccountScreens::bindingScreenForFailure(error)) {
                // Observing starts before the binding screen opens, so its finish is noticed and
                // the refresh runs again. A failure that yields no binding screen ends with the
                // toast.
                self->observeBinding();
                self->pushScreen(binding);
            }
        });
}

void ZBScoreQueryViewController::observeBinding() {
    // Observed once, however many refreshes asked for a binding.
    if (observesBinding_) return;
    // Set once and kept for the life of the page; a second registration would start a second
    // refresh for the same notification.
    observesBinding_ = true;
    auto weak = weakSelf();
    NSNotificationCenter::defaultCenter().addObserver(this, ZBBindingFinishedReloadNotification,
                                                      [weak](const NSNotification&) {
                                                          if (auto self = weak.lock()) self->getRemoteData();
                                                      });
}

void ZBScoreQueryViewController::pushScreen(const std::shared_ptr<UIViewController>& screen) {
    if (!screen || isPushing_) return;
    auto navigation = navigationController();
    if (!navigation) return;
    // Set after both early returns, so a call that pushes nothing leaves the flag clear. A quick
    // second tap finds it set and is ignored.
    isPushing_ = true;
    navigation->pushViewController(screen, true);
}

const std::shared_ptr<ZBTableView>& ZBScoreQueryViewController::tableView() {
    // Created on first use rather than in a constructor, because shared_from_this needs the page
    // to be owned already.
    if (!tableView_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        tableView_ = ZBTableView::create(CGRectMake(0, 0, screen.width, screen.height - 64),
                                         UITableViewStyle::Grouped);
        // In the grouped style a table without a header view gets a default gap at the top; a
        // header of almost no height removes it, while a height of zero would count as none.
        tableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, screen.width, 0.001)));
        tableView_->setSeparatorColor(ZBPalette::borderGrey());
        auto self = std::static_pointer_cast<ZBScoreQueryViewController>(shared_from_this());
        tableView_->setDataSource(self);
        tableView_->setDelegate(self);
    }
    return tableView_;
}

const std::shared_ptr<ZBExamModel>& ZBScoreQueryViewController::examOfSection(long section) const {
    // Reverses the order: with three exams, section 0 shows index 2 and section 2 shows index 0.
    // The section must be below dataArray_.size(), or the unsigned subtraction wraps. The returned
    // reference is valid until dataArray_ is replaced.
    return dataArray_[dataArray_.size() - 1 - static_cast<std::size_t>(section)];
}

long ZBScoreQueryViewController::numberOfSectionsInTableView(UITableView&) {
    return static_cast<long>(dataArray_.size());
}

long ZBScoreQueryViewController::numberOfRowsInSection(UITableView&, long section) {
    const std::size_t entries = displayList(*examOfSection(section)).size();
    // One heading row plus the entries in pairs, rounded up. Five entries give 1 + 3 = 4 rows; no
    // entries leave the heading alone.
    return 1 + static_cast<long>((entries + 1) / 2);
}

std::shared_ptr<UITableViewCell> ZBScoreQueryViewController::cellForRowAtIndexPath(
    UITableView& tableView, const NSIndexPath& indexPath) {
    const auto& exam = examOfSection(indexPath.section);
    if (indexPath.row == 0) {
        static const std::string identifier = "ZBScoreQueryListHeaderCell";
        auto cell = std::dynamic_pointer_cast<ZBScoreQueryListHeaderCell>(
            tableView.dequeueReusableCellWithIdentifier(identifier));
        if (!cell) cell = std::make_shared<ZBScoreQueryListHeaderCell>(identifier);
        cell->setupText(headerText(*exam));
        // Set whenever a heading is handed out, because a reused cell may still show the dot of
        // another exam.
        cell->setShowsNotice(hasNotice(exam->examId().value_or("")));
        return cell;
    }
    static const std::string identifier = "ZBScoreQueryListTableViewCell";
    auto cell = std::dynamic_pointer_cast<ZBScoreQueryListTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::make_shared<ZBScoreQueryListTableViewCell>(identifier);
    const auto& entries = displayList(*exam);
    // Row 0 is the heading, so row 1 takes entries 0 and 1, and row 3 takes 4 and 5. With five
    // entries, index 5 is out of range and the right half gets null. This pairing must match the
    // row count in numberOfRowsInSection.
    const std::size_t left = 2 * static_cast<std::size_t>(indexPath.row) - 2;
    cell->configWithSubjects(left < entries.size() ? entries[left] : nullptr,
                             left + 1 < entries.size() ? entries[left + 1] : nullptr);
    return cell;
}

std::shared_ptr<UIView> ZBScoreQueryViewController::viewForFooterInSection(UITableView&, long section) {
    const auto& exam = examOfSection(section);
    // An exam without entries gets no buttons.
    if (displayList(*exam).empty()) return nullptr;
    auto footer = ZBScoreQueryExamCell::create();
    footer->configWithModel(exam);
    auto weak = weakSelf();
    // The exam arrives as the block's argument, from the footer's own model, so a later change of
    // dataArray_ can't switch it. The page is captured weakly, since the footer sits inside the
    // page's table and a strong capture could keep both alive.
    footer->setAnalyzeBlock([weak](const std::shared_ptr<ZBExamModel>& exam) {
        AnalyticsClient::sharedInstance().event("click_query_score_analysisreport");
        if (auto self = weak.lock()) self->pushScreen(ZBScoreScreenLinks::makeAnalyticReport(exam));
    });
    footer->setXBlock([weak](const std::shared_ptr<ZBExamModel>& exam) {
        AnalyticsClient::sharedInstance().event("click_query_score_xarchives");
        if (auto self = weak.lock()) self->pushScreen(std::make_shared<ZBRankOtherViewController>(exam));
    });
    return footer;
}

void ZBScoreQueryViewController::didSelectRowAtIndexPath(UITableView& tableView,
                                                         const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    AnalyticsClient::sharedInstance().event("click_query_score_detail");
    // The row number is not used: the heading and the score rows of a section all open the same
    // exam.
    pushScreen(std::make_shared<ZBScoreQueryDetailViewController>(examOfSection(indexPath.section)));
}
