/*
 * Shows the practice records as a table with a section for each month. Loading the screen adds the
 * table and starts a refresh, whose completion hands the months to showMonths. That fills months_,
 * the one list the section counts, headers, cells and taps all read, so it changes together with a
 * table reload. A tap asks the service for the record's view model and pushes the record screen
 * with it. Both requests answer later and hold the screen weakly, so an answer that arrives after
 * the screen is gone does nothing.
 */
#include "ZBPracticeHistoryViewController.h"

#include <any>

#include "MKCustomLabel.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBPalette.h"
#include "ZBPracticeHistoryCell.h"
#include "ZBPracticeHistoryNavViewController.h"
#include "ZBPracticeHistoryService.h"
#include "ZBToast.h"

void ZBPracticeHistoryViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("练习记录");
    contentView()->addSubview(tableView());
    getRemoteData();
}

// Built at the first call and kept. The height leaves out 64 points of the screen: 667 gives a
// table 603 high.
const std::shared_ptr<ZBTableView>& ZBPracticeHistoryViewController::tableView() {
    if (!tableView_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        tableView_ =
            ZBTableView::create(CGRectMake(0, 0, screen.width, screen.height - 64), UITableViewStyle::Plain);
        // The same 70 as heightForRowAtIndexPath returns; change both together.
        tableView_->setRowHeight(70);
        // A header view of next to no size keeps visible space from opening above the first month.
        tableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
        // The table's own lines are off because cellForRowAtIndexPath draws one under each row,
        // with a margin that depends on the row.
        tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        tableView_->registerCellClass<ZBPracticeHistoryCell>(cellIdentifier);
        auto self = sharedSelfOf(this);
        tableView_->setDataSource(self);
        tableView_->setDelegate(self);
    }
    return tableView_;
}

// The loading view stays up until the completion runs, and is taken down before the months are
// shown.
void ZBPracticeHistoryViewController::getRemoteData() {
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    ZBPracticeHistoryService::refreshWithCompletion([weakSelf](const ZBPracticeHistoryService::Months& months,
                                                               const std::optional<ZBNetWorkError>& refusal) {
        if (auto self = weakSelf.lock()) {
            self->hideLoadingView();
            self->showMonths(months);
            // The records show all the same; the person learns that they are not kept.
            self->refusals_.tell(refusal);
        }
    });
}

// Runs when the screen is left and also when a record screen is pushed over it, so either one ends
// the visit for refusals_.
void ZBPracticeHistoryViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    refusals_.endVisit();
}

// The table gets its own copy of the months, one std::any for each, while sections and rows are
// counted from months_. Both are replaced before reloadData, which makes the table ask for the
// counts again.
void ZBPracticeHistoryViewController::showMonths(std::vector<ZBPracticeHistoryModel::List> months) {
    months_ = std::move(months);
    std::vector<std::any> rows(months_.begin(), months_.end());
    tableView()->setMutableArray(std::move(rows));
    tableView()->reloadData();
}

long ZBPracticeHistoryViewController::numberOfSectionsInTableView(UITableView&) {
    return static_cast<long>(months_.size());
}

// A section outside months_ has no rows, so a stale or negative number reads nothing.
long ZBPracticeHistoryViewController::numberOfRowsInSection(UITableView&, long section) {
    return section >= 0 && static_cast<std::size_t>(section) < months_.size()
               ? static_cast<long>(months_[section].size())
               : 0;
}

// The title comes from the first record, which speaks for its whole section since the records are
// grouped by month. A record without a month gives an empty title. The left inset of 14 lines up
// with the margin of the row lines.
std::shared_ptr<UIView> ZBPracticeHistoryViewController::viewForHeaderInSection(UITableView&, long section) {
    auto header = MKCustomLabel::createWithInsets(UIEdgeInsetsMake(0, 14, 0, 0));
    header->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 40));
    header->setBackgroundColor(ZBPalette::backgroundGrey());
    header->setFont(UIFont::systemFontOfSize(14));
    header->setTextColor(ZBPalette::textGrey());
    // A negative section turns into a huge unsigned number here, so this one comparison rejects it
    // too.
    if (static_cast<std::size_t>(section) < months_.size() && !months_[section].empty())
        header->setText(months_[section].front()->month().value_or(""));
    setBottomLineWithColor(*header, ZBPalette::separatorGrey(), 0.5, 0, 0);
    return header;
}

// Indexes months_ without a range check: the path has to come from counts taken from the same
// months_, which holds as long as each change is followed by a reload.
std::shared_ptr<UITableViewCell> ZBPracticeHistoryViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBPracticeHistoryCell>(
        table.dequeueReusableCellWithIdentifier(cellIdentifier, indexPath));
    // The table must get a cell in any case, so a plain one stands in when the dequeued cell is
    // not of the expected class.
    if (!cell) return UITableViewCell::create(UITableViewCellStyle::Default, cellIdentifier);
    const auto& month = months_[indexPath.section];
    cell->setupWithModel(*month[indexPath.row]);
    cell->setNeedsUpdateConstraints();
    // The last row of a month draws its line across the whole width.
    const double margin = static_cast<std::size_t>(indexPath.row) + 1 == month.size() ? 0 : 14;
    // In a month of 3 rows, row 1 gives 2, not 3, and keeps the margin of 14; row 2 gives 3 and
    // gets 0.
    setBottomLineWithColor(*cell, ZBPalette::separatorGrey(), 0.5, margin, margin);
    return cell;
}

// The row is deselected before the range checks, so the highlight goes even when the path matches
// no record and nothing is opened.
void ZBPracticeHistoryViewController::didSelectRowAtIndexPath(UITableView& table,
                                                              const NSIndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (static_cast<std::size_t>(indexPath.section) >= months_.size()) return;
    const auto& month = months_[indexPath.section];
    if (static_cast<std::size_t>(indexPath.row) >= month.size()) return;
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    ZBPracticeHistoryService::openRecord(
        *month[indexPath.row],
        [weakSelf](std::shared_ptr<ZBPracticeViewModel> viewModel) {
            // The loading view goes down before the push, so it is not still up when the person
            // comes back.
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            auto screen = std::make_shared<ZBPracticeHistoryNavViewController>();
            screen->setViewModel(std::move(viewModel));
            if (auto navigation = self->navigationController()) navigation->pushViewController(screen, true);
        },
        [weakSelf](const ZBNetWorkError& error) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}
