/*
 * Lays out a short fixed form in which each table row holds a title and an input view owned by the
 * screen. The subclass passes its rows and the table height to setRows before the base
 * initSubViews runs, and addConstraint then fixes the height. Cells are built on demand and take
 * over the input view of their row, so the inputs outlive the cells that show them.
 */
#include "ZBAccountFormViewController.h"

#include "ConstraintMaker.h"
#include "UIFont.h"
#include "UIScreen.h"
#include "ZBAccountScreenSupport.h"
#include "ZBPalette.h"

const ZBTableViewPtr& ZBAccountFormViewController::tableView() {
    if (!tableView_) {
        tableView_ = ZBTableView::create(CGRectZero, UITableViewStyle::Grouped);
        // The table is given a fixed height for its rows, so it neither scrolls nor selects.
        tableView_->setScrollEnabled(false);
        tableView_->setAllowsSelection(false);
    }
    return tableView_;
}

// Rebuilds dataSource_ in step with rows_: the row count comes from the former and the cell
// contents from the latter. The height must cover the 20 pt header and 50 pt per row, so three
// rows need 20 + 3 * 50 = 170, the default.
void ZBAccountFormViewController::setRows(std::vector<Row> rows, CGFloat tableHeight) {
    rows_ = std::move(rows);
    tableHeight_ = tableHeight;
    dataSource_.clear();
    for (const auto& row : rows_) {
        auto item = std::make_shared<ZBTableItem>();
        item->setText(row.title);
        dataSource_.push_back(item);
    }
}

void ZBAccountFormViewController::adoptField(UITextField& field) {
    field.setDelegate(std::dynamic_pointer_cast<UITextFieldDelegate>(sharedController()));
}

void ZBAccountFormViewController::initSubViews() {
    ZBViewController::initSubViews();
    auto self = sharedController();
    tableView()->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView()->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    contentView()->addSubview(tableView());
}

void ZBAccountFormViewController::addConstraint() {
    ZBViewController::addConstraint();
    tableView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalTo(contentView());
        // The height is read when the constraints are made, so a later setRows does not resize the
        // table by itself.
        make.height().equalTo(tableHeight_);
    });
}

std::shared_ptr<UITableViewCell> ZBAccountFormViewController::cellForRowAtIndexPath(
    UITableView&, const NSIndexPath& indexPath) {
    // A plain cell: the app's cell would restyle the title at every layout.
    auto cell = UITableViewCell::create(UITableViewCellStyle::Default, "");
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    // A row outside the list gets a blank cell.
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(rows_.size())) return cell;
    const Row& row = rows_[indexPath.row];
    cell->textLabel()->setText(row.title);
    cell->textLabel()->setFont(UIFont::systemFontOfSize(15));
    cell->textLabel()->setTextColor(ZBPalette::textGrey());
    if (row.input) {
        // A centred input keeps the size it was made with; the layout would otherwise leave a control
        // without a natural size (the segmented control) at none.
        const CGSize ownSize = row.input->frame().size;
        // After a reload the input may still sit in an earlier cell. The same view is moved over,
        // so whatever the user has entered stays with it.
        row.input->removeFromSuperview();
        cell->contentView()->addSubview(row.input);
        // Remaking discards the constraints that tied the input to its earlier cell.
        row.input->remakeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(cell->contentView()).offset(row.left);
            if (row.centredInput) {
                make.centerY().equalTo(cell->contentView());
                make.width().equalTo(ownSize.width);
                make.height().equalTo(ownSize.height);
            } else {
                // The offset is negative because the inset is measured inwards from the right
                // edge. In a 320 pt wide cell, left 84 and rightInset 10 leave an input 226 pt
                // wide.
                make.right().equalTo(cell->contentView()).offset(-row.rightInset);
                make.top().bottom().equalTo(cell->contentView());
            }
        });
    }
    return cell;
}

// Closes the keyboard for this field only and does not move on to the next one.
bool ZBAccountFormViewController::textFieldShouldReturn(UITextField& textField) {
    textField.resignFirstResponder();
    return true;
}
