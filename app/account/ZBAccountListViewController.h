#pragma once
// ZBAccountListViewController: the shared shape of the account's settings-like lists (profile, account
// bindings, study info, bound student): a grouped ZBTableView in the content area, sections of
// ZBTableItem rows rebuilt from the current account each time the screen is about to show, and a tap
// that deselects the row and hands it to the screen.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UITableView.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"
#include "ZBTableViewCell.h"
#include "ZBViewController.h"

class ZBAccountListViewController : public ZBViewController,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate {
public:
    using Section = std::vector<std::shared_ptr<ZBTableItem>>;

    void viewWillAppear(bool animated) override;

    const ZBTableViewPtr& tableView();
    const std::vector<Section>& tableItems() const { return tableItems_; }
    // The item at a position (nullptr outside the rows).
    std::shared_ptr<ZBTableItem> itemAt(const NSIndexPath& indexPath) const;

    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(tableItems_.size()); }
    long numberOfRowsInSection(UITableView&, long section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

protected:
    // Rebuilds the sections from the account.
    virtual std::vector<Section> buildSections() = 0;
    // A tap on a row, after it was deselected.
    virtual void didSelectItem(const std::shared_ptr<ZBTableItem>& item, const NSIndexPath& indexPath) = 0;
    // Pushes the row's destination, when it has one.
    void pushDestination(const std::shared_ptr<ZBTableItem>& item);
    // A value-1 cell with the app's look: title 15 pt, detail 16 pt in (153,138,135).
    std::shared_ptr<ZBTableViewCell> makeCell(const std::shared_ptr<ZBTableItem>& item,
                                              const std::string& reuseIdentifier);
    static std::shared_ptr<UIImageView> arrowView();
    static std::shared_ptr<ZBTableItem> item(const std::string& text, const std::string& detailText,
                                             ZBTableItem::DestinationFactory destination = nullptr);

    void initSubViews() override;
    void addConstraint() override;
    // Reload after rebuilding the rows.
    void setupData();
    // The rows start 15 points below the bar: the grouped table keeps no blank of its own above them.
    void startRowsBelowBar();

private:
    ZBTableViewPtr tableView_;
    std::vector<Section> tableItems_;
};
