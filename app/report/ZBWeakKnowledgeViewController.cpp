/*
 * Shows a subject's weak knowledge points as a table under a fixed header row. The constructor
 * turns the models into table items with finished texts, so the cells only copy strings and the
 * models are not kept. The header and the table are built on first use, which `viewDidLoad`
 * triggers.
 */
#include "ZBWeakKnowledgeViewController.h"

#include <cmath>
#include <cstdio>

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBKnowledgePointModel.h"
#include "ZBPalette.h"
#include "ZBReportNumbers.h"
#include "ZBTableItem.h"
#include "ZBWeakKnowledgeCell.h"

namespace {

std::shared_ptr<UILabel> headerLabel(const std::string& text) {
    auto label = UILabel::create();
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(ZBPalette::textDark());
    return label;
}

// Removes every ".0" wherever it stands, so it suits only texts with one decimal: "50.0%" becomes
// "50%", but "1.05" would become "15".
std::string removingZeroDecimals(std::string text) {
    for (auto at = text.find(".0"); at != std::string::npos; at = text.find(".0", at)) text.erase(at, 2);
    return text;
}

}  // namespace

ZBWeakKnowledgeViewController::ZBWeakKnowledgeViewController(const ModelList& models) {
    countText_ = "薄弱知识点(" + std::to_string(models.size()) + ")个";
    for (const auto& model : models) {
        if (!model) continue;
        // Set again for each model, so the last one names the screen; the list is expected to hold
        // a single subject. An empty list sets no title here.
        setTitle(model->subject().value_or("") + "薄弱知识点");
        auto item = std::make_shared<ZBTableItem>();
        item->setText(model->name().value_or(""));
        item->setDetailText(probabilityText(model->chance()));
        item->setAdditionTextOne(pointsText(model->score(), model->chance()));
        dataSource_.push_back(item);
    }
}

std::string ZBWeakKnowledgeViewController::probabilityText(const Value& chance) {
    char text[64];
    // A chance is a fraction: 0.355 shows as "35.5%" and 0.12 as "12%".
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(ZBReportNumbers::single(chance) * 100.0f));
    return removingZeroDecimals(text);
}

// Divides the score by the chance and rounds to whole points: 6 at a chance of 0.5 gives "12分",
// and 6 at 0.355 gives "17分". A zero chance is caught before the division and gives "0分".
std::string ZBWeakKnowledgeViewController::pointsText(const Value& score, const Value& chance) {
    const float c = ZBReportNumbers::single(chance);
    const float points = c == 0 ? 0 : ZBReportNumbers::single(score) / c;
    // A chance too small to divide by gives no number either.
    if (!std::isfinite(points)) return "0分";
    char text[64];
    std::snprintf(text, sizeof text, "%.0f分", static_cast<double>(points));
    return text;
}

void ZBWeakKnowledgeViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    headerLeftLabel()->setText(countText_);
    contentView()->addSubview(headerView());
    contentView()->addSubview(tableView());
}

const std::shared_ptr<UIView>& ZBWeakKnowledgeViewController::headerView() {
    if (!headerView_) {
        const CGFloat width = UIScreen::mainScreen().bounds().size.width;
        headerView_ = UIView::create(CGRectMake(0, 0, width, 50));
        headerView_->setBackgroundColor(UIColor::whiteColor());
        auto share = headerLabel("中/高考占比");
        auto chance = headerLabel("考试概率");
        headerView_->addSubview(headerLeftLabel());
        headerView_->addSubview(share);
        headerView_->addSubview(chance);
        // The labels must already be in the header, since these constraints tie them to it and to
        // each other.
        headerLeftLabel()->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(14);
            make.centerY().equalTo(headerView_);
        });
        share->makeConstraints([&](ConstraintMaker& make) {
            make.right().equalTo(-14);
            make.centerY().equalTo(headerView_);
        });
        chance->makeConstraints([&](ConstraintMaker& make) {
            // Uses the same 14-point margin and 25-point gap as the cell, but the titles take
            // their own text width, not the cell's 64 points.
            make.right().equalTo(share, Attribute::Left).offset(-25);
            make.centerY().equalTo(headerView_);
        });
    }
    return headerView_;
}

const std::shared_ptr<UILabel>& ZBWeakKnowledgeViewController::headerLeftLabel() {
    if (!headerLeftLabel_) headerLeftLabel_ = headerLabel(countText_);
    return headerLeftLabel_;
}

const std::shared_ptr<UITableView>& ZBWeakKnowledgeViewController::tableView() {
    if (!tableView_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        // Starts right below the 50-point header, and the height gives up the same 50; the two
        // must change together with the header's height.
        tableView_ = UITableView::create(CGRectMake(0, 50, screen.width, screen.height - 20 - 44 - 50),
                                         UITableViewStyle::Grouped);
        tableView_->setAllowsSelection(false);
        tableView_->setEstimatedRowHeight(44);
        // Rows take their height from the cell's constraints, so long names wrap; the estimate of
        // 44 only serves until a row is measured.
        tableView_->setRowHeight(UITableViewAutomaticDimension);
        // A grouped table treats a zero height as unset and adds its default spacing, so tiny
        // non-zero sizes are used to close the gaps.
        tableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
        tableView_->setTableFooterView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
        tableView_->setSectionHeaderHeight(0.001);
        tableView_->setSectionFooterHeight(0.001);
        tableView_->setSeparatorColor(ZBPalette::separatorGrey());
        tableView_->registerCellClass<ZBWeakKnowledgeCell>(ZBWeakKnowledgeCell::reuseIdentifier);
        auto self = weakSelfOf(this).lock();
        // The controller holds the table, so the table gets only weak references back; strong ones
        // would keep both alive forever.
        tableView_->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
        tableView_->setDelegate(std::weak_ptr<UITableViewDelegate>(self));
    }
    return tableView_;
}

std::shared_ptr<UITableViewCell> ZBWeakKnowledgeViewController::cellForRowAtIndexPath(
    UITableView& tableView, const NSIndexPath& indexPath) {
    // The unchecked cast relies on `tableView()` having registered this cell class under the same
    // identifier.
    auto cell = std::static_pointer_cast<ZBWeakKnowledgeCell>(
        tableView.dequeueReusableCellWithIdentifier(ZBWeakKnowledgeCell::reuseIdentifier, indexPath));
    const auto& item = dataSource_[static_cast<std::size_t>(indexPath.row)];
    cell->leftLabel()->setText(item->text());
    // The middle column takes the probability and the right one the points, matching the order of
    // the header titles.
    cell->centerLabel()->setText(item->detailText());
    cell->rightLabel()->setText(item->additionTextOne());
    cell->setNeedsUpdateConstraints();
    return cell;
}
