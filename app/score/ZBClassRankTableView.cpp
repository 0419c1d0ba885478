/*
 * Presents one rank per class under a heading row, acting as data source and delegate of its own
 * table. The screen hands in the exam and the rows; both are read when a cell is filled, so a
 * change shows after a reload.
 */
#include "ZBClassRankTableView.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITableViewCell.h"
#include "ZBPalette.h"

std::shared_ptr<ZBClassRankTableView> ZBClassRankTableView::create(const CGRect& frame,
                                                                   UITableViewStyle style) {
    auto table = std::make_shared<ZBClassRankTableView>(frame, style);
    // Set here and not in the constructor, because the shared pointer passed on does not exist
    // until construction is finished.
    table->setDataSource(table);
    table->setDelegate(table);
    return table;
}

bool ZBClassRankTableView::isOwnClass(const std::string& className, const std::string& currentClassName) {
    return currentClassName.find(className) != std::string::npos;
}

std::string ZBClassRankTableView::classTitle(const std::string& className,
                                             const std::string& currentClassName) {
    return className + "班" + (isOwnClass(className, currentClassName) ? "（我的班级）" : "");
}

std::shared_ptr<UITableViewCell> ZBClassRankTableView::cellForRowAtIndexPath(UITableView& tableView,
                                                                             const NSIndexPath& indexPath) {
    static const std::string identifier = "ZBClassRankTableViewCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    // Font, colour and alignment are set once per new cell; the texts are set on every call, since
    // a reused cell still carries those of another row.
    if (!cell) {
        cell = UITableViewCell::create(UITableViewCellStyle::Value1, identifier);
        for (const auto& label : {cell->textLabel(), cell->detailTextLabel()}) {
            label->setFont(UIFont::systemFontOfSize(16));
            label->setTextColor(ZBPalette::textSoft());
        }
        cell->detailTextLabel()->setTextAlignment(NSTextAlignment::Right);
    }
    if (indexPath.row == 0) {
        cell->textLabel()->setText("班级");
        cell->detailTextLabel()->setText("排名");
        return cell;
    }
    // Row 0 is the heading, so row 1 shows entry 0; numberOfRowsInSection adds the matching one.
    const auto& entry = dataArray_[indexPath.row - 1];
    const std::string current = model_ ? model_->currentClassName().value_or("") : "";
    cell->textLabel()->setText(classTitle(entry->className().value_or(""), current));
    // A class without a rank gets a blank, which also clears a reused cell.
    cell->detailTextLabel()->setText(entry->rank().isNull() ? "" : entry->rank().stringValue());
    return cell;
}

void ZBClassRankTableView::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}
