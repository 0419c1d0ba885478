/*
 * Builds the grid, loads an album into it and keeps the checks, the count and the browser in step.
 * `viewDidLoad` lays out the views and starts the fetch; `photosDidLoad` marks the preselected
 * models, stores them and refreshes the bar and the grid. The models carry the selection: a check
 * tap changes the model through the cell's action, and the browser is handed the same model
 * objects. That is why `viewWillAppear` reads the count and the visible checks again.
 */
#include "QPPhotoPickerController.h"

#include <cmath>
#include <cstdio>

#include "QPAssetsLibraryManager.h"
#include "QPNumberView.h"
#include "QPPhotoBrowserController.h"
#include "QPPhotoCell.h"
#include "QPPhotoModel.h"
#include "UINavigationBar+AlphaBar.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBPalette.h"

namespace {
constexpr CGFloat kBarHeight = 56;
constexpr CGFloat kSpacing = 8;

// No number for 0, "完成(3)" for 3. In UTF-8 the longest 64-bit value needs 6 + 2 + 20 bytes and the
// terminator, 29 in all, so the buffer is large enough.
std::string doneTitle(long count) {
    if (count == 0) return "完成";
    char text[32];
    std::snprintf(text, sizeof text, "完成(%ld)", count);
    return text;
}
}  // namespace

void QPPhotoPickerController::setAlbumName(std::string name) {
    albumName_ = std::move(name);
    setTitle(albumName_);
}

void QPPhotoPickerController::viewDidLoad() {
    QPBasicViewController::viewDidLoad();
    // The views come before the fetch, because `photosDidLoad` skips the reload and the scroll
    // when there is no collection view.
    setupUI();
    loadSourceData();
}

void QPPhotoPickerController::viewWillAppear(bool animated) {
    QPBasicViewController::viewWillAppear(animated);
    // Coming back from the browser: its translucent bar overlay goes.
    if (auto nav = navigationController()) qp_releast(*nav->navigationBar());
    updataToolBar();
    showSelectionOfVisibleCells();
}

void QPPhotoPickerController::showSelectionOfVisibleCells() {
    // The browser shares the models: what was ticked or unticked there shows here, so that a check tapped
    // next acts on what the cell shows.
    if (!collectionView_) return;
    // Cells off the screen need nothing here: `cellForItemAtIndexPath` reads the model when they
    // come into view.
    for (const auto& cell : collectionView_->visibleCells())
        if (auto photo = std::dynamic_pointer_cast<QPPhotoCell>(cell); photo && photo->photoMod())
            photo->setIsSelected(photo->photoMod()->isSelect());
}

void QPPhotoPickerController::viewDidAppear(bool animated) {
    QPBasicViewController::viewDidAppear(animated);
    // `setupUI` could only size the grid from the screen; by now the view has its real bounds, and
    // the grid takes all of them except the bottom bar's height.
    CGRect frame = view()->bounds();
    frame.size.height -= kBarHeight;
    collectionView_->setFrame(frame);
}

void QPPhotoPickerController::setupUI() {
    setTitle("胶卷相机");
    const CGRect screen = UIScreen::mainScreen().bounds();
    // The 40 is five gaps of 8: two side insets and three between the cells. Rounding down keeps
    // four to a line: a width of 375 gives 83.75, so 83, and 4 x 83 + 40 = 372 fits, while 84
    // would need 376 and push the fourth cell down.
    const CGFloat side = std::floor((screen.size.width - 40) / 4);
    auto layout = UICollectionViewFlowLayout::create();
    layout->setMinimumInteritemSpacing(kSpacing);
    layout->setMinimumLineSpacing(kSpacing);
    layout->setSectionInset(UIEdgeInsetsMake(kSpacing, kSpacing, kSpacing, kSpacing));
    layout->setItemSize({side, side});

    auto grid = UICollectionView::create({{0, 64}, {screen.size.width, screen.size.height - 64 - kBarHeight}},
                                         layout);
    grid->setBackgroundColor(UIColor::whiteColor());
    grid->setAlwaysBounceVertical(true);
    auto self = sharedSelfOf(this);
    grid->setDataSource(self);
    grid->setDelegate(self);
    view()->addSubview(grid);
    collectionView_ = grid;
    // Cells are made at the item size: the check button's place depends on it.
    grid->registerClassForCellWithReuseIdentifier(
        [side] {
            return std::make_shared<QPPhotoCell>(CGRect{{0, 0}, {side, side}});
        },
        "photoCell");

    // This controller owns the navigation item and so the button; a strong capture in its handler
    // would be a cycle that keeps the screen alive.
    std::weak_ptr<QPPhotoPickerController> weakSelf = self;
    navigationItem().setRightBarButtonItem(
        std::make_shared<UIBarButtonItem>("取消", UIBarButtonItemStyle::Done, [weakSelf](UIBarButtonItem&) {
            if (auto s = weakSelf.lock()) s->dismissVc();
        }));
    // The back button of a screen pushed on top of this one shows no text.
    navigationItem().setBackBarButtonItem(std::make_shared<UIBarButtonItem>("", UIBarButtonItemStyle::Plain));
    view()->addSubview(bottomBar());
}

void QPPhotoPickerController::loadSourceData() {
    auto weakSelf = weakSelfOf(this);
    albumManager().fetchPhotosWithHandle([weakSelf](std::vector<std::shared_ptr<QPPhotoModel>> photos) {
        if (auto self = weakSelf.lock()) self->photosDidLoad(std::move(photos));
    });
}

void QPPhotoPickerController::photosDidLoad(std::vector<std::shared_ptr<QPPhotoModel>> photos) {
    // Only adds selections, never clears one, and skips identifiers that are not in this album.
    // The URL counts only when the photo has one, so an empty URL matches nothing.
    for (const auto& id : selectedAssetIDs_)
        for (const auto& photo : photos)
            if ((!photo->url().empty() && id == photo->url()) || id == photo->localIdentifier())
                photo->setIsSelect(true);
    // Stored before the reload, since the data source methods read `photos()`.
    setPhotos(std::move(photos));
    updataToolBar();
    if (!collectionView_) return;
    collectionView_->reloadData();
    const long count = static_cast<long>(this->photos().size());
    // Opens the grid at the end of the album: with 120 photos it scrolls to item 119. An empty
    // album has no last item to scroll to.
    if (count > 0)
        collectionView_->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(count - 1, 0),
                                                 UICollectionViewScrollPositionTop, false);
}

void QPPhotoPickerController::updataToolBar() {
    const long n = selectedCount();
    numberView()->setNumber(n);
    compeletButton()->setEnabled(n > 0);
    compeletButton()->setTitle(doneTitle(n), UIControlStateNormal);
    // The first call also creates the preview button and puts it into the bottom bar.
    perViewButton()->setEnabled(n > 0);
}

const std::shared_ptr<UIButton>& QPPhotoPickerController::perViewButton() {
    if (!perViewButton_) {
        auto button = std::make_shared<UIButton>(CGRect{{0, 0}, {168, 56}});
        button->setTitle("预览", UIControlStateNormal);
        button->setTitleColor(ZBPalette::brandRed(), UIControlStateNormal);
        button->setTitleColor(ZBPalette::textPale(), UIControlStateDisabled);
        button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
        // Moves the title clear of the icon, which takes up x from 15 to 35.
        button->setContentEdgeInsets(UIEdgeInsetsMake(0, 40, 0, 0));
        auto icon = std::make_shared<UIImageView>(UIImage::imageNamed("photo_preview"));
        icon->setFrame({{15, 18}, {20, 20}});
        button->addSubview(icon);
        auto weakSelf = weakSelfOf(this);
        button->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->perviewAction();
            },
            UIControlEventTouchUpInside);
        button->setEnabled(false);
        bottomBar()->addSubview(button);
        perViewButton_ = button;
    }
    return perViewButton_;
}

// The vector is a copy but the models in it are shared, so ticks made in the browser change this
// grid's photos too.
void QPPhotoPickerController::pushBrowser(std::vector<std::shared_ptr<QPPhotoModel>> photos, long index) {
    auto browser = std::make_shared<QPPhotoBrowserController>();
    browser->setPhotos(std::move(photos));
    browser->setMaxPickerCount(maxPickerCount());
    browser->setCompeletionHandle(compeletionHandle());
    browser->setCurrentIdx(index);
    if (auto nav = navigationController()) nav->pushViewController(browser, true);
}

void QPPhotoPickerController::perviewAction() {
    std::vector<std::shared_ptr<QPPhotoModel>> selected;
    // Keeps album order, not the order of ticking. The button is disabled at a count of 0, so a
    // tap finds at least one photo.
    for (const auto& photo : photos())
        if (photo->isSelect()) selected.push_back(photo);
    pushBrowser(std::move(selected), 0);
}

long QPPhotoPickerController::numberOfItemsInSection(UICollectionView&, long) {
    return static_cast<long>(photos().size());
}

std::shared_ptr<UICollectionViewCell> QPPhotoPickerController::cellForItemAtIndexPath(
    UICollectionView& collectionView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QPPhotoCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier("photoCell", indexPath));
    auto model = photos().at(static_cast<std::size_t>(indexPath.item()));
    cell->setPhotoMod(model);
    // Set for unselected models too: a reused cell still carries the check of the photo it showed
    // before.
    cell->setIsSelected(model->isSelect());
    auto weakSelf = weakSelfOf(this);
    // Replaced each time the cell is reused, so it acts on the current model. It goes by the
    // model's state, not the button's, and the limit is checked only when selecting: a photo can
    // be unticked even when the limit is reached.
    cell->setSelectAction([weakSelf, model](bool) {
        auto self = weakSelf.lock();
        if (!self) return false;
        if (!model->isSelect() && self->isOverMaxPickerCount()) return false;
        model->setIsSelect(!model->isSelect());
        self->updataToolBar();
        return true;
    });
    return cell;
}

void QPPhotoPickerController::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) {
    // The whole album is passed, so the tapped item's index is also its index in the browser.
    pushBrowser(photos(), indexPath.item());
}
