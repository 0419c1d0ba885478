/*
 * Shows the photo models as pages of a horizontal collection view and writes the check button's
 * state back into them. currentIdx_ ties the parts together: the opener sets it, each appearance
 * scrolls to it, and the end of a swipe updates it from the scroll offset. The title and check
 * button are then refreshed from the model at that index. A selection change goes to the model
 * first, and the count on the done button is taken from the models afterwards.
 */
#include "QPPhotoBrowserController.h"

#include <cstdio>

#include "QPNumberView.h"
#include "QPPhotoCell.h"
#include "QPPhotoModel.h"
#include "UINavigationBar+AlphaBar.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UITapGestureRecognizer.h"
#include "ZBPalette.h"

namespace {
// The space between two pages. Half of it lies on each side of a page, and the pager is wider than
// the view by the whole of it, so that one paging step equals one page plus its gap.
constexpr CGFloat kGap = 20;

void pop(const std::shared_ptr<UIView>& view) {
    view->setTransform(CGAffineTransformMakeScale(0.1, 0.1));
    // Held weakly, so a pending animation does not keep a removed view alive.
    std::weak_ptr<UIView> weak = view;
    UIView::animateWithDuration(0.25, 0, 0.5, 0, UIViewAnimationOptionNone, [weak] {
        if (auto v = weak.lock()) v->setTransform(CGAffineTransformIdentity);
    });
}
}  // namespace

void QPPhotoBrowserController::viewDidLoad() {
    QPBasicViewController::viewDidLoad();
    setupUI();
}

void QPPhotoBrowserController::viewWillAppear(bool animated) {
    QPBasicViewController::viewWillAppear(animated);
    auto nav = navigationController();
    if (nav) qp_releast(*nav->navigationBar());
    // The selection may have changed on another screen while this one was away, so the pages are
    // reloaded before the scroll to the current one.
    collectionView_->reloadData();
    updataToolBar();
    // An empty list or an index outside it has no page to scroll to.
    if (currentIdx_ >= 0 && currentIdx_ < static_cast<long>(photos().size()))
        collectionView_->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(currentIdx_, 0),
                                                 UICollectionViewScrollPositionCenteredHorizontally, false);
    if (nav) qp_setBackGroudColor(*nav->navigationBar(), UIColor::blackColor()->colorWithAlphaComponent(0.5));
    bottomBar()->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0.5));
}

void QPPhotoBrowserController::viewDidLayoutSubviews() {
    QPBasicViewController::viewDidLayoutSubviews();
    // The view takes its final size inside the container after loading: the pages follow it.
    if (collectionView_ && !(view()->frame().size == pageSize_)) {
        // Reached only when the size differs from the last layout, so ordinary layout passes leave
        // a swipe alone. The offset depends on the page width, which is why the scroll is
        // repeated: page index 3 lies at 1185 for a view 375 wide, but at 1302 for one 414 wide.
        layoutPager();
        if (currentIdx_ >= 0 && currentIdx_ < static_cast<long>(photos().size()))
            collectionView_->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(currentIdx_, 0),
                                                     UICollectionViewScrollPositionCenteredHorizontally,
                                                     false);
    }
}

void QPPhotoBrowserController::setupUI() {
    view()->addSubview(bottomBar());
    navigationItem().setRightBarButtonItem(std::make_shared<UIBarButtonItem>(selectBtn()));

    auto layout = UICollectionViewFlowLayout::create();
    layout->setScrollDirection(UICollectionViewScrollDirection::Horizontal);
    layout->setMinimumLineSpacing(kGap);
    layout->setSectionInset(UIEdgeInsetsMake(0, kGap / 2, 0, kGap / 2));
    auto pager = UICollectionView::create(CGRectZero, layout);
    pager->setAlwaysBounceHorizontal(true);
    pager->setPagingEnabled(true);
    pager->setShowsHorizontalScrollIndicator(false);
    // The pages lie on black, as the platform's collection view does: nothing of the screen below shows.
    pager->setBackgroundColor(UIColor::blackColor());
    auto self = sharedSelfOf(this);
    pager->setDataSource(self);
    pager->setDelegate(self);
    view()->addSubview(pager);
    collectionView_ = pager;
    layoutPager();
    std::weak_ptr<QPPhotoBrowserController> weakSelf = self;
    // Pages are made at the page size: the picture is fitted to the cell's bounds when it is set.
    pager->registerClassForCellWithReuseIdentifier(
        [weakSelf] {
            const auto self = weakSelf.lock();
            const CGSize size = self ? self->pageSize_ : CGSizeZero;
            return std::make_shared<QPPhotoCell>(CGRect{{0, 0}, size});
        },
        "photoCell");
    pager->addGestureRecognizer(UITapGestureRecognizer::create([weakSelf](UIGestureRecognizer&) {
        if (auto s = weakSelf.lock()) s->tapAction();
    }));
    // The bar is translucent here, so the button shows its bare title. Only the normal state loses
    // its background; the highlighted one set by the base class stays.
    compeletButton()->setBackgroundImage(nullptr, UIControlStateNormal);
    // Adding the bar again moves it in front of the pager, which was added after it and covers the
    // whole view.
    view()->addSubview(bottomBar());
}

void QPPhotoBrowserController::layoutPager() {
    // In the view's own coordinates: its bounds widened by half a gap on each side (the frame's origin
    // is its place in the container and would push the pager down past the screen's top part).
    const CGRect frame = view()->bounds();
    pageSize_ = frame.size;
    collectionView_->collectionViewLayout()->setItemSize(pageSize_);
    // For a view 375 wide the pager starts at -10 and is 395 wide. Page i lies at 10 + 395i in the
    // content and the pager stops at 395i, so the page lands exactly on the view, with the gaps
    // outside it.
    collectionView_->setFrame(
        {{frame.origin.x - kGap / 2, frame.origin.y}, {frame.size.width + kGap, frame.size.height}});
}

const std::shared_ptr<UIButton>& QPPhotoBrowserController::selectBtn() {
    if (!selectBtn_) {
        selectBtn_ = std::make_shared<UIButton>(CGRect{{0, 0}, {30, 30}});
        selectBtn_->setImage(UIImage::imageNamed("QPPickerIcon.bundle/icon_select_d.png"),
                             UIControlStateNormal);
        selectBtn_->setImage(UIImage::imageNamed("list_select_selected"), UIControlStateSelected);
        selectBtn_->setAccessibilityIdentifier("icon_select_d");
        auto weakSelf = weakSelfOf(this);
        selectBtn_->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->selectBtnAction();
            },
            UIControlEventTouchUpInside);
    }
    return selectBtn_;
}

void QPPhotoBrowserController::updateTitleAndCheck() {
    char title[48];
    // The index counts from 0 and the title from 1. Two 64-bit numbers, the slash and the
    // terminator need at most 42 bytes.
    std::snprintf(title, sizeof title, "%ld/%ld", currentIdx_ + 1, static_cast<long>(photos().size()));
    setTitle(title);
    // Outside the list there is no model to ask, so the check button keeps its state.
    if (currentIdx_ >= 0 && currentIdx_ < static_cast<long>(photos().size()))
        selectBtn()->setSelected(photos()[static_cast<std::size_t>(currentIdx_)]->isSelect());
}

void QPPhotoBrowserController::updataToolBar() {
    // Counted from the models at each call, so selections made on the screen that shares them are
    // included. Three selected photos give "完成(3)"; none gives the plain title and a disabled
    // button.
    const long n = selectedCount();
    numberView()->setNumber(n);
    compeletButton()->setEnabled(n > 0);
    char done[32];
    std::snprintf(done, sizeof done, "完成(%ld)", n);
    compeletButton()->setTitle(n > 0 ? std::string(done) : std::string("完成"), UIControlStateNormal);
    updateTitleAndCheck();
}

void QPPhotoBrowserController::tapAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QPPhotoBrowserController::selectBtnAction() {
    if (currentIdx_ < 0 || currentIdx_ >= static_cast<long>(photos().size())) return;
    // The limit applies only to selecting, so a photo can be deselected even at the limit. When
    // the limit stops a selection, the alert is already up and neither button nor model has
    // changed.
    if (!selectBtn()->isSelected() && isOverMaxPickerCount()) return;
    pop(selectBtn());
    selectBtn()->setSelected(!selectBtn()->isSelected());
    photos()[static_cast<std::size_t>(currentIdx_)]->setIsSelect(selectBtn()->isSelected());
    // Must follow the write to the model, since the count is read from there and would otherwise
    // be one step behind.
    updataToolBar();
}

long QPPhotoBrowserController::numberOfItemsInSection(UICollectionView&, long) {
    return static_cast<long>(photos().size());
}

std::shared_ptr<UICollectionViewCell> QPPhotoBrowserController::cellForItemAtIndexPath(
    UICollectionView& collectionView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QPPhotoCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier("photoCell", indexPath));
    cell->setIsPerview(true);
    // The index is valid as long as photos() is the list the pager last counted. After replacing
    // the list, reload the pager, because at() throws on an index past the end.
    cell->setPhotoMod(photos().at(static_cast<std::size_t>(indexPath.item())));
    return cell;
}

void QPPhotoBrowserController::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    const CGFloat width = scrollView.frame().size.width;
    // Guards the division below, for a pager that has not been laid out yet.
    if (width <= 0) return;
    // The width is the pager's, gap included, and so equals one paging step: an offset of 1185
    // over 395 gives index 3.
    currentIdx_ = static_cast<long>(scrollView.contentOffset().x / width);
    updateTitleAndCheck();
}

bool QPPhotoBrowserController::accessibilityPerformEscape() {
    // Pushed on the grid: back to it. Opened on its own (from a picture row): closed without its
    // completion, so the row keeps its pictures, as a cancelled browser does.
    if (auto nav = navigationController(); nav && nav->viewControllers().size() > 1)
        tapAction();
    else
        dismissVc();
    return true;
}
