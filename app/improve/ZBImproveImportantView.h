#pragma once
// ZBImproveImportantView: the improve plan's one scrolling table — the plan header on top, the section
// "薄弱知识点" (with its help button) holding one row per weak subject, and the progress view as the
// table's footer. Row taps, the report button and the help button go to the delegate; the view opens
// nothing itself.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UITableView.h"
#include "UIView.h"

class ZBImproveImportantHeaderView;
class ZBImproveImportantViewModel;
class ZBImproveProgressView;
class ZBTableItem;

class ZBImproveImportantViewDelegate {
public:
    virtual ~ZBImproveImportantViewDelegate() = default;
    virtual void redButtonDidPress() = 0;
    virtual void didSelectTableViewCellWithIndex(const NSIndexPath& indexPath) = 0;
    virtual void helpButtonDidPress() = 0;
};

class ZBImproveImportantView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static std::shared_ptr<ZBImproveImportantView> create(const CGRect& frame);
    explicit ZBImproveImportantView(const CGRect& frame) : UIView(frame) {}

    void setDelegate(std::weak_ptr<ZBImproveImportantViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void renderWithViewModel(const ZBImproveImportantViewModel& viewModel);

    const std::shared_ptr<UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ZBImproveImportantHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<ZBImproveProgressView>& footerView() const { return footerView_; }
    const std::vector<std::shared_ptr<ZBTableItem>>& dataSource() const { return dataSource_; }

    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(dataSource_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long) override;
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 50; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 0.00001; }
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    void build();
    void fitTableHeaderAndFooter();

    std::weak_ptr<ZBImproveImportantViewDelegate> delegate_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<ZBImproveImportantHeaderView> headerView_;
    std::shared_ptr<ZBImproveProgressView> footerView_;
    std::vector<std::shared_ptr<ZBTableItem>> dataSource_;
};
