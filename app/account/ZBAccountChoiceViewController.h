#pragma once
// ZBAccountChoiceViewController: the shared shape of the account's choice screens (gender, learning
// stage, exam year): one section of 50 pt rows, the marked row showing "list_select_selected" and the
// others "list_select_default", no selection highlight. A tap moves the mark at once and hands the row
// to the screen, which sends the change, closes on success and keeps the mark on failure.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UITableView.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBAccountChoiceViewController : public ZBViewController,
                                      public UITableViewDataSource,
                                      public UITableViewDelegate {
public:
    const ZBTableViewPtr& tableView();
    const std::vector<std::string>& dataSource() const { return dataSource_; }
    long selectedRow() const { return selectedRow_; }

    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(dataSource_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

protected:
    void setDataSource(std::vector<std::string> rows, long selectedRow);
    // Moves the mark to `row`, redrawing the old and the new marked rows.
    void markRow(long row);
    // A tap on row `row` (the mark has not moved yet).
    virtual void didChooseRow(long row) = 0;
    // Pops the screen held weakly (the service callbacks' success).
    static void popScreen(const std::weak_ptr<UIViewController>& screen);

    void initSubViews() override;
    void addConstraint() override;

private:
    ZBTableViewPtr tableView_;
    std::vector<std::string> dataSource_;
    long selectedRow_ = -1;
};
