#pragma once
// ZBQuestionListViewController: the questions of one subject paper of an exam ("%@试题解析"), all or the
// wrong ones only, chosen by two counted tabs, under the paper's statistics header. It opens from the
// stored questions at once (the loading spinner shows only when nothing is stored), then asks for the
// statistics and the question list once; each answer shows the stored questions again in the selected
// tab, and a failure is a toast that leaves the rows. The header shows only after the statistics arrive,
// at the height its content needs. A tap opens the detail pager on that question, paging through the
// rows of the tab shown.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UISegmentedControl.h"
#include "UITableView.h"
#include "ZBQuestionListHeaderView.h"
#include "ZBQuestionListViewCell.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBQuestionListViewController : public ZBViewController,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate,
                                     public ZBQuestionListViewCellDelegate {
public:
    ZBQuestionListViewController(std::string subjectName, std::string examId, std::string paperId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setUpSubViews();
    void getLocalData(long tabIndex);
    void getRemoteData();
    void reloadSectionWithIndexPath(const NSIndexPath& indexPath, const std::string& identifier) override;

    long numberOfRowsInSection(UITableView&, long) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long) override;
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 45; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 0.01; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

    const std::shared_ptr<UISegmentedControl>& segControl();
    const std::shared_ptr<ZBTableView>& tableView();
    const std::shared_ptr<ZBQuestionListHeaderView>& headerView();
    const std::string& subjectName() const { return subjectName_; }
    const std::string& examId() const { return examId_; }
    const std::string& paperId() const { return paperId_; }
    std::vector<std::shared_ptr<ZBQAQuestionModel>> rows();

    static constexpr const char* cellIdentifier = "kZBTableViewCellIdentifier";

private:
    void tabChanged(long index);
    void showHeader(const Value& summary);

    std::shared_ptr<UISegmentedControl> segControl_;
    std::shared_ptr<ZBTableView> tableView_;
    std::shared_ptr<ZBQuestionListHeaderView> headerView_;
    std::string subjectName_, examId_, paperId_;
    bool isPushing_ = false;
};
