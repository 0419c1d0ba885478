#pragma once
// ZBMineAccountCenterBindingStudentViewController ("考试基础信息"): the school identity of the bound
// student — name, school, roll number, student numbers, exam tickets — rebuilt from the account at every
// appearance; rows marked "未绑定" open the identity-number screens.
//
// Threading: main thread only.
#include "ZBAccountListViewController.h"

class ZBMineAccountCenterBindingStudentViewController : public ZBAccountListViewController {
public:
    void viewDidLoad() override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    CGFloat heightForFooterInSection(UITableView&, long section) override {
        return section == 3 ? 27 : 0.001;
    }
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, long section) override;
    const std::vector<Section>& dataSource() const { return tableItems(); }

protected:
    std::vector<Section> buildSections() override;
    void didSelectItem(const std::shared_ptr<ZBTableItem>& item, const NSIndexPath& indexPath) override;
};
