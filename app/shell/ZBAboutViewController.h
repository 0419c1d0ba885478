#pragma once
// ZBAboutViewController: the "关于我们" screen: a tall accent-coloured header with the logo and the
// version, which stretches as the list is pulled down, and one row "给个好评" that opens the app's
// review page in the store (an address of the deployment: ZBEnvManager's appReviewURL, or set here;
// nothing opens while it is empty).
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UITableView.h"
#include "ZBAboutHeaderView.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBAboutViewController : public ZBViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate {
public:
    static constexpr CGFloat kHeaderHeight = 291;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void setupData();
    void setupTableView();
    void setUpNavigation();
    void animateTableView();

    const std::shared_ptr<ZBAboutHeaderView>& headerView();
    const std::shared_ptr<ZBTableView>& tableView();
    std::vector<std::vector<std::shared_ptr<ZBTableItem>>>& tableItems() { return tableItems_; }

    // The deployment settings' review page (ZBEnvManager's appReviewURL).
    static std::string reviewPageURL();

    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(tableItems_.size()); }
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView&) override { animateTableView(); }

private:
    std::shared_ptr<ZBAboutHeaderView> headerView_;
    std::shared_ptr<ZBTableView> tableView_;
    std::vector<std::vector<std::shared_ptr<ZBTableItem>>> tableItems_;
};
