/*
 * Shows the practice records as a table with one section per date, under a header of subjects and
 * banner, or a message when there are no records. renderWithViewModel copies the sections and
 * their dates, sizes the header and reloads; the table then asks this object, its data source and
 * delegate, for counts, cells and section headers. Taps travel the other way: from cell or header
 * to this view, and from here to a weakly held delegate. The subviews are created on first use,
 * which needs a view already owned by a shared pointer.
 */
#include "ZBPracticeListView.h"

#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBPracticeListCell.h"
#include "ZBPracticeListViewModel.h"

namespace {
constexpr const char* kCellIdentifier = "ZBPracticeListCell";
}

// The frame is set before the build because the table is created with this view's bounds.
std::shared_ptr<ZBPracticeListView> ZBPracticeListView::create(const CGRect& frame) {
    auto view = std::make_shared<ZBPracticeListView>();
    view->setFrame(frame);
    view->build();
    return view;
}

void ZBPracticeListView::build() {
    addSubview(tableView());
    addSubview(emptyDataLabel());
    tableView()->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
}

const std::shared_ptr<ZBPracticeListHeaderView>& ZBPracticeListView::headerView() {
    if (!headerView_) {
        headerView_ = ZBPracticeListHeaderView::create();
        headerView_->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 0));
        // No ownership cycle: the header keeps its delegate as a weak pointer.
        headerView_->setDelegate(std::static_pointer_cast<ZBPracticeListView>(shared()));
    }
    return headerView_;
}

const std::shared_ptr<UITableView>& ZBPracticeListView::tableView() {
    if (!tableView_) {
        tableView_ = UITableView::create(bounds(), UITableViewStyle::Grouped);
        tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        tableView_->setBackgroundColor(ZBPalette::backgroundGrey());
        tableView_->setAllowsSelection(false);
        // Only an estimate for rows not measured yet; the real height comes from the constraints
        // in ZBPracticeListCell, through the automatic dimension.
        tableView_->setEstimatedRowHeight(155.5);
        tableView_->setRowHeight(UITableViewAutomaticDimension);
        tableView_->setTableHeaderView(headerView());
        // A grouped table in UIKit puts default space at its end when it has no footer view or one
        // of zero height; a tiny footer avoids that.
        tableView_->setTableFooterView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
        tableView_->registerCellClass<ZBPracticeListCell>(kCellIdentifier);
        // Cast to this class first and then to each interface: shared() yields the base view type,
        // from which the table interfaces can't be reached by a static cast.
        auto self = std::static_pointer_cast<ZBPracticeListView>(shared());
        tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
        tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    }
    return tableView_;
}

const std::shared_ptr<UILabel>& ZBPracticeListView::emptyDataLabel() {
    if (!emptyDataLabel_) {
        emptyDataLabel_ = UILabel::create();
        emptyDataLabel_->setAttributedText(std::make_shared<NSAttributedString>(
            "您还没有任何练习记录", NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(17)},
                                                 {NSForegroundColorAttributeName, ZBPalette::textLight()}}));
        emptyDataLabel_->setAlpha(0);
    }
    return emptyDataLabel_;
}

void ZBPracticeListView::renderWithViewModel(const ZBPracticeListViewModel& viewModel) {
    // Both arrays are indexed by section and must be replaced together, before reloadData, since
    // the table reads its rows and dates from them.
    dataSource_ = viewModel.tableviewItemArr();
    dateArr_ = viewModel.dateArr();
    auto header = headerView();
    header->renderWithViewModel(viewModel);
    // Sized first, then laid out: laid out at its old height, the new grid and banner would not fit it.
    const CGSize fit = header->systemLayoutSizeFittingSize(
        CGSizeMake(UIScreen::mainScreen().bounds().size.width, 0), 1000, 50);
    // The fitting call above holds the width at required priority (1000) and the height of 0 at a
    // very low one (50), so the height is whatever the grid and banner need.
    CGRect frame = header->frame();
    frame.size.height = fit.height;
    header->setFrame(frame);
    header->setNeedsLayout();
    header->layoutIfNeeded();
    // Assigned again although it is the same view: a table takes over the header's height when the
    // header is set, so a changed frame alone would leave the rows at their old position.
    tableView()->setTableHeaderView(header);
    tableView()->reloadData();
    if (dataSource_.empty()) {
        emptyDataLabel()->setAlpha(1);
        const double screenHeight = UIScreen::mainScreen().bounds().size.height;
        // Half of the height left under the table header, measured up from the bottom of this
        // view. On a 667-point screen with a 300-point header this gives (667 - 64 - 300) / 2 =
        // 151.5. The label is constrained anew each time because the header height can differ
        // between renders.
        const double offset = (screenHeight - 64 - frame.size.height) / 2;
        auto self = shared();
        emptyDataLabel()->remakeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalTo(self);
            make.centerY().equalTo(self, Attribute::Bottom).offset(-offset);
        });
    } else {
        emptyDataLabel()->setAlpha(0);
    }
}

long ZBPracticeListView::numberOfSectionsInTableView(UITableView&) {
    return static_cast<long>(dataSource_.size());
}

long ZBPracticeListView::numberOfRowsInSection(UITableView&, long section) {
    // A section outside the data counts as empty instead of reading past the array.
    if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return 0;
    return static_cast<long>(dataSource_[static_cast<std::size_t>(section)].size());
}

// Cells are reused, so every value that depends on the row is set again here, including those that
// are off or empty; one left out would show the previous row's state.
std::shared_ptr<UITableViewCell> ZBPracticeListView::cellForRowAtIndexPath(UITableView& table,
                                                                           const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBPracticeListCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    if (!cell) return std::make_shared<UITableViewCell>();
    // Throws if the index path does not match dataSource_, so the array must not change without a
    // reload of the table.
    const auto& item = dataSource_.at(static_cast<std::size_t>(indexPath.section))
                           .at(static_cast<std::size_t>(indexPath.row));
    // Has to stay ahead of the lines below: on a new cell this call creates the labels and buttons
    // they use. The first row of a section gets no strip, as it follows the date header directly.
    cell->setIsShowTopGray(indexPath.row != 0);
    cell->titleLabel()->setText(item->text());
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(4);
    cell->contentLabel()->setAttributedText(std::make_shared<NSAttributedString>(
        item->detailText(), NSAttributes{{NSParagraphStyleAttributeName, style},
                                         {NSForegroundColorAttributeName, ZBPalette::textGrey()},
                                         {NSFontAttributeName, UIFont::systemFontOfSize(12)}}));
    cell->practiceStatusLabel()->setText(item->additionTextOne());
    cell->redButton()->setTitle(item->additionTextTwo(), UIControlStateNormal);
    // The cell hands this path to its actions on a tap, so it must be renewed with each reuse, or
    // a button would act on the row shown before.
    cell->setIndexPath(indexPath);
    // Weak because this view owns the table and the table its cells; actions holding the view
    // strongly would close a cycle.
    std::weak_ptr<ZBPracticeListView> weakSelf = std::static_pointer_cast<ZBPracticeListView>(shared());
    cell->redAction = [weakSelf](const NSIndexPath& path) {
        if (auto self = weakSelf.lock()) self->redButtonAction(path);
    };
    cell->watchAction = [weakSelf](const NSIndexPath& path) {
        if (auto self = weakSelf.lock()) self->watchButtonAction(path);
    };
    // Made transparent, not removed, so the cell's constraints stay the same for both cases; UIKit
    // sends no touches to a view with alpha 0.
    cell->watchButton()->setAlpha(item->isShow() ? 1 : 0);
    cell->subjectImageView()->setImage(UIImage::imageNamed(item->imageName()));
    cell->setNeedsUpdateConstraints();
    return cell;
}

std::shared_ptr<UIView> ZBPracticeListView::viewForHeaderInSection(UITableView&, long section) {
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto view = UIView::create(CGRectMake(0, 0, width, 40));
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(ZBPalette::textDark());
    // With fewer dates than sections, the header is still made but its label has no text.
    if (section >= 0 && static_cast<std::size_t>(section) < dateArr_.size())
        label->setText(dateArr_[static_cast<std::size_t>(section)]);
    view->addSubview(label);
    label->makeConstraints([&](ConstraintMaker& make) { make.center().equalTo(view); });
    return view;
}

std::shared_ptr<UIView> ZBPracticeListView::viewForFooterInSection(UITableView&, long) {
    return UIView::create();
}

// The header's tap, passed on with its index unchanged: the position of the subject in the view
// model last rendered.
void ZBPracticeListView::whiteButtonDidPressWithIndex(long index) {
    if (auto delegate = delegate_.lock()) delegate->whiteButtonDidPressWithIndex(index);
}

void ZBPracticeListView::bannerDidPress() {
    if (auto delegate = delegate_.lock()) delegate->bannerDidPress();
}

// Section and row are those set on the cell in cellForRowAtIndexPath, so the delegate must look
// them up in the same grouped records that were rendered. Nothing happens once the delegate is
// gone.
void ZBPracticeListView::redButtonAction(const NSIndexPath& indexPath) {
    if (auto delegate = delegate_.lock()) delegate->redButtonDidPressWithIndexPath(indexPath);
}

void ZBPracticeListView::watchButtonAction(const NSIndexPath& indexPath) {
    if (auto delegate = delegate_.lock()) delegate->watchButtonDidPressWithIndexPath(indexPath);
}
