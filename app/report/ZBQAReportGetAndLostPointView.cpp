/*
 * Turns the question types of a single-subject report into table items and serves them to an
 * embedded table as its data source and delegate. The item list, dataSource_, is the shared state:
 * it gives the row count, the text of each cell and, through layOutTable, the table's fixed
 * height. A render therefore replaces the list first, then sets the height, then reloads. The
 * table doesn't scroll, so its height has to cover its rows in full.
 */
#include "ZBQAReportGetAndLostPointView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBQAReportGetAndLostPointCell.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBReportNumbers.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"

namespace {

// The item's four text fields carry the columns from left to right; cellForRowAtIndexPath reads
// them back in the same order, so the two must change together.
std::shared_ptr<ZBTableItem> row(std::string type, std::string total, std::string lost, std::string got) {
    auto item = std::make_shared<ZBTableItem>();
    item->setText(std::move(type));
    item->setDetailText(std::move(total));
    item->setAdditionTextOne(std::move(lost));
    item->setAdditionTextTwo(std::move(got));
    return item;
}

std::shared_ptr<ZBTableItem> headerRow() {
    return row(ZBQAReportGetAndLostPointView::headerTitle, "总分", "失分", "得分");
}

}  // namespace

// setUpModel goes first because layOutTable derives the height from the row count. The views wait
// until a shared pointer owns the object, as tableView hands out weak pointers to it.
std::shared_ptr<ZBQAReportGetAndLostPointView> ZBQAReportGetAndLostPointView::create() {
    auto view = std::make_shared<ZBQAReportGetAndLostPointView>();
    view->setUpModel();
    view->setUpViews();
    view->layOutTable();
    return view;
}

ZBQAReportGetAndLostPointView::ZBQAReportGetAndLostPointView() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(10);
}

void ZBQAReportGetAndLostPointView::setUpModel() {
    dataSource_ = {headerRow(), row("合计", placeholder, placeholder, placeholder)};
}

void ZBQAReportGetAndLostPointView::setUpViews() {
    addSubview(tableView());
}

void ZBQAReportGetAndLostPointView::layOutTable() {
    // Header and total alone make 2 rows and 88 points, so the section is 32 + 88 + 17 = 137 high;
    // three types make 5 rows, 220 and 269. Remaking replaces the earlier height instead of adding
    // a conflicting one.
    const CGFloat height = 44 * static_cast<CGFloat>(dataSource_.size());
    tableView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(32);
        make.left().equalTo(14);
        make.right().equalTo(-14);
        make.height().equalTo(height);
        make.bottom().equalTo(-17);
    });
    setNeedsLayout();
}

const std::shared_ptr<ZBTableView>& ZBQAReportGetAndLostPointView::tableView() {
    if (!tableView_) {
        const CGFloat width = UIScreen::mainScreen().bounds().size.width - 46;
        tableView_ = ZBTableView::create(CGRectMake(0, 0, width, 88), UITableViewStyle::Grouped);
        tableView_->setBackgroundColor(UIColor::whiteColor());
        // A tiny height instead of 0, because UIKit's grouped style takes 0 as a request for its
        // default spacing, which would push the rows past the fixed height.
        tableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, width, 0.001)));
        tableView_->setSectionHeaderHeight(0.001);
        tableView_->setSectionFooterHeight(0.001);
        tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        tableView_->setScrollEnabled(false);
        tableView_->setUserInteractionEnabled(false);
        tableView_->registerCellClass<ZBQAReportGetAndLostPointCell>(
            ZBQAReportGetAndLostPointCell::reuseIdentifier);
        auto self = std::static_pointer_cast<ZBQAReportGetAndLostPointView>(shared());
        // Held weakly: the view owns the table, so a strong pointer back would keep both alive for
        // good.
        tableView_->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
        tableView_->setDelegate(std::weak_ptr<UITableViewDelegate>(self));
    }
    return tableView_;
}

void ZBQAReportGetAndLostPointView::renderViewWithViewModel(const ZBQASingleReportViewModel& viewModel) {
    const auto& types = viewModel.questionGetAndLostPointDic();
    if (types.empty()) {
        // Another subject's rows must not stay under this report: back to the placeholders.
        setUpModel();
    } else {
        dataSource_ = {headerRow()};
        for (const auto& [type, points] : types)
            dataSource_.push_back(
                row(ZBReportNumbers::cutName(type, 7, 6), points.total, points.lost, points.get));
        // A report without sums still gets its total row, filled from a default ZBQAPointTexts.
        const ZBQAPointTexts sums = viewModel.allQuestionQuestionAndLostPointDic().value_or(ZBQAPointTexts{});
        dataSource_.push_back(row("合计", sums.total, sums.lost, sums.get));
    }
    layOutTable();
    tableView()->reloadData();
}

std::shared_ptr<UITableViewCell> ZBQAReportGetAndLostPointView::cellForRowAtIndexPath(
    UITableView& tableView, const NSIndexPath& indexPath) {
    auto cell =
        std::static_pointer_cast<ZBQAReportGetAndLostPointCell>(tableView.dequeueReusableCellWithIdentifier(
            ZBQAReportGetAndLostPointCell::reuseIdentifier, indexPath));
    const auto& item = dataSource_[static_cast<std::size_t>(indexPath.row)];
    const bool header = item->text() == headerTitle;
    const auto color = header ? ZBPalette::textDark() : ZBPalette::textMedium();
    const std::string texts[4] = {item->text(), item->detailText(), item->additionTextOne(),
                                  item->additionTextTwo()};
    cell->setTexts(texts, header ? 15 : 14);
    for (const auto& label :
         {cell->leftLabel(), cell->centerLeftLabel(), cell->centerRightLabel(), cell->rightLabel()})
        label->setTextColor(color);
    // Set both ways on each call, since a reused cell may come from a row with the other state.
    cell->lineView()->setHidden(indexPath.row == 0);
    return cell;
}
