#pragma once
// The picker's album list: every album of the photo library with poster, name and count. Choosing an
// album remembers it for the run and pushes the picker's one grid screen, loaded with that album. The
// list is fetched again every time the screen comes into view.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "QPBasicViewController.h"
#include "UITableView.h"

class QPAlbumModel;

class QPAlbumController : public QPBasicViewController,
                          public UITableViewDataSource,
                          public UITableViewDelegate {
public:
    const std::vector<std::shared_ptr<QPAlbumModel>>& albumList() const { return albumList_; }
    void setAlbumList(std::vector<std::shared_ptr<QPAlbumModel>> list) { albumList_ = std::move(list); }
    const std::shared_ptr<UITableView>& tableView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Fetches the album list and shows it.
    void loadata();

    long numberOfRowsInSection(UITableView&, long section) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 86; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

private:
    std::vector<std::shared_ptr<QPAlbumModel>> albumList_;
    std::shared_ptr<UITableView> tableView_;
};
