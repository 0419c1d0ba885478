#pragma once
// ZBSettingViewController: the settings screen ("设置"), opened from the me tab. Its rows open the study
// information, the cache screen (with the image cache's size), the feedback screen, the invitation to
// the official QQ group, and the about screen; its exit button signs the user out and brings back the
// login window. The QQ group comes from the service (ZBQQGroupService), else the stored one, else the
// configured one; until the fetch answers, a tap on the invitation uses the stored or configured group.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UITableView.h"
#include "ZBButton.h"
#include "ZBQQGroup.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBFeedbackViewController;

class ZBSettingViewController : public ZBViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getQQGroup();
    void setupData();
    // Opens the QQ join-group address; false when it cannot be made or opened.
    bool joinGroup(const std::string& groupNumber, const std::string& key);
    void logoutActin();
    // The invitation ("用户反馈").
    void showJoinGroupInvitation();

    const std::shared_ptr<ZBTableView>& tableView();
    const std::shared_ptr<UIView>& footerView();
    const std::shared_ptr<ZBButton>& exitButton();
    std::vector<std::vector<std::shared_ptr<ZBTableItem>>>& tableItems() { return tableItems_; }
    const std::shared_ptr<ZBFeedbackViewController>& feedBackVC() const { return feedBackVC_; }
    const std::shared_ptr<ZBQQGroup>& qqGroup() const { return qqGroup_; }

    // Table.
    long numberOfSectionsInTableView(UITableView&) override;
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<ZBTableView> tableView_;
    std::shared_ptr<UIView> footerView_;
    std::shared_ptr<ZBButton> exitButton_;
    std::vector<std::vector<std::shared_ptr<ZBTableItem>>> tableItems_;
    std::shared_ptr<ZBFeedbackViewController> feedBackVC_;
    std::shared_ptr<ZBQQGroup> qqGroup_;
};
