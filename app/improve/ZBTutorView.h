#pragma once
// ZBTutorView: the tutor list: one section per day with its date, one row per practice, the sample-report
// banner on top while no practice is marked, and the empty-state title without rows. Teacher pictures
// with signed addresses are kept by their object key (between "zb-imgMage/" and "?KSSAccessKeyId"), so a
// picture that loaded once shows again at once under a newly signed address.
//
// Threading: main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EmptyDataSet.h"
#include "UITableView.h"
#include "UIView.h"

class UIImage;
class UIImageView;
class ZBTableItem;
class ZBTableView;
class ZBTutorListViewModel;

class ZBTutorViewDelegate {
public:
    virtual ~ZBTutorViewDelegate() = default;
    virtual void redButtonDidPressWithIndexPath(const NSIndexPath&) {}
    virtual void watchButtonDidPressWithIndexPath(const NSIndexPath&) {}
    virtual void bannerDidPress() {}
};

class ZBTutorView : public UIView,
                    public UITableViewDataSource,
                    public UITableViewDelegate,
                    public EmptyDataSetSource {
public:
    static constexpr const char* emptyTitle = "有考试或练习记录才能查看题分知识点";
    static std::shared_ptr<ZBTutorView> create(const CGRect& frame);
    explicit ZBTutorView(const CGRect& frame) : UIView(frame) {}

    void setDelegate(std::weak_ptr<ZBTutorViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void renderWithViewModel(const ZBTutorListViewModel& viewModel);
    // The object key of a signed picture address; empty when it has not both markers.
    static std::string objectKeyOfURL(const std::string& url);

    const std::shared_ptr<ZBTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<UIImageView>& bannerImageView();
    const std::map<std::string, std::shared_ptr<UIImage>>& urlCache() const { return urlCache_; }

    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(dataSource_.size()); }
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long section) override;
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 40; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 0.0000001; }
    std::shared_ptr<NSAttributedString> titleForEmptyDataSet(UIScrollView&) override;

private:
    void build();
    void showAvatar(const std::shared_ptr<class UIButton>& button, const ZBTableItem& item);

    std::weak_ptr<ZBTutorViewDelegate> delegate_;
    std::shared_ptr<ZBTableView> tableView_;
    std::shared_ptr<UIImageView> bannerImageView_;
    std::vector<std::vector<std::shared_ptr<ZBTableItem>>> dataSource_;
    std::vector<std::string> dateArr_;
    std::map<std::string, std::shared_ptr<UIImage>> urlCache_;
};
