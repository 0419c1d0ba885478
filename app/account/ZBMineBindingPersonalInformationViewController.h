#pragma once
// ZBMineBindingPersonalInformationViewController: the account's three bindings (user name, phone,
// e-mail) with their values, rebuilt at every appearance; a row opens the screen that sets its binding
// while it can still be set. An e-mail is bound on the web site only; a school-assigned account is sent
// to the phone binding first.
//
// Threading: main thread only.
#include "ZBAccountListViewController.h"

class ZBMineBindingPersonalInformationViewController : public ZBAccountListViewController {
public:
    void viewDidLoad() override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 20; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 0.001; }
    const std::vector<std::shared_ptr<ZBTableItem>>& dataSource() const { return tableItems().front(); }

protected:
    std::vector<Section> buildSections() override;
    void didSelectItem(const std::shared_ptr<ZBTableItem>& item, const NSIndexPath& indexPath) override;
    void addConstraint() override;
};
