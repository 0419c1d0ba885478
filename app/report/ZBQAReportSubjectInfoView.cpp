/*
 * Turns the view model's subject rows into table items and shows them in a table that does not
 * scroll, with the comment label under it. A render rebuilds the item list, reloads the table and
 * then fits its height to the row count; the cell callback reads the texts back from that list by
 * row index. The label hangs from the table and pins the card's bottom, so both decide the card's
 * height.
 */
#include "ZBQAReportSubjectInfoView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQAReportComment.h"
#include "ZBQAReportSubjectInfoCell.h"
#include "ZBReportNumbers.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"

std::shared_ptr<ZBQAReportSubjectInfoView> ZBQAReportSubjectInfoView::create() {
    auto view = std::make_shared<ZBQAReportSubjectInfoView>();
    // Set-up waits until make_shared has returned, because tableView() calls shared() to hand the
    // table a pointer to this view.
    view->setUpViews();
    return view;
}

ZBQAReportSubjectInfoView::ZBQAReportSubjectInfoView() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(10);
}

void ZBQAReportSubjectInfoView::setUpViews() {
    addSubview(tableView());
    addSubview(conclusionLabel());
    layOutTable();
    conclusionLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(tableView(), Attribute::Bottom).offset(24);
        make.left().equalTo(14);
        make.right().equalTo(-14);
        make.bottom().equalTo(-30);
    });
}

void ZBQAReportSubjectInfoView::layOutTable() {
    // Remade on each render, since a second height beside the old one would conflict. Five rows
    // give 5 * 72 = 360, an empty list 0.
    tableView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(45);
        make.left().right().equalTo(0);
        make.height().equalTo(ZBQAReportSubjectInfoCell::rowHeight * static_cast<double>(dataSource_.size()));
    });
}

bool ZBQAReportSubjectInfoView::isShown(const Value& flag) {
    return ZBReportNumbers::real(flag) != 0;
}

void ZBQAReportSubjectInfoView::renderViewWithViewModel(const ZBQAAllReportViewModel& viewModel) {
    dataSource_.clear();
    const auto& model = viewModel.model();
    const Value none;
    // The order matters: entries 0 to 3 guard the addition texts One to Four below. Without a
    // model all four read as off.
    const bool shown[] = {
        isShown(model ? model->isShowClassAvg() : none), isShown(model ? model->isShowClassRank() : none),
        isShown(model ? model->isShowGradeAvg() : none), isShown(model ? model->isShowGradeRank() : none)};
    for (const auto& row : viewModel.subjectsInfo()) {
        auto item = std::make_shared<ZBTableItem>();
        item->setText(row.subject);
        item->setDetailText(row.score);
        item->setAdditionTextOne(shown[0] ? row.classAvg : "班级平均分 已隐藏");
        item->setAdditionTextTwo(shown[1] ? row.classRank : "班级排名 已隐藏");
        item->setAdditionTextThree(shown[2] ? row.gradeAvg : "年级平均分 已隐藏");
        item->setAdditionTextFour(shown[3] ? row.gradeRank : "年级排名 已隐藏");
        dataSource_.push_back(item);
    }
    tableView()->reloadData();
    // Must follow the filling of dataSource_, whose size sets the height.
    layOutTable();
    ZBQAReportComment::show(*conclusionLabel(), viewModel.subjectScoreInfoJudge());
    setNeedsLayout();
}

const std::shared_ptr<ZBTableView>& ZBQAReportSubjectInfoView::tableView() {
    if (!tableView_) {
        tableView_ = ZBTableView::create(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width - 18, 0),
                                         UITableViewStyle::Grouped);
        tableView_->setBackgroundColor(UIColor::whiteColor());
        // A UIKit grouped table takes a height of 0 as a request for its default spacing, so a
        // tiny value is used here and for the section header and footer.
        tableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0, 0.001)));
        tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        tableView_->setScrollEnabled(false);
        tableView_->setAllowsSelection(false);
        tableView_->setUserInteractionEnabled(false);
        tableView_->setSectionHeaderHeight(0.001);
        tableView_->setSectionFooterHeight(0.001);
        tableView_->registerCellClass<ZBQAReportSubjectInfoCell>(ZBQAReportSubjectInfoCell::reuseIdentifier);
        // The view owns the table, so the table gets weak pointers back; strong ones would form a
        // cycle.
        auto self = std::static_pointer_cast<ZBQAReportSubjectInfoView>(shared());
        tableView_->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
        tableView_->setDelegate(std::weak_ptr<UITableViewDelegate>(self));
    }
    return tableView_;
}

const std::shared_ptr<UILabel>& ZBQAReportSubjectInfoView::conclusionLabel() {
    if (!conclusionLabel_) conclusionLabel_ = ZBQAReportComment::makeLabel();
    return conclusionLabel_;
}

CGFloat ZBQAReportSubjectInfoView::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    // Has to equal the height layOutTable() multiplies by, or rows would be cut off or leave a
    // gap.
    return ZBQAReportSubjectInfoCell::rowHeight;
}

std::shared_ptr<UITableViewCell> ZBQAReportSubjectInfoView::cellForRowAtIndexPath(
    UITableView& tableView, const NSIndexPath& indexPath) {
    // The unchecked cast relies on tableView() having registered this identifier for this cell
    // class.
    auto cell = std::static_pointer_cast<ZBQAReportSubjectInfoCell>(
        tableView.dequeueReusableCellWithIdentifier(ZBQAReportSubjectInfoCell::reuseIdentifier, indexPath));
    const auto& item = dataSource_[static_cast<std::size_t>(indexPath.row)];
    cell->subjectLabel()->setText(item->text());
    cell->scoreLabel()->setText(item->detailText());
    cell->classAvgLabel()->setText(item->additionTextOne());
    cell->classRankLabel()->setText(item->additionTextTwo());
    cell->gradeAvgLabel()->setText(item->additionTextThree());
    cell->gradeRankLabel()->setText(item->additionTextFour());
    return cell;
}
