#pragma once
// The common form of the account screens that ask for a few texts: a grouped table at the top of the
// content area (a blank 20 pt header, 50 pt rows that cannot be selected), each row its title at the
// left in 15 pt (153,138,135) and its input view filling the row from a given inset, and below it the
// screen's own buttons. The screen is the table's data source and delegate and its fields' delegate;
// the return key closes the keyboard of that field only.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UITableView.h"
#include "UITextField.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBAccountFormViewController : public ZBViewController,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate,
                                    public UITextFieldDelegate {
public:
    const ZBTableViewPtr& tableView();
    const std::vector<std::shared_ptr<ZBTableItem>>& dataSource() const { return dataSource_; }

    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(dataSource_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 20; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 0.001; }
    bool shouldHighlightRowAtIndexPath(UITableView&, const NSIndexPath&) override { return false; }
    bool textFieldShouldReturn(UITextField& textField) override;

protected:
    struct Row {
        std::string title;
        std::shared_ptr<UIView> input;
        CGFloat left = 84;          // from the row's left edge
        CGFloat rightInset = 0;     // from the row's right edge
        bool centredInput = false;  // vertically centred at its own size instead of filling the row
    };
    // Sets the rows (call from initSubViews, before the base's) and the table's height.
    void setRows(std::vector<Row> rows, CGFloat tableHeight);
    // Makes this screen the delegate of the field.
    void adoptField(UITextField& field);
    CGFloat tableHeight() const { return tableHeight_; }

    void initSubViews() override;
    void addConstraint() override;

private:
    ZBTableViewPtr tableView_;
    std::vector<std::shared_ptr<ZBTableItem>> dataSource_;
    std::vector<Row> rows_;
    CGFloat tableHeight_ = 170;
};
