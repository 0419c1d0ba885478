/*
 * Shows a list of titles over a host view and reports the tapped row. The view fills the host and
 * holds a clear tap catcher with the table above it; the host sets titles, item size and anchor
 * first, since showInView() computes the table's frame from them. A row tap runs the block and
 * then closes, while a tap on the catcher only closes. Both end in hiddenForSuperView(), which
 * animates out and leaves the host view.
 */
#include "ZBPullSelectionView.h"

#include "ConstraintMaker.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIView+Border.h"
#include "ZBPalette.h"

ZBPullSelectionCell::ZBPullSelectionCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    itemLabel_ = UILabel::create();
    addSubview(itemLabel_);
}

void ZBPullSelectionCell::layoutSubviews() {
    // The label takes its text's size first, because setCenter() moves it without resizing it.
    UITableViewCell::layoutSubviews();
    // The label is a subview of the cell itself, centred in it.
    itemLabel_->sizeToFit();
    itemLabel_->setCenter(CGPointMake(CGRectGetMidX(bounds()), CGRectGetMidY(bounds())));
}

// Writes the same text colour as setSelected(), so the later of the two calls decides what shows.
void ZBPullSelectionCell::setHighlighted(bool highlighted, bool animated) {
    UITableViewCell::setHighlighted(highlighted, animated);
    itemLabel_->setTextColor(highlighted ? highlightedColor_ : defaultColor_);
}

void ZBPullSelectionCell::setSelected(bool selected, bool animated) {
    UITableViewCell::setSelected(selected, animated);
    itemLabel_->setTextColor(selected ? selectColor_ : defaultColor_);
}

std::shared_ptr<ZBPullSelectionView> ZBPullSelectionView::create() {
    auto view = std::make_shared<ZBPullSelectionView>();
    // The catcher goes in first and so lies below the table; otherwise it would take the taps
    // meant for the rows.
    view->addSubview(view->tapGestureView());
    view->addSubview(view->tableView());
    return view;
}

const std::shared_ptr<UITableView>& ZBPullSelectionView::tableView() {
    if (!tableView_) {
        tableView_ = UITableView::create(CGRectZero, UITableViewStyle::Plain);
        tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        tableView_->setBounces(false);
        tableView_->setAlwaysBounceVertical(false);
        tableView_->registerCellClass<ZBPullSelectionCell>("cell");
        auto self = std::static_pointer_cast<ZBPullSelectionView>(shared());
        tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
        tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    }
    return tableView_;
}

const std::shared_ptr<UIView>& ZBPullSelectionView::tapGestureView() {
    if (!tapGestureView_) {
        tapGestureView_ = UIView::create();
        tapGestureView_->setBackgroundColor(UIColor::clearColor());
        // The catcher belongs to this view, so its handler holds the view weakly to avoid a cycle.
        std::weak_ptr<ZBPullSelectionView> weak = std::static_pointer_cast<ZBPullSelectionView>(shared());
        tapGestureView_->addGestureRecognizer(UITapGestureRecognizer::create([weak](UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->tapAction();
        }));
    }
    return tapGestureView_;
}

void ZBPullSelectionView::showInView(const std::shared_ptr<UIView>& view) {
    if (!view) return;
    view->addSubview(shared());
    CGFloat screenWidth = UIScreen::mainScreen().bounds().size.width;
    // The list is centred on the anchor, which must be in the coordinates of `view`. An anchor at
    // x = 260, 50 wide, with items 100 wide gives 260 - 25 = 235.
    CGRect list = CGRectMake(sourceRect_.origin.x - (itemSize_.width - sourceRect_.size.width) / 2,
                             sourceRect_.origin.y, itemSize_.width,
                             itemSize_.height * static_cast<CGFloat>(dataArr_.size()));
    // On a screen 320 wide that list would end at 335, so it moves left to 220.
    if (CGRectGetMaxX(list) > screenWidth) list.origin.x = screenWidth - list.size.width;
    // A frame is only meaningful under the identity transform, so any shift left from an earlier
    // opening is cleared before the frames are set.
    setTransform(CGAffineTransformIdentity);
    setFrame(view->bounds());
    tapGestureView()->setFrame(view->bounds());
    static_cast<UIView&>(*tableView()).setFrame(list);  // the table's own override is not public
    tableView()->reloadData();
    setAlpha(0);
    isShowed_ = true;
    UIView::animateWithDuration(kAnimationDuration, [this] {
        // The table was laid out level with the anchor's top; the shift brings it to the anchor's
        // bottom. An anchor at y = 64, 44 high, puts the first row at 108.
        setTransform(CGAffineTransformMakeTranslation(0, sourceRect_.size.height));
        setAlpha(1);
    });
}

void ZBPullSelectionView::hiddenForSuperView() {
    // Cleared before the animation, so the view stops being modal and stops answering escape at
    // once.
    isShowed_ = false;
    // Keeps the view alive through the animation, even if the host drops its own pointer
    // meanwhile.
    auto self = shared();
    UIView::animateWithDuration(
        kAnimationDuration,
        [this] {
            setTransform(CGAffineTransformIdentity);
            setAlpha(0);
        },
        [self](bool) { self->removeFromSuperview(); });
}

void ZBPullSelectionView::tapAction() {
    hiddenForSuperView();
}

void ZBPullSelectionView::selectItemWithIndex(int index) {
    tableView()->selectRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0), false,
                                      UITableViewScrollPosition::None);
}

long ZBPullSelectionView::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(dataArr_.size());
}

// showInView() multiplies this same height by the number of rows, so the table is exactly as tall
// as its content: three rows of 44 give 132.
CGFloat ZBPullSelectionView::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return itemSize_.height;
}

std::shared_ptr<UITableViewCell> ZBPullSelectionView::cellForRowAtIndexPath(UITableView& table,
                                                                            const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBPullSelectionCell>(
        table.dequeueReusableCellWithIdentifier("cell", indexPath));
    if (!cell) return table.dequeueReusableCellWithIdentifier("cell", indexPath);
    cell->setDefaultColor(itemTitleDefaultColor_);
    cell->setHighlightedColor(itemTitleHighlightedColor_);
    cell->setSelectColor(itemTitleSelectColor_);
    auto& label = cell->itemLabel();
    if (itemTitleFont_) label->setFont(itemTitleFont_);
    // A selected cell keeps its selection colour; setting the default here would wipe out the mark
    // of the current choice.
    if (itemTitleDefaultColor_ && !cell->isSelected()) label->setTextColor(itemTitleDefaultColor_);
    label->setText(dataArr_[static_cast<std::size_t>(indexPath.row)]);
    label->sizeToFit();
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    auto line = ZBPalette::borderGrey();
    setRightLineWithColor(*cell, line, 0.5, 0, 0);
    setLeftLineWithColor(*cell, line, 0.5, 0, 0);
    // Cells are reused, so both branches set the top and bottom lines again; a cell that once was
    // the last row would otherwise keep that row's lines. With three titles, row 2 is the last.
    bool last = indexPath.row == static_cast<long>(dataArr_.size()) - 1;
    if (last) {
        setTopLineWithColor(*cell, line, 0, 0, 0);
        setBottomLineWithColor(*cell, line, 0.5, 0, 0);
    } else {
        setTopLineWithColor(*cell, line, 0.5, 0, 0);
        setBottomLineWithColor(*cell, line, 0.5, 28, 28);
    }
    return cell;
}

void ZBPullSelectionView::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    // The block gets the row's index in dataArr_ and runs while the list is still open.
    if (selectActionBlock_) selectActionBlock_(indexPath.row);
    hiddenForSuperView();
}

bool ZBPullSelectionView::accessibilityPerformEscape() {
    // Returning false while closed leaves the gesture for others to handle.
    if (!isShowed_) return false;
    tapAction();
    return true;
}
