/*
 * Backs a grouped table with a cached array of sections that the subclass builds. Each
 * viewWillAppear runs setupData, which replaces the array through buildSections and then reloads
 * the table, so row counts and taps are answered from the same array until the next rebuild. A tap
 * passes through the bounds check of itemAt to the subclass's didSelectItem, which can hand rows
 * that carry a destination factory on to pushDestination.
 */
#include "ZBAccountListViewController.h"

#include "AnalyticsClient.h"
#include "ConstraintMaker.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "ZBAccountScreenSupport.h"
#include "ZBPalette.h"

// Creates the table on first use, so a subclass may configure it before initSubViews has run;
// later calls return the same object.
const ZBTableViewPtr& ZBAccountListViewController::tableView() {
    if (!tableView_) tableView_ = ZBTableView::create(CGRectZero, UITableViewStyle::Grouped);
    return tableView_;
}

std::shared_ptr<ZBTableItem> ZBAccountListViewController::itemAt(const NSIndexPath& indexPath) const {
    // Both indexes are checked while still signed, before they index a vector. With sections of 2
    // and 1 rows, section 1 row 1 gives nullptr because 1 >= 1.
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(tableItems_.size())) return nullptr;
    const auto& section = tableItems_[indexPath.section];
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(section.size())) return nullptr;
    return section[indexPath.row];
}

long ZBAccountListViewController::numberOfRowsInSection(UITableView&, long section) {
    if (section < 0 || section >= static_cast<long>(tableItems_.size())) return 0;
    return static_cast<long>(tableItems_[section].size());
}

void ZBAccountListViewController::initSubViews() {
    ZBViewController::initSubViews();
    auto self = sharedController();
    tableView()->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView()->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    contentView()->addSubview(tableView());
}

void ZBAccountListViewController::addConstraint() {
    ZBViewController::addConstraint();
    // Pinning to the content view relies on initSubViews having added the table to it first.
    tableView()->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });
}

void ZBAccountListViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    setupData();
}

void ZBAccountListViewController::startRowsBelowBar() {
    // A header view of 0.001 points: a grouped table without one keeps a blank of its own above the rows.
    tableView()->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0, 0.001)));
    tableView()->setContentInset(UIEdgeInsetsMake(15, 0, 0, 0));
}

void ZBAccountListViewController::setupData() {
    // The new rows must be in place before the reload, because the row and section counts are read
    // from tableItems_.
    tableItems_ = buildSections();
    tableView()->reloadData();
}

void ZBAccountListViewController::didSelectRowAtIndexPath(UITableView& tableView,
                                                          const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (auto item = itemAt(indexPath)) didSelectItem(item, indexPath);
}

void ZBAccountListViewController::pushDestination(const std::shared_ptr<ZBTableItem>& item) {
    if (!item || !item->destVC()) return;
    // The event is recorded before the factory runs, so a tap counts even when no screen gets
    // pushed. Rows without a factory have already returned and record nothing.
    if (!item->clickEventName().empty()) AnalyticsClient::sharedInstance().event(item->clickEventName());
    auto destination = item->destVC()();
    if (auto navigation = navigationController(); destination && navigation) {
        navigation->pushViewController(destination, true);
    }
}

std::shared_ptr<ZBTableViewCell> ZBAccountListViewController::makeCell(
    const std::shared_ptr<ZBTableItem>& item, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Value1, reuseIdentifier);
    cell->textLabel()->setFont(UIFont::systemFontOfSize(15));
    cell->textLabel()->setTextColor(ZBPalette::textGrey());
    // A null item still yields a usable cell, with both texts empty.
    cell->textLabel()->setText(item ? item->text() : std::string());
    if (auto detail = cell->detailTextLabel()) {
        detail->setFont(UIFont::systemFontOfSize(16));
        detail->setTextColor(ZBPalette::textGrey());
        detail->setText(item ? item->detailText() : std::string());
    }
    return cell;
}

std::shared_ptr<UIImageView> ZBAccountListViewController::arrowView() {
    auto arrow = UIImageView::create(UIImage::imageNamed("list_icon_more_default"));
    arrow->sizeToFit();
    return arrow;
}

std::shared_ptr<ZBTableItem> ZBAccountListViewController::item(const std::string& text,
                                                               const std::string& detailText,
                                                               ZBTableItem::DestinationFactory destination) {
    auto row = std::make_shared<ZBTableItem>();
    row->setText(text);
    row->setDetailText(detailText);
    // Left at its nullptr default, the factory stays empty and pushDestination returns early for
    // this row.
    row->setDestVC(std::move(destination));
    return row;
}
