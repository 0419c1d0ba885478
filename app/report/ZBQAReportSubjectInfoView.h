#pragma once
// ZBQAReportSubjectInfoView: the subject information card of the all-subject report: a table with the
// total's row ("总分") and one row per subject paper — score, class average and rank, grade average and
// rank — and the card's comment below. The school decides per column whether its students may see the
// class and grade values; a hidden column shows its fixed "… 已隐藏" text in every row, the total row
// included. Each render starts from an empty row list, so rendering again never doubles the rows; the
// card grows with the rows and the comment.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UITableView.h"
#include "UIView.h"

class UILabel;
class Value;
class ZBQAAllReportViewModel;
class ZBTableItem;
class ZBTableView;

class ZBQAReportSubjectInfoView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static std::shared_ptr<ZBQAReportSubjectInfoView> create();
    ZBQAReportSubjectInfoView();

    void renderViewWithViewModel(const ZBQAAllReportViewModel& viewModel);

    const std::vector<std::shared_ptr<ZBTableItem>>& dataSource() const { return dataSource_; }
    const std::shared_ptr<ZBTableView>& tableView();
    const std::shared_ptr<UILabel>& conclusionLabel();

    // A school flag read as a switch: a number or numeric text other than 0; missing is off.
    static bool isShown(const Value& flag);

    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(dataSource_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;

private:
    void setUpViews();
    void layOutTable();

    std::vector<std::shared_ptr<ZBTableItem>> dataSource_;
    std::shared_ptr<ZBTableView> tableView_;
    std::shared_ptr<UILabel> conclusionLabel_;
};
