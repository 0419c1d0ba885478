#pragma once
// ZBClearCacheViewController: the "清除缓存" screen. Two rows, each with an explanation under it: the
// system cache (the shared URL cache) and the question cache (the request framework's response caches
// and the remote-image disk cache, whose size the row shows). A tap clears at once, without asking.
//
// Threading: main thread. The image disk cache is cleared on a background queue; its completion comes
// back on the main queue and is dropped when the screen has gone.
#include <memory>
#include <string>
#include <vector>

#include "UITableView.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBClearCacheViewController : public ZBViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate {
public:
    void viewDidLoad() override;
    void setUpItemsArray();
    // The image disk cache's size in MB, "%.2fM" (also the settings row's detail).
    static std::string imageCacheSizeText();

    const std::shared_ptr<ZBTableView>& tableView();
    const std::vector<std::shared_ptr<ZBTableItem>>& itemsArray() const { return itemsArray_; }

    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(itemsArray_.size()); }
    long numberOfRowsInSection(UITableView&, long) override { return 1; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    std::optional<std::string> titleForFooterInSection(UITableView&, long section) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<ZBTableView> tableView_;
    std::vector<std::shared_ptr<ZBTableItem>> itemsArray_;
};
