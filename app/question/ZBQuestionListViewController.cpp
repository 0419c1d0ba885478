/*
 * Shows a paper's questions from the local store and refreshes them from the service. The table's
 * mutableArray is the shared state: getLocalData refills it from the store, and the row callbacks
 * and the detail pager read it through rows(). Network answers do not deliver questions to the
 * table directly; they trigger another getLocalData for the selected tab. Row heights come from
 * the models, which the cells update once a picture has been measured.
 */
#include "ZBQuestionListViewController.h"

#include "AnalyticsClient.h"
#include "Dispatch.h"
#include "RemoteImageLoader.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBQuestionAnalysisService.h"
#include "ZBQuestionDetailViewController.h"
#include "ZBToast.h"

namespace {
// The values are the segment positions, so they must follow the order of the titles given to
// segControl().
enum Tab : long { AllQuestions = 0, WrongQuestions = 1 };
}  // namespace

ZBQuestionListViewController::ZBQuestionListViewController(std::string subjectName, std::string examId,
                                                           std::string paperId)
    : subjectName_(std::move(subjectName)), examId_(std::move(examId)), paperId_(std::move(paperId)) {
    titleLabel()->setText(subjectName_ + "试题解析");
}

void ZBQuestionListViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setUpSubViews();
    // Stored rows are loaded before the request because getRemoteData looks at the table to decide
    // whether a spinner is needed.
    getLocalData(AllQuestions);
    getRemoteData();
}

void ZBQuestionListViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView("page_questionAnalyticListPage");
}

void ZBQuestionListViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView("page_questionAnalyticListPage");
    // Allows row taps again once this screen has been left, for instance after the detail pager
    // has covered it.
    isPushing_ = false;
}

void ZBQuestionListViewController::setUpSubViews() {
    contentView()->addSubview(tableView());
    contentView()->addSubview(headerView());
}

const std::shared_ptr<ZBTableView>& ZBQuestionListViewController::tableView() {
    if (!tableView_) {
        const CGRect screen = UIScreen::mainScreen().bounds();
        tableView_ = ZBTableView::create(CGRectMake(0, 0, screen.size.width, screen.size.height - 20 - 44),
                                         UITableViewStyle::Plain);
        auto self = sharedSelfOf(this);
        tableView_->setDataSource(self);
        tableView_->setDelegate(self);
        tableView_->setBlankType(0);
        tableView_->registerCellClass<ZBQuestionListViewCell>(cellIdentifier);
        tableView_->setSeparatorColor(ZBPalette::borderGrey());
    }
    return tableView_;
}

const std::shared_ptr<ZBQuestionListHeaderView>& ZBQuestionListViewController::headerView() {
    if (!headerView_) {
        headerView_ = ZBQuestionListHeaderView::create();
        headerView_->setBackgroundColor(ZBPalette::backgroundGrey());
        // Stays hidden until showHeader has statistics to fill it with.
        headerView_->setHidden(true);
    }
    return headerView_;
}

const std::shared_ptr<UISegmentedControl>& ZBQuestionListViewController::segControl() {
    if (!segControl_) {
        segControl_ = UISegmentedControl::create({"全卷试题", "仅看错题"});
        segControl_->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 45));
        segControl_->setSelectedSegmentIndex(AllQuestions);
        segControl_->setSegmentEdgeInset(UIEdgeInsetsMake(0, 0, 0, 0));
        segControl_->setUserDraggable(false);
        segControl_->setBackgroundColor(ZBPalette::backgroundLight());
        segControl_->setTitleTextAttributes(UIFont::systemFontOfSize(16), ZBPalette::brandRed(),
                                            UIControlStateSelected);
        segControl_->setTitleTextAttributes(UIFont::systemFontOfSize(16), ZBPalette::textGrey(),
                                            UIControlStateNormal);
        segControl_->setSelectionStyle(UISegmentedControlSelectionStyle::FullWidthStripe);
        segControl_->setSelectionIndicatorColor(ZBPalette::brandRed());
        segControl_->setSelectionIndicatorHeight(1.5);
        segControl_->setBorder(UISegmentedControlBorderTypeTop | UISegmentedControlBorderTypeBottom, 0.5,
                               ZBPalette::borderGrey());
        // The control is owned by this controller and keeps the block, so a strong capture would
        // form a cycle and neither would be released.
        auto weak = weakSelfOf(this);
        segControl_->setIndexChangeBlock([weak](long index) {
            if (auto self = weak.lock()) self->tabChanged(index);
        });
    }
    return segControl_;
}

// Unpacks the table's untyped rows into questions. The pointer form of any_cast yields null on
// another type instead of throwing, so such an element is skipped. Positions match the table's
// rows as long as mutableArray holds only questions. The result is a separate vector, but it
// shares the question objects.
std::vector<std::shared_ptr<ZBQAQuestionModel>> ZBQuestionListViewController::rows() {
    std::vector<std::shared_ptr<ZBQAQuestionModel>> result;
    for (const auto& row : tableView()->mutableArray())
        if (auto question = std::any_cast<std::shared_ptr<ZBQAQuestionModel>>(&row))
            result.push_back(*question);
    return result;
}

// Reads both lists whichever tab is shown, because both tab titles carry a count. With 20
// questions of which 3 are wrong, the titles end in (20) and (3). A null list counts as 0 and
// leaves the table empty.
void ZBQuestionListViewController::getLocalData(long tabIndex) {
    auto all = ZBQuestionAnalysisService::fetchQuestionListFromDBWithSubjectName(subjectName_, examId_, true);
    auto wrong =
        ZBQuestionAnalysisService::fetchQuestionListFromDBWithSubjectName(subjectName_, examId_, false);
    // Any index other than AllQuestions selects the wrong questions.
    const auto& chosen = tabIndex != AllQuestions ? wrong : all;
    std::vector<std::any> rows;
    if (chosen)
        for (const auto& question : *chosen) rows.emplace_back(question);
    tableView()->setMutableArray(std::move(rows));
    segControl()->setTitles({"全卷试题(" + std::to_string(all ? all->size() : 0) + ")",
                             "仅看错题(" + std::to_string(wrong ? wrong->size() : 0) + ")"});
    tableView()->reloadData();
    segControl()->setSelectedSegmentIndex(tabIndex);
}

void ZBQuestionListViewController::getRemoteData() {
    // Only the question list request below takes the spinner away, on success and on failure; the
    // statistics answer leaves it alone.
    if (tableView()->mutableArray().empty()) showLoadingView();
    auto weak = weakSelfOf(this);
    // The two requests run independently and may finish in either order. Each answer rereads the
    // store and the tab selected at that moment, so a tab switch made while waiting is kept. The
    // callbacks hold the controller weakly and do not prolong its life.
    ZBQuestionAnalysisService::getQuestionStatWithPaperId(
        paperId_,
        [weak](const Value& summary) {
            auto self = weak.lock();
            if (!self) return;
            self->showHeader(summary);
            self->getLocalData(self->segControl()->selectedSegmentIndex());
        },
        [](const ZBNetWorkError& error) { ZBToast::showInfo(error.localizedDescription()); });
    ZBQuestionAnalysisService::getQuestionListWithSubject(
        subjectName_, examId_,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoadingView();
            self->getLocalData(self->segControl()->selectedSegmentIndex());
        },
        [weak](const ZBNetWorkError& error) {
            // Only the spinner needs the controller; the toast appears even if the screen is
            // already gone.
            if (auto self = weak.lock()) self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}

// Fills the header and sizes it in two passes. It is attached first so that it has the table's
// width, then laid out and measured at that width, and finally attached again with the new height.
void ZBQuestionListViewController::showHeader(const Value& summary) {
    auto header = headerView();
    header->setHidden(false);
    header->setupContent(summary);
    tableView()->setTableHeaderView(header);
    header->setNeedsLayout();
    header->layoutIfNeeded();
    const CGRect frame = header->frame();
    // The width is held at priority 1000 (required), while the height at priority 50 gives way to
    // the content, so the zero passed as height is only a starting value.
    const CGSize fitted = header->systemLayoutSizeFittingSize(CGSizeMake(frame.size.width, 0), 1000, 50);
    header->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, fitted.height));
    // A table view takes its header's height when the header is assigned; changing the frame alone
    // would not move the rows below it.
    tableView()->setTableHeaderView(header);
}

void ZBQuestionListViewController::tabChanged(long index) {
    // Every download of the shared loader stops, not only this list's.
    RemoteImageLoader::sharedLoader().cancelAll();
    // Runs after the cancellation, so that the downloads started for the new rows are not stopped
    // with the old ones.
    getLocalData(index);
    AnalyticsClient::sharedInstance().event(index == AllQuestions ? "click_analysis_questions_tab_all"
                                                                  : "click_analysis_questions_tab_wrong");
}

void ZBQuestionListViewController::reloadSectionWithIndexPath(const NSIndexPath& indexPath,
                                                              const std::string&) {
    // The reload is put on the main queue instead of running inside the cell's image callback, so
    // the table is not changed while it may still be configuring that cell. The model already
    // holds the measured height by then, and heightForRowAtIndexPath returns it.
    auto weak = weakSelfOf(this);
    DispatchQueue::main()->async([weak, indexPath] {
        auto self = weak.lock();
        // The rows may have been read again meanwhile; a row that is gone is not reloaded.
        if (!self || indexPath.row >= static_cast<long>(self->tableView()->mutableArray().size())) return;
        self->tableView()->reloadRowsAtIndexPaths({indexPath}, UITableViewRowAnimation::None);
    });
}

long ZBQuestionListViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(tableView()->mutableArray().size());
}

std::shared_ptr<UITableViewCell> ZBQuestionListViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBQuestionListViewCell>(
        table.dequeueReusableCellWithIdentifier(cellIdentifier, indexPath));
    auto questions = rows();
    // An index beyond the current rows gets the dequeued cell without new content instead of
    // reading past the vector.
    if (!cell || indexPath.row >= static_cast<long>(questions.size())) return cell;
    // Set before the content, because filling the cell starts the image load whose callback
    // reports a new height through this delegate.
    cell->setDelegate(std::weak_ptr<ZBQuestionListViewCellDelegate>(weakSelfOf(this)));
    cell->setContentWithQuestionModel(questions[static_cast<std::size_t>(indexPath.row)], indexPath);
    return cell;
}

// Uses the measured height kept in the model, for example 155 for a 100-point picture, and 145
// while none is known.
CGFloat ZBQuestionListViewController::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    auto questions = rows();
    if (indexPath.row >= static_cast<long>(questions.size()))
        return ZBQuestionListViewCell::kDefaultRowHeight;
    const double height = questions[static_cast<std::size_t>(indexPath.row)]->cellHeight();
    return height > 0 ? height : ZBQuestionListViewCell::kDefaultRowHeight;
}

// Returns the same control each time, so the selected tab survives a reload. In a plain table the
// section header stays at the top while the rows scroll.
std::shared_ptr<UIView> ZBQuestionListViewController::viewForHeaderInSection(UITableView&, long) {
    return segControl();
}

void ZBQuestionListViewController::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // A second tap during the push animation would otherwise open a second pager; the flag is
    // cleared in viewWillDisappear.
    if (isPushing_) return;
    auto questions = rows();
    if (indexPath.row >= static_cast<long>(questions.size())) return;
    isPushing_ = true;
    AnalyticsClient::sharedInstance().event("click_analysis_questions_question_detail");
    // The pager gets the vector the tapped question was taken from, so the question is part of the
    // list. Later refills replace the table's array and not this vector.
    auto pager =
        ZBQuestionDetailViewController::create(questions[static_cast<std::size_t>(indexPath.row)], questions);
    if (auto navigation = navigationController()) navigation->pushViewController(pager, true);
}
