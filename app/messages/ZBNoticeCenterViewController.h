#pragma once
// ZBNoticeCenterViewController: the notice centre ("通知中心"): the general notices the student has
// received, newest first, each with its unread dot and relative time. Opening one marks it read, lowers
// the app-icon badge when it was unread, posts ZBRefreshBadgeNotification and shows its page in the web
// screen ("通知详情"); "清空" asks, then clears every notice (keeping the version for the next pull) and
// zeroes the badges. A store that refuses the read mark or the clearing (a read-only or full container)
// says so with the storage text, once per visit of the screen (until it disappears, behind a notice's page
// or for good); the notice's page opens all the same (unread again next time), and a refused clearing
// leaves the stored notices listed, with their dots, and the badges as they were.
//
// Its rows come from the notice store (ZBNoticeService). When the view loads it shows the stored notices
// and pulls the notice history once (ZBIMService) off the main thread, with the loading view shown
// meanwhile; when the pull has ended, well or not, it lists the store again. Offline the stored notices
// stay listed; with none, the toast "您还没有历史消息哦". The store is read a page at a time (the newest
// `pageSize` first, the next page when the list's last row comes into view), so a backlog of thousands
// opens as fast as a few.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UIButton.h"
#include "UITableView.h"
#include "ZBStorageRefusalToast.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBNotice;

class ZBNoticeCenterViewController : public ZBViewController,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate {
public:
    static constexpr const char* noticeDetailTitle = "通知详情";
    static constexpr const char* clearConfirmation = "确定要清空所有消息吗？";
    static constexpr const char* noHistoryToast = "您还没有历史消息哦";
    // Rows read from the store at a time: more than a screen holds.
    static constexpr long pageSize = 40;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    // The history pull, then the stored list.
    void loadData();
    // The clear button's action: asks, then clears.
    void clearNotification();

    std::vector<std::shared_ptr<ZBNotice>>& dataSource() { return dataSource_; }
    const std::shared_ptr<ZBTableView>& tableView();
    const std::shared_ptr<UIButton>& clearButton();

    long numberOfSectionsInTableView(UITableView&) override { return 1; }
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void willDisplayCell(UITableView& tableView, const std::shared_ptr<UITableViewCell>& cell,
                         const NSIndexPath& indexPath) override;

private:
    // The newest rows again, as many as are listed (at least a page).
    void showStoredNotices();
    // The next page after the listed rows, when the store may hold more.
    void loadMoreNotices();
    void pullFinished();
    void clearConfirmed();

    std::vector<std::shared_ptr<ZBNotice>> dataSource_;
    bool mayHaveMore_ = false;  // the last read filled its page
    bool morePosted_ = false;   // a read of the next page waits on the main queue
    std::shared_ptr<ZBTableView> tableView_;
    std::shared_ptr<UIButton> clearButton_;
    ZBStorageRefusalToast refusals_;
};
