/*
 * Turns the view model into table rows and hosts the header and progress views as the table's own
 * header and footer. renderWithViewModel() copies the texts into row items, fills both outer
 * views, measures them and reloads, after which the table asks this object for its cells and
 * section header. The rows keep the order of the model's subjects, so a row number is also an
 * index into the model's lists. The table, the button closures and the delegate link hold weak
 * references, so ownership runs only downwards.
 */
#include "ZBImproveImportantView.h"

#include "ConstraintMaker.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel+LineSpace.h"
#include "UILabel.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBImproveImportantCell.h"
#include "ZBImproveImportantHeaderView.h"
#include "ZBImproveImportantViewModel.h"
#include "ZBImproveProgressView.h"
#include "ZBImproveSectionHead.h"
#include "ZBPalette.h"
#include "ZBTableItem.h"

// The shared_ptr must own the view before build() runs, because build() hands weak references to
// this object to the table and the header.
std::shared_ptr<ZBImproveImportantView> ZBImproveImportantView::create(const CGRect& frame) {
    auto view = std::make_shared<ZBImproveImportantView>(frame);
    view->build();
    return view;
}

void ZBImproveImportantView::build() {
    headerView_ = ZBImproveImportantHeaderView::create();
    // The header view is owned here and keeps the block, so a strong capture would be a cycle. The
    // delegate is looked up at each tap, which lets it be set after build() and makes a tap
    // without one do nothing.
    auto weakSelf = weakSelfOf(this);
    headerView_->setRedButtonDidPress([weakSelf] {
        if (auto self = weakSelf.lock())
            if (auto delegate = self->delegate_.lock()) delegate->redButtonDidPress();
    });
    footerView_ = ZBImproveProgressView::create();
    tableView_ = UITableView::create(bounds(), UITableViewStyle::Grouped);
    // Only an estimate used until a row is laid out; the automatic dimension lets the cell's
    // constraints decide the real height.
    tableView_->setEstimatedRowHeight(65);
    tableView_->setRowHeight(UITableViewAutomaticDimension);
    tableView_->setDataSource(std::weak_ptr<UITableViewDataSource>(sharedSelfOf(this)));
    tableView_->setDelegate(std::weak_ptr<UITableViewDelegate>(sharedSelfOf(this)));
    tableView_->setBackgroundColor(ZBPalette::backgroundGrey());
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // Must come before the first reload: dequeuing by index path requires a registered class, and
    // cellForRowAtIndexPath() casts to this one unchecked.
    tableView_->registerCellClass<ZBImproveImportantCell>(ZBImproveImportantCell::reuseIdentifier);
    tableView_->setTableHeaderView(headerView_);
    tableView_->setTableFooterView(footerView_);
    addSubview(tableView_);
}

void ZBImproveImportantView::renderWithViewModel(const ZBImproveImportantViewModel& viewModel) {
    // Rows are rebuilt from nothing, so a second render replaces the earlier ones instead of
    // adding to them.
    dataSource_.clear();
    for (std::size_t i = 0; i < viewModel.knowledgeSubjects().size(); ++i) {
        auto item = std::make_shared<ZBTableItem>();
        // The subject names set the number of rows, and the other lists may be shorter. With three
        // names and two point lists the third row shows a count of 0; a missing score or name text
        // becomes empty.
        const std::size_t count = i < viewModel.knowledges().size() ? viewModel.knowledges()[i].size() : 0;
        item->setText(viewModel.knowledgeSubjects()[i] + "：" + std::to_string(count) + "个");
        item->setAdditionTextOne(i < viewModel.knowledgeScore().size() ? viewModel.knowledgeScore()[i] : "");
        item->setAdditionTextTwo(i < viewModel.knowledgeStr().size() ? viewModel.knowledgeStr()[i] : "");
        dataSource_.push_back(item);
    }
    headerView_->renderWithViewModel(viewModel);
    footerView_->renderWithViewModel(viewModel);
    // Comes after both views have their texts, since their heights depend on them.
    fitTableHeaderAndFooter();
    tableView_->reloadData();
}

// A table takes the height of its header and footer from their frames, not from constraints, so
// both are measured here and given an explicit height.
void ZBImproveImportantView::fitTableHeaderAndFooter() {
    const CGFloat width = bounds().size.width;
    for (const std::shared_ptr<UIView>& view :
         {std::static_pointer_cast<UIView>(headerView_), std::static_pointer_cast<UIView>(footerView_)}) {
        // Sets the final width first and lays out, so that the text wraps at the width it will be
        // shown with.
        view->setFrame(CGRectMake(0, 0, width, view->frame().size.height));
        view->layoutIfNeeded();
        // The width is held at required priority while the target height of 0 has a low one, so
        // the view's constraints win and give the smallest height that fits the content.
        const CGSize fitting = view->systemLayoutSizeFittingSize(CGSizeMake(width, 0), 1000, 50);
        view->setFrame(CGRectMake(0, 0, width, fitting.height));
    }
    // Assigned again although they are the same views: this makes the table take up the new
    // heights and move its rows accordingly.
    tableView_->setTableHeaderView(headerView_);
    tableView_->setTableFooterView(footerView_);
}

std::shared_ptr<UITableViewCell> ZBImproveImportantView::cellForRowAtIndexPath(UITableView& tableView,
                                                                               const NSIndexPath& indexPath) {
    auto cell = std::static_pointer_cast<ZBImproveImportantCell>(
        tableView.dequeueReusableCellWithIdentifier(ZBImproveImportantCell::reuseIdentifier, indexPath));
    // at() throws for a row outside the list instead of reading past its end.
    const auto& item = dataSource_.at(static_cast<std::size_t>(indexPath.row));
    cell->subjectLabel()->setText(item->text());
    cell->scoreLabel()->setText(item->additionTextOne());
    cell->contentLabel()->setText(item->additionTextTwo());
    cell->contentLabel()->setFont(UIFont::systemFontOfSize(12));
    cell->contentLabel()->setTextColor(ZBPalette::textGrey());
    addLineSpace(*cell->contentLabel(), 5);
    // The last row has no separator. With three rows, row 1 gives 2 and keeps its line, while row
    // 2 gives 3 and hides it.
    const bool last = indexPath.row + 1 == static_cast<long>(dataSource_.size());
    if (!last) {
        setBottomLineWithColor(*cell, ZBPalette::borderGrey(), 0.5, 14, 0);
        // A reused cell may have been the last row before, with its line hidden, so the line is
        // shown explicitly.
        bottomLineLayer(*cell)->setHidden(false);
    } else if (auto line = bottomLineLayer(*cell)) {
        // The layer is looked up first because a cell that never had a line has none to hide.
        line->setHidden(true);
    }
    cell->setNeedsUpdateConstraints();
    return cell;
}

std::shared_ptr<UIView> ZBImproveImportantView::viewForHeaderInSection(UITableView&, long) {
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    // Built anew on each call. The height of 50 agrees with heightForHeaderInSection(), so the two
    // have to change together.
    auto head = ZBImproveSectionHead::make("薄弱知识点", width, 50);
    auto help = UIButton::buttonWithType(UIButtonType::Custom);
    help->setTitle("帮助", UIControlStateNormal);
    help->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    help->setTitleColor(ZBPalette::textGrey(), UIControlStateNormal);
    help->setImage(UIImage::imageNamed("raise_icon_help"), UIControlStateNormal);
    help->setImage(UIImage::imageNamed("raise_icon_help"), UIControlStateHighlighted);
    // The title moves right and the icon left, which opens a gap between them; these insets don't
    // count in the size the button reports.
    help->setTitleEdgeInsets(UIEdgeInsetsMake(0, 0, 0, -6));
    help->setImageEdgeInsets(UIEdgeInsetsMake(0, -6, 0, 0));
    auto weakSelf = weakSelfOf(this);
    help->addTarget(
        [weakSelf](UIControl&) {
            if (auto self = weakSelf.lock())
                if (auto delegate = self->delegate_.lock()) delegate->helpButtonDidPress();
        },
        UIControlEventTouchUpInside);
    head->addSubview(help);
    // Only the position is constrained; the button's size comes from its title and icon.
    help->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(head);
        make.right().equalTo(head).offset(-14);
    });
    return head;
}

// Clears the selection first, so the row isn't still highlighted when the user returns from the
// screen the delegate opens.
void ZBImproveImportantView::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (auto delegate = delegate_.lock()) delegate->didSelectTableViewCellWithIndex(indexPath);
}
