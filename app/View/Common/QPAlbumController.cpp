/*
 * Lists the photo albums and opens the grid for the one tapped. `loadata` fetches the list, stores
 * it and reloads the table, whose row methods then read `albumList_`. A tap records the album's ID
 * with the shared manager and hands over to the grid held by the navigation controller.
 */
#include "QPAlbumController.h"

#include "QPAlbumCell.h"
#include "QPAssetsLibraryManager.h"
#include "QPPhotoManagerController.h"
#include "QPPhotoModel.h"
#include "QPPhotoPickerController.h"
#include "UINavigationBar+AlphaBar.h"
#include "UIResponder+WeakSelf.h"
#include "ZBPalette.h"

void QPAlbumController::viewDidLoad() {
    QPBasicViewController::viewDidLoad();
    loadata();
}

void QPAlbumController::viewWillAppear(bool animated) {
    QPBasicViewController::viewWillAppear(animated);
    // Coming back from the browser: its translucent bar overlay goes.
    if (auto nav = navigationController()) qp_releast(*nav->navigationBar());
    // Fetches at each appearance, so albums changed while another screen was in front show up to
    // date.
    loadata();
}

void QPAlbumController::loadata() {
    // The handler holds the controller weakly, so a pending fetch does not keep a closed screen
    // alive; its result is then dropped.
    auto weakSelf = weakSelfOf(this);
    albumManager().fetchAlbumListWithHandle([weakSelf](std::vector<std::shared_ptr<QPAlbumModel>> list) {
        auto self = weakSelf.lock();
        if (!self) return;
        // The list must be in place before the reload, which asks for row counts and cells from
        // it.
        self->setAlbumList(std::move(list));
        self->tableView()->reloadData();
    });
}

const std::shared_ptr<UITableView>& QPAlbumController::tableView() {
    // Built on first use; in this code that is when the first album list arrives.
    if (!tableView_) {
        tableView_ = UITableView::create(view()->bounds(), UITableViewStyle::Grouped);
        tableView_->setContentInset(UIEdgeInsetsMake(-15, 0, 0, 0));
        tableView_->setTableFooterView(UIView::create());
        // Needs the controller to be owned by a shared pointer already, so the table cannot be
        // made in a constructor.
        auto self = sharedSelfOf(this);
        tableView_->setDataSource(self);
        tableView_->setDelegate(self);
        tableView_->setSeparatorColor(ZBPalette::separatorGrey());
        tableView_->setBackgroundColor(ZBPalette::backgroundGrey());
        tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        view()->addSubview(tableView_);
    }
    return tableView_;
}

long QPAlbumController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(albumList_.size());
}

std::shared_ptr<UITableViewCell> QPAlbumController::cellForRowAtIndexPath(UITableView& tableView,
                                                                          const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QPAlbumCell>(tableView.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = std::make_shared<QPAlbumCell>();
    // The row count comes from the same list, so the index is in range as long as each list change
    // is followed by a reload.
    cell->setAlbum(albumList_.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

void QPAlbumController::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    const auto& album = albumList_.at(static_cast<std::size_t>(indexPath.row));
    albumManager().setSelectAlbumID(album->ID());
    auto nav = std::dynamic_pointer_cast<QPPhotoManagerController>(navigationController());
    // Without the expected navigation controller or its grid nothing opens, though the album ID is
    // already recorded.
    if (!nav || !nav->pickerVc()) return;
    auto grid = nav->pickerVc();
    grid->setAlbumName(album->name());
    nav->pushViewController(grid, true);
    // Comes last, once the album ID and the name are set.
    grid->loadSourceData();
}
