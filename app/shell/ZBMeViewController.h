#pragma once
// ZBMeViewController: the me tab ("我的"): the accent-coloured header with the avatar and the nickname,
// then two groups of rows that open the student's own screens; the notice-centre row carries the number
// of unread notices (mode "0"). It keeps no data: the rows and the header are rebuilt from the signed-in
// account on every appearance, and the unread count is read from the notice table at every drawing of
// that row (every appearance and every ZBRefreshBadgeNotification).
//
// Threading: main thread only; the unread count blocks briefly on the account database's queue.
#include <memory>
#include <string>
#include <vector>

#include "UITableView.h"
#include "ZBMeHeaderView.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBMeViewController : public ZBViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    ~ZBMeViewController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void setupData();
    // Counts the unread notices once (ZBNoticeService) and redraws the rows with that count.
    void changeBadge();
    void profileEditAction();
    void animationForTableView();

    const std::shared_ptr<ZBTableView>& tableView();
    const std::shared_ptr<ZBMeHeaderView>& meHeaderView();
    const std::shared_ptr<UIView>& tableHeaderBackGroudView();
    std::vector<std::vector<std::shared_ptr<ZBTableItem>>>& tableItems() { return tableItems_; }

    // The badge text of an unread count: the count up to 98, "99+" from 99 on ("" for none).
    static std::string badgeText(long unread);

    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(tableItems_.size()); }
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 56; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView&) override { animationForTableView(); }

private:
    void setUpViews();
    void reloadNotices();
    std::shared_ptr<ZBTableView> tableView_;
    std::shared_ptr<ZBMeHeaderView> meHeaderView_;
    std::shared_ptr<UIView> tableHeaderBackGroudView_;
    std::vector<std::vector<std::shared_ptr<ZBTableItem>>> tableItems_;
    long unreadNoticeCount_ = 0;
};
