#pragma once
// ZBPracticeListView: the practice list's page: a grouped table whose header is the subject grid with the
// banner, whose sections are days and whose rows are practices, and "您还没有任何练习记录" centred under the
// header while there is none. Rows cannot be selected; their buttons, the subject buttons and the banner
// report to the delegate (the practice list screen).
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "NSIndexPath.h"
#include "UITableView.h"
#include "ZBPracticeListHeaderView.h"
#include "ZBTableItem.h"

class ZBPracticeListViewModel;

class ZBPracticeListViewDelegate {
public:
    virtual ~ZBPracticeListViewDelegate() = default;
    virtual void redButtonDidPressWithIndexPath(const NSIndexPath& indexPath) = 0;
    virtual void watchButtonDidPressWithIndexPath(const NSIndexPath& indexPath) = 0;
    virtual void whiteButtonDidPressWithIndex(long index) = 0;
    virtual void bannerDidPress() = 0;
};

class ZBPracticeListView : public UIView,
                           public ZBPracticeListHeaderViewDelegate,
                           public UITableViewDataSource,
                           public UITableViewDelegate {
public:
    static std::shared_ptr<ZBPracticeListView> create(const CGRect& frame);

    void renderWithViewModel(const ZBPracticeListViewModel& viewModel);

    const std::shared_ptr<ZBPracticeListHeaderView>& headerView();
    const std::shared_ptr<UITableView>& tableView();
    const std::shared_ptr<UILabel>& emptyDataLabel();
    const std::vector<std::vector<std::shared_ptr<ZBTableItem>>>& dataSource() const { return dataSource_; }
    const std::vector<std::string>& dateArr() const { return dateArr_; }
    void setDelegate(std::weak_ptr<ZBPracticeListViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void whiteButtonDidPressWithIndex(long index) override;
    void bannerDidPress() override;
    void redButtonAction(const NSIndexPath& indexPath);
    void watchButtonAction(const NSIndexPath& indexPath);

    long numberOfSectionsInTableView(UITableView&) override;
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 40; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 0.0000001; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView&, long) override;
    bool shouldHighlightRowAtIndexPath(UITableView&, const NSIndexPath&) override { return false; }

private:
    void build();
    std::shared_ptr<ZBPracticeListHeaderView> headerView_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UILabel> emptyDataLabel_;
    std::vector<std::vector<std::shared_ptr<ZBTableItem>>> dataSource_;
    std::vector<std::string> dateArr_;
    std::weak_ptr<ZBPracticeListViewDelegate> delegate_;
};
