/*
 * Runs the notice list between the store and the screen. viewDidLoad builds the table and the
 * clear button, then loadData shows what is stored and starts the history pull on a background
 * queue, whose end returns to the main queue in pullFinished. dataSource_ is the one list behind
 * row counts, heights and cells: showStoredNotices replaces it, loadMoreNotices appends to it and
 * clearConfirmed empties it. Marking read and clearing go through ZBNoticeService, and refusals_
 * is handed what the store refused.
 */
#include "ZBNoticeCenterViewController.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

#include "ConstraintMaker.h"
#include "Dispatch.h"
#include "NSDate+Quillon.h"
#include "NSNotificationCenter.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIWindow.h"
#include "ZBAlertView.h"
#include "ZBIMService.h"
#include "ZBMainTabBar.h"
#include "ZBNotice.h"
#include "ZBNoticeCenterTableViewCell.h"
#include "ZBNoticeService.h"
#include "ZBPalette.h"
#include "ZBShellNotifications.h"
#include "ZBToast.h"
#include "ZBWebViewController.h"

namespace {

// The row's time: the stored seconds read whole (64-bit); none shown for a missing or non-numeric time.
std::string timeText(const std::optional<std::string>& timestamp) {
    if (!timestamp || timestamp->empty()) return {};
    // strtoll does not reset errno on success, so a value left by an earlier call would pass for
    // an overflow.
    errno = 0;
    char* end = nullptr;
    const long long seconds = std::strtoll(timestamp->c_str(), &end, 10);
    // "1700000000" is read to its end and passes. "abc" has no digits, "12.5" stops at the point
    // and a number too large for the type sets ERANGE, so these show no time.
    if (end == timestamp->c_str() || *end != '\0' || errno == ERANGE) return {};
    return smartPassedTimeAndDetailTime(static_cast<NSTimeInterval>(seconds));
}

}  // namespace

void ZBNoticeCenterViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("通知中心");
    auto table = tableView();
    contentView()->addSubview(table);
    table->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });
    navigationBar()->addSubview(clearButton());
    clearButton()->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(navigationBar());
        make.right().equalTo(navigationBar()).offset(-10);
    });
    loadData();
    table->reloadData();
}

void ZBNoticeCenterViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    refusals_.endVisit();
}

const std::shared_ptr<ZBTableView>& ZBNoticeCenterViewController::tableView() {
    if (!tableView_) {
        tableView_ = ZBTableView::create();
        tableView_->setDataSource(sharedSelfOf(this));
        tableView_->setDelegate(sharedSelfOf(this));
    }
    return tableView_;
}

const std::shared_ptr<UIButton>& ZBNoticeCenterViewController::clearButton() {
    if (!clearButton_) {
        clearButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        clearButton_->setTitle("清空", UIControlStateNormal);
        clearButton_->setTitleColor(ZBPalette::brandRed(), UIControlStateNormal);
        clearButton_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        // Stays disabled until pullFinished finds notices, so a clearing cannot be asked for while
        // the first pull is running.
        clearButton_->setEnabled(false);
        auto weakSelf = weakSelfOf(this);
        clearButton_->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->clearNotification();
            },
            UIControlEventTouchUpInside);
    }
    return clearButton_;
}

void ZBNoticeCenterViewController::loadData() {
    showLoadingView();
    // Shown before the pull starts, so stored notices are listed however long the message box
    // takes.
    showStoredNotices();
    // The pull waits on the message box (up to minutes): off the main thread, back on it when done.
    auto weakSelf = weakSelfOf(this);
    // Serves as both the success and the failure block, so the loading view is taken down either
    // way. It holds the controller weakly: a pull that outlives the screen does nothing at its
    // end.
    auto finished = [weakSelf] {
        DispatchQueue::main()->async([weakSelf] {
            if (auto self = weakSelf.lock()) self->pullFinished();
        });
    };
    DispatchQueue::global()->async(
        [finished] { ZBIMService::pullHistoryMessageWithSuccessBlock(finished, finished); });
}

void ZBNoticeCenterViewController::showStoredNotices() {
    // Reads back at least as many rows as are listed, so a refresh after paging does not shorten
    // the list: with 80 listed it asks for 80, with 5 it asks for 40.
    const long wanted = std::max(pageSize, static_cast<long>(dataSource_.size()));
    dataSource_ = ZBNoticeService::noticeCenterNotices(0, wanted);
    // A full read only hints at more. With exactly 40 stored this is true, and the next page comes
    // back empty and sets it to false.
    mayHaveMore_ = static_cast<long>(dataSource_.size()) == wanted;
    tableView()->reloadData();
}

void ZBNoticeCenterViewController::loadMoreNotices() {
    if (!mayHaveMore_) return;
    auto page = ZBNoticeService::noticeCenterNotices(static_cast<long>(dataSource_.size()), pageSize);
    // Judged on the page as read, before repeated rows are dropped, since a full page with repeats
    // can still have rows after it.
    mayHaveMore_ = static_cast<long>(page.size()) == pageSize;
    // Notices stored meanwhile push older rows down a place: one already listed is not listed twice.
    std::set<long long> listed;
    // With 40 listed and 3 notices stored since, the page at offset 40 starts with the last 3
    // listed rows; they are skipped and 37 are added. The 3 new ones appear at the next
    // showStoredNotices.
    for (const auto& notice : dataSource_) listed.insert(notice->Id());
    bool added = false;
    for (auto& notice : page)
        if (listed.insert(notice->Id()).second) {
            dataSource_.push_back(std::move(notice));
            added = true;
        }
    if (added) tableView()->reloadData();
}

void ZBNoticeCenterViewController::willDisplayCell(UITableView&, const std::shared_ptr<UITableViewCell>&,
                                                   const NSIndexPath& indexPath) {
    // Only the last listed row gets past this: with 40 rows, row 39. morePosted_ keeps a row
    // displayed repeatedly from queueing a second read.
    if (!mayHaveMore_ || morePosted_ || indexPath.row + 1 < static_cast<long>(dataSource_.size())) return;
    // After the layout that shows the row: the reload would rebuild the cells it is placing.
    morePosted_ = true;
    auto weakSelf = weakSelfOf(this);
    DispatchQueue::main()->async([weakSelf] {
        if (auto self = weakSelf.lock()) {
            // Reset before the read, so that the new last row can ask for the following page.
            self->morePosted_ = false;
            self->loadMoreNotices();
        }
    });
}

// Reached after a failed pull too, so it judges by what the store holds and not by the pull's
// result.
void ZBNoticeCenterViewController::pullFinished() {
    hideLoadingView();
    showStoredNotices();
    if (dataSource_.empty()) {
        ZBToast::showInfo(noHistoryToast);
        clearButton()->setEnabled(false);
    } else {
        clearButton()->setEnabled(true);
    }
}

long ZBNoticeCenterViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> ZBNoticeCenterViewController::cellForRowAtIndexPath(
    UITableView& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBNoticeCenterTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(ZBNoticeCenterTableViewCell::reuseIdentifier));
    if (!cell) cell = ZBNoticeCenterTableViewCell::create();
    const auto& notice = dataSource_.at(indexPath.row);
    // A dequeued cell still carries its former row's values, so all three are set every time, with
    // empty text for a missing title.
    cell->setContent(notice->title().value_or(""));
    cell->setTime(timeText(notice->timestamp()));
    cell->setIsRead(notice->isRead());
    return cell;
}

// Measures the same text that cellForRowAtIndexPath shows, including the empty text for a missing
// title; the two have to stay alike for the row to fit.
CGFloat ZBNoticeCenterViewController::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    return ZBNoticeCenterTableViewCell::cellHeightWithContent(
        dataSource_.at(indexPath.row)->title().value_or(""));
}

void ZBNoticeCenterViewController::didSelectRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= static_cast<long>(dataSource_.size())) return;
    auto notice = dataSource_[indexPath.row];
    // Taken before markRead, which is given the notice itself and may change its flag; the badge
    // step below needs the state from before the tap.
    const bool wasRead = notice->isRead();
    refusals_.tell(ZBNoticeService::markRead(*notice));
    tableView.reloadRowsAtIndexPaths({indexPath}, UITableViewRowAnimation::Automatic);
    auto web = ZBWebViewController::create(notice->url().value_or(""));
    web->setNavTitle(noticeDetailTitle);
    NSNotificationCenter::defaultCenter().post(ZBRefreshBadgeNotification, sharedSelfOf(this));
    auto& application = UIApplication::sharedApplication();
    // Opening an unread notice takes a badge of 3 to 2. A badge of 0 is left alone and never goes
    // negative, and opening a read notice changes nothing.
    if (!wasRead && application.applicationIconBadgeNumber() >= 1)
        application.setApplicationIconBadgeNumber(application.applicationIconBadgeNumber() - 1);
    if (auto navigation = navigationController()) navigation->pushViewController(web, true);
}

void ZBNoticeCenterViewController::clearNotification() {
    auto alert = ZBAlertView::create(2);
    alert->contentLabel()->setText(clearConfirmation);
    auto weakSelf = weakSelfOf(this);
    // Nothing is cleared until the user confirms; the weak reference keeps the alert from holding
    // the controller alive.
    alert->setHideWithConfirmBlock([weakSelf] {
        if (auto self = weakSelf.lock()) self->clearConfirmed();
    });
    alert->show();
}

void ZBNoticeCenterViewController::clearConfirmed() {
    // A result that tests true is a refusal, and it returns before any badge is touched. The clear
    // button stays enabled, so the user can try again.
    if (auto refused = ZBNoticeService::clearAll()) {
        // Nothing was cleared: the list, its dots and the badges go on showing what is stored.
        refusals_.tell(refused);
        showStoredNotices();
        return;
    }
    // The list is emptied only once the store has accepted the clearing, and the reload follows at
    // once so the table does not ask for rows that are gone.
    dataSource_.clear();
    tableView()->reloadData();
    NSNotificationCenter::defaultCenter().post(ZBRefreshBadgeNotification, sharedSelfOf(this));
    clearButton()->setEnabled(false);
    if (auto window = UIWindow::keyWindow())
        if (auto tabBar = std::dynamic_pointer_cast<ZBMainTabBar>(window->rootViewController()))
            tabBar->changeBadge();
    UIApplication::sharedApplication().setApplicationIconBadgeNumber(0);
}
