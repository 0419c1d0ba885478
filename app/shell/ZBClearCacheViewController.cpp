/*
 * Shows a table with one item per section, one for the system cache and one for the question
 * cache, and clears the cache whose section is tapped. itemsArray_ is therefore indexed by
 * section, in the order setUpItemsArray gives it, and the footers and the tap handler count on the
 * same order. Clearing the question cache goes to a background queue and comes back to the main
 * queue to rebuild the items and reload the table.
 */
#include "ZBClearCacheViewController.h"

#include <cstdio>

#include "AnalyticsClient.h"
#include "Dispatch.h"
#include "NSURLCache.h"
#include "PLXFireworkAdapter.h"
#include "RemoteImageCache.h"
#include "RemoteImageLoader.h"
#include "UIImageView.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBTableViewCell.h"

// Bytes divided by 1024 * 1024, with two decimals: 1572864 bytes read "1.50M".
std::string ZBClearCacheViewController::imageCacheSizeText() {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fM",
                  static_cast<double>(RemoteImageLoader::sharedLoader().imageCache().getSize()) / 1048576.0);
    return text;
}

void ZBClearCacheViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("清除缓存");
    setUpItemsArray();
    auto table = tableView();
    table->setContentInset(UIEdgeInsetsMake(-20, 0, 0, 0));
    contentView()->addSubview(table);
}

// The size text is taken when the items are built, so a reload of the table without this call
// would keep showing the old size.
void ZBClearCacheViewController::setUpItemsArray() {
    itemsArray_.clear();
    auto system = std::make_shared<ZBTableItem>();
    system->setText("系统缓存");
    system->setClickEventName("click_mine_clearcache_system");
    auto question = std::make_shared<ZBTableItem>();
    question->setText("试题缓存");
    question->setDetailText(imageCacheSizeText());
    question->setClickEventName("click_mine_clearcache_question");
    itemsArray_ = {system, question};
}

const std::shared_ptr<ZBTableView>& ZBClearCacheViewController::tableView() {
    if (!tableView_) {
        auto screen = UIScreen::mainScreen().bounds().size;
        tableView_ = ZBTableView::create(CGRectMake(0, 0, screen.width, screen.height - 20 - 44),
                                         UITableViewStyle::Grouped);
        // The screen must already be owned by a shared_ptr when the table is first asked for, as
        // it is handed over as data source and delegate.
        auto self = sharedSelfOf(this);
        tableView_->setDataSource(self);
        tableView_->setDelegate(self);
    }
    return tableView_;
}

std::shared_ptr<UITableViewCell> ZBClearCacheViewController::cellForRowAtIndexPath(
    UITableView& tableView, const NSIndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<ZBTableViewCell>(tableView.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Value1, "cell");
    const auto& item = itemsArray_[indexPath.section];
    cell->textLabel()->setText(item->text());
    // Set for every item, even the system one that is given no detail text, because a reused cell
    // may still carry the size from the other section.
    cell->commonDetailLabel()->setText(item->detailText());
    cell->setAccessoryView(UIImageView::create(UIImage::imageNamed("list_icon_more_default")));
    return cell;
}

std::optional<std::string> ZBClearCacheViewController::titleForFooterInSection(UITableView&, long section) {
    if (section == 0) return "系统缓存主要包括通知信息，查看过的大学详情内的信息";
    if (section == 1) return "缓存过的试题可再断网的情况下查看，清空缓存候，需要流量加载";
    return "";
}

// The event names are written out here and not read from the items, so a change in setUpItemsArray
// has to be repeated. The system branch finishes within the call; the question branch leaves the
// loading view up until its disk work is done.
void ZBClearCacheViewController::didSelectRowAtIndexPath(UITableView& tableView,
                                                         const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        AnalyticsClient::sharedInstance().event("click_mine_clearcache_system");
        showLoadingView();
        NSURLCache::sharedURLCache()->removeAllCachedResponses();
        hideLoadingView();
    } else if (indexPath.section == 1) {
        AnalyticsClient::sharedInstance().event("click_mine_clearcache_question");
        showLoadingView();
        PLXFireworkAdapter::sharedInstance().purgeAllCache();
        // Held weakly so that leaving the screen lets it go; the disk is still cleared, and just
        // the refresh is skipped.
        auto weakSelf = weakSelfOf(this);
        DispatchQueue::global()->async([weakSelf] {
            RemoteImageLoader::sharedLoader().imageCache().clearDisk();
            DispatchQueue::main()->async([weakSelf] {
                auto self = weakSelf.lock();
                if (!self) return;
                self->hideLoadingView();
                // Comes after clearDisk and before reloadData, so the reloaded row shows the size
                // measured after clearing.
                self->setUpItemsArray();
                self->tableView()->reloadData();
            });
        });
    }
}
