/*
 * Feeds the table from dataSource_, a list of semesters that getLocalData rebuilds from the stored
 * rows. The server call hands no questions to the screen: its success block just reads the stored
 * rows again, so the store is the single path by which questions reach the table. Section and row
 * indexes go straight into dataSource_, which is why a refill is followed by reloadData on both of
 * its branches. A cell that has measured its picture reports back through
 * reloadSectionWithIndexPath, which makes the table ask for that row's height anew.
 */
#include "ZBWrongQuestionListViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "MKCustomLabel.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBPalette.h"
#include "ZBToast.h"
#include "ZBWrongQuestionDetailViewController.h"
#include "ZBWrongQuestionMasterListViewController.h"
#include "ZBWrongQuestionService.h"

namespace {

const char* const kPage = "page_wrongQuestionListPage";

CGSize screenSize() {
    return UIScreen::mainScreen().bounds().size;
}

}  // namespace

ZBWrongQuestionListViewController::ZBWrongQuestionListViewController(
    std::shared_ptr<ZBWQSubjectsModel> subjectModel)
    : subjectModel_(std::move(subjectModel)) {
    setTitle(subjectModel_->subjectName().value_or("") + "错题本");
}

// The name is read from the first question alone, so a group must hold questions of one semester.
// Three questions of "高一" give "高一  3道错题"; an unnamed or empty group keeps the two spaces and the
// count.
std::string ZBWrongQuestionListViewController::headerText(const Semester& semester) {
    const std::string name = semester.empty() ? std::string() : semester.front()->semesterName().value_or("");
    return name + "  " + std::to_string(semester.size()) + "道错题";
}

void ZBWrongQuestionListViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default, true);
    setUpSubViews();
    // The stored questions come first because getDataFromeServer looks at dataSource_ to decide on
    // the loading view; in the other order it would cover the screen even when there are rows to
    // show.
    getLocalData();
    getDataFromeServer();
}

void ZBWrongQuestionListViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView(kPage);
    getLocalData();
}

void ZBWrongQuestionListViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView(kPage);
}

void ZBWrongQuestionListViewController::setUpSubViews() {
    auto button = rightBarButton();
    button->setTitle("回收站", UIControlStateNormal);
    button->setTitleColor(ZBPalette::textTitle(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    // On a 375 pt wide screen x is 375 - 14 - 55 = 306, which leaves 14 pt free at the right edge.
    button->setFrame(CGRectMake(screenSize().width - 14 - 55, 0, 55, 44));
    navigationBar()->addSubview(button);
    contentView()->addSubview(tableView());
}

void ZBWrongQuestionListViewController::rightBarButtonPressed() {
    if (auto navigation = navigationController())
        navigation->pushViewController(
            std::make_shared<ZBWrongQuestionMasterListViewController>(subjectModel_), true);
}

// Built on the first call and kept, so callers go through this method and not through tableView_,
// which is null until then.
const std::shared_ptr<ZBTableView>& ZBWrongQuestionListViewController::tableView() {
    if (!tableView_) {
        const CGSize screen = screenSize();
        tableView_ =
            ZBTableView::create(CGRectMake(0, 0, screen.width, screen.height - 64), UITableViewStyle::Plain);
        tableView_->registerCellClass<ZBWrongQuestionListCell>(ZBWrongQuestionListCell::reuseIdentifier);
        auto self = sharedSelfOf(this);
        tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
        tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
        tableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
    }
    return tableView_;
}

void ZBWrongQuestionListViewController::getLocalData() {
    // Cleared before the fetch, so a fetch that yields nothing ends in the empty state and does
    // not leave old rows behind.
    dataSource_.clear();
    if (auto groups = ZBWrongQuestionService::fetchQuestionListWithSubject(
            subjectModel_->subjectName().value_or(""), false)) {
        // A semester that came back without questions has nothing to head its section.
        for (auto& group : *groups)
            if (!group.empty()) dataSource_.push_back(std::move(group));
    }
    if (!dataSource_.empty()) {
        removeEmptyState();
        tableView()->setHidden(false);
        tableView()->reloadData();
        return;
    }
    // The table is reloaded although it is hidden: its section count must drop to 0 together with
    // dataSource_, or it could still ask for rows by index paths that no longer exist there.
    tableView()->setHidden(true);
    tableView()->reloadData();
    showEmptyState();
}

void ZBWrongQuestionListViewController::showEmptyState() {
    // Shown once, however often the list is read while it is empty.
    if (emptyView_) return;
    // A network state of 0 is treated as offline. The choice is made when the placeholder goes up
    // and holds until removeEmptyState takes it down.
    if (AuthorizationCenter::defaultCenter().networkState() == 0) {
        showNodataWithNoWifi();
        emptyView_ = noDataView();
    } else {
        showNodataWith(emptyText);
        // The placeholder is picked up as the last subview of the content view, so this must
        // directly follow showNodataWith, before anything else is added there.
        emptyView_ = contentView()->subviews().back();
    }
}

// Clearing emptyView_ matters as much as removing the view: showEmptyState takes a set pointer to
// mean that the placeholder is already up.
void ZBWrongQuestionListViewController::removeEmptyState() {
    if (emptyView_) emptyView_->removeFromSuperview();
    emptyView_ = nullptr;
}

void ZBWrongQuestionListViewController::getDataFromeServer() {
    // With rows on screen the refresh runs without a loading view. Both outcomes call
    // hideLoadingView regardless, so it has to cope with no loading view being shown.
    if (dataSource_.empty()) {
        tableView()->setHidden(true);
        showLoadingView();
    }
    auto weakSelf = weakSelfOf(this);
    ZBWrongQuestionService::getQuestionListWithSubjectName(
        subjectModel_->subjectName().value_or(""),
        [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            self->getLocalData();
        },
        [weakSelf](const ZBNetWorkError& error) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}

long ZBWrongQuestionListViewController::numberOfSectionsInTableView(UITableView&) {
    return static_cast<long>(dataSource_.size());
}

// A section past the end counts as 0 rows, so dataSource_ is not indexed beyond its size.
long ZBWrongQuestionListViewController::numberOfRowsInSection(UITableView&, long section) {
    return section < static_cast<long>(dataSource_.size()) ? static_cast<long>(dataSource_[section].size())
                                                           : 0;
}

std::shared_ptr<UITableViewCell> ZBWrongQuestionListViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBWrongQuestionListCell>(
        table.dequeueReusableCellWithIdentifier(ZBWrongQuestionListCell::reuseIdentifier));
    if (!cell) return std::make_shared<UITableViewCell>();
    // The delegate is set before the content, so a picture measured while the content is being set
    // already has a receiver. The cell holds it weakly, so the cell does not keep the screen
    // alive.
    cell->setDelegate(std::static_pointer_cast<ZBWrongQuestionListCellDelegate>(sharedSelfOf(this)));
    cell->setContentWithModel(dataSource_[indexPath.section][indexPath.row], indexPath);
    return cell;
}

std::shared_ptr<UIView> ZBWrongQuestionListViewController::viewForHeaderInSection(UITableView&,
                                                                                  long section) {
    auto label = MKCustomLabel::createWithInsets(UIEdgeInsetsMake(0, 14, 0, 0));
    label->setFrame(CGRectMake(0, 0, screenSize().width, 40));
    label->setBackgroundColor(ZBPalette::backgroundGrey());
    setBottomLineWithColor(*label, ZBPalette::borderGrey(), 0.5, 0, 0);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(ZBPalette::textGrey());
    label->setText(headerText(dataSource_[section]));
    return label;
}

// The height comes from the question, not from a cell, so the table can ask before the cell
// exists. A measured picture of 200 pt gives 255; an unmeasured one gives 145.
CGFloat ZBWrongQuestionListViewController::heightForRowAtIndexPath(UITableView&,
                                                                   const NSIndexPath& indexPath) {
    return ZBWrongQuestionListCell::rowHeight(*dataSource_[indexPath.section][indexPath.row]);
}

void ZBWrongQuestionListViewController::didSelectRowAtIndexPath(UITableView& table,
                                                                const NSIndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto& semester = dataSource_[indexPath.section];
    auto pager = std::make_shared<ZBWrongQuestionDetailViewController>(semester[indexPath.row], subjectModel_,
                                                                       semester);
    if (auto navigation = navigationController()) navigation->pushViewController(pager, true);
}

// Reloads one row despite the name, and ignores the flag. The work is posted because a cell may
// report while the table is still inside cellForRowAtIndexPath, where a reload would re-enter the
// table.
void ZBWrongQuestionListViewController::reloadSectionWithIndexPath(const NSIndexPath& indexPath, bool) {
    auto weakSelf = weakSelfOf(this);
    DispatchQueue::main()->async([weakSelf, indexPath] {
        auto self = weakSelf.lock();
        if (!self) return;
        // The list may have been read again while the picture loaded: a row that is gone is skipped.
        auto& table = *self->tableView();
        // The section is tested first, so the row count is asked only for a section the table has.
        // With 2 sections, an index path in section 2 stops here.
        if (indexPath.section >= table.numberOfSections() ||
            indexPath.row >= table.numberOfRowsInSection(indexPath.section))
            return;
        table.reloadRowsAtIndexPaths({indexPath}, UITableViewRowAnimation::None);
    });
}
