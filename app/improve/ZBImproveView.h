#pragma once
// ZBImproveView: the whole improve tab: section "提分要点" (with "详情") holding the key figures, and
// section "智能练习" with teacher tutoring (its badge counts the unread tutoring notices at every render)
// and self practice. It turns the tab dictionary (hasExam, rankChange, hasMoreExam, score,
// knowledgeCount) into its rows and reports taps to its delegate; it opens nothing itself.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UITableView.h"
#include "UIView.h"
#include "Value.h"

class ZBTableItem;

class ZBImproveViewDelegate {
public:
    virtual ~ZBImproveViewDelegate() = default;
    virtual void improveTableViewDidSelect() {}
    virtual void practiceTableViewDidSelectWithIndexPath(const NSIndexPath&) {}
};

class ZBImproveView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static std::shared_ptr<ZBImproveView> create(const CGRect& frame);
    explicit ZBImproveView(const CGRect& frame) : UIView(frame) {}

    // The four display rows of a tab dictionary: count, rank title, points, rank change (with its arrow
    // as the image name).
    static std::vector<std::shared_ptr<ZBTableItem>> rowsOfDic(const Value& dic);

    void setDelegate(std::weak_ptr<ZBImproveViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void renderViewWithDic(const Value& dic);
    // The centre of the self-practice row in window (screen) coordinates, for the guide.
    CGPoint guideLoacationPoint() const;

    const std::shared_ptr<UITableView>& importantTableview() const { return importantTableview_; }
    const std::vector<std::shared_ptr<ZBTableItem>>& dataSource() const { return dataSource_; }

    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView&, long section) override { return section == 0 ? 1 : 2; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long section) override;
    CGFloat heightForHeaderInSection(UITableView&, long section) override { return section == 0 ? 50 : 59; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 0.00001; }
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    void build();
    void watchButtonAction();

    std::weak_ptr<ZBImproveViewDelegate> delegate_;
    std::shared_ptr<UITableView> importantTableview_;
    std::vector<std::shared_ptr<ZBTableItem>> dataSource_;
};
