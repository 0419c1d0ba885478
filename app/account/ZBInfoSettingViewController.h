#pragma once
// ZBInfoSettingViewController: the account's study information — learning stage and exam year — with
// rows that open the stage chooser and, where the stage allows, the exam-year chooser. Rebuilt at every
// appearance, so a change made in a chooser shows on return.
//
// Threading: main thread only.
#include "ZBAccountListViewController.h"

class ZBInfoSettingViewController : public ZBAccountListViewController {
public:
    void viewDidLoad() override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 56; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 110; }
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, long section) override;

protected:
    std::vector<Section> buildSections() override;
    void didSelectItem(const std::shared_ptr<ZBTableItem>& item, const NSIndexPath& indexPath) override;
};
