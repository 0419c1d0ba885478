#pragma once
// ZBQAReportGetAndLostPointView: the points got and lost section of a single-subject report — a table with
// a header row ("题型", "总分", "失分", "得分"), one row per question type in the served order of the types
// (a name of 7 or more characters cut to its first 6) and the total row "合计". Until a view model with
// question types is rendered, and again whenever one without them is, it shows the header and a total row
// of placeholders (" - -"), so a reused report never shows another subject's types. The table is 44 points
// a row and the section 32 + 44 × rows + 17 high.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UITableView.h"
#include "UIView.h"

class ZBQASingleReportViewModel;
class ZBTableItem;
class ZBTableView;

class ZBQAReportGetAndLostPointView : public UIView,
                                      public UITableViewDataSource,
                                      public UITableViewDelegate {
public:
    static std::shared_ptr<ZBQAReportGetAndLostPointView> create();
    ZBQAReportGetAndLostPointView();

    void renderViewWithViewModel(const ZBQASingleReportViewModel& viewModel);

    const std::vector<std::shared_ptr<ZBTableItem>>& dataSource() const { return dataSource_; }
    const std::shared_ptr<ZBTableView>& tableView();

    static constexpr const char* headerTitle = "题型";
    static constexpr const char* placeholder = " - -";

    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(dataSource_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 44; }

private:
    void setUpModel();
    void setUpViews();
    void layOutTable();

    std::vector<std::shared_ptr<ZBTableItem>> dataSource_;
    std::shared_ptr<ZBTableView> tableView_;
};
