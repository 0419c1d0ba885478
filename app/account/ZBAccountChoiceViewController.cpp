/*
 * Shows a list of texts with one marked row and reports taps to the subclass. The subclass
 * supplies the texts and the initial mark through setDataSource, and a tap reaches its
 * didChooseRow after a range check. From there it can call markRow to move the mark and popScreen
 * to close the screen. The cells draw the mark from selectedRow_, so that field has to be current
 * before a row is redrawn.
 */
#include "ZBAccountChoiceViewController.h"

#include "ConstraintMaker.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "ZBTableViewCell.h"

// Created on first use, so setup code may call this in any order and gets the same table.
const ZBTableViewPtr& ZBAccountChoiceViewController::tableView() {
    if (!tableView_) {
        tableView_ = ZBTableView::create(CGRectZero, UITableViewStyle::Grouped);
        // The negative top inset pulls the rows up 20 pt, into the blank space a grouped table
        // leaves above its first section.
        tableView_->setContentInset(UIEdgeInsetsMake(-20, 0, 0, 0));
    }
    return tableView_;
}

// Stores the values without reloading the table. A selectedRow outside the list, such as -1, marks
// no row.
void ZBAccountChoiceViewController::setDataSource(std::vector<std::string> rows, long selectedRow) {
    dataSource_ = std::move(rows);
    selectedRow_ = selectedRow;
}

void ZBAccountChoiceViewController::initSubViews() {
    ZBViewController::initSubViews();
    auto self = sharedController();
    tableView()->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView()->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    contentView()->addSubview(tableView());
}

void ZBAccountChoiceViewController::addConstraint() {
    ZBViewController::addConstraint();
    tableView()->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });
}

std::shared_ptr<UITableViewCell> ZBAccountChoiceViewController::cellForRowAtIndexPath(
    UITableView&, const NSIndexPath& indexPath) {
    // A new cell is made on each call, so no mark or text is left over from another row.
    auto cell = std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Default, "cell");
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    if (indexPath.row >= 0 && indexPath.row < static_cast<long>(dataSource_.size())) {
        cell->textLabel()->setText(dataSource_[indexPath.row]);
    }
    auto mark = UIImageView::create(
        UIImage::imageNamed(indexPath.row == selectedRow_ ? "list_select_selected" : "list_select_default"));
    // Gives the accessory view the image's size.
    mark->sizeToFit();
    cell->setAccessoryView(mark);
    return cell;
}

// The caller passes a valid row, since it is reloaded without a range check. Moving from 0 to 2
// redraws rows 0 and 2; choosing the marked row again redraws it once, and a previous value of -1
// is skipped.
void ZBAccountChoiceViewController::markRow(long row) {
    const long previous = selectedRow_;
    selectedRow_ = row;
    std::vector<NSIndexPath> rows;
    const long count = static_cast<long>(dataSource_.size());
    if (previous >= 0 && previous < count && previous != row)
        rows.push_back(NSIndexPath::indexPathForRow(previous, 0));
    rows.push_back(NSIndexPath::indexPathForRow(row, 0));
    tableView()->reloadRowsAtIndexPaths(rows, UITableViewRowAnimation::None);
    tableView()->deselectRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0), true);
}

void ZBAccountChoiceViewController::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(dataSource_.size())) return;
    didChooseRow(indexPath.row);
}

// The weak pointer lets a late answer do nothing once the screen is gone.
void ZBAccountChoiceViewController::popScreen(const std::weak_ptr<UIViewController>& screen) {
    auto self = screen.lock();
    if (!self) return;
    if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
}
