#pragma once
// ZBWrongQuestionListViewController: the wrong questions of one subject not yet marked mastered ("%@错题本"),
// one section per semester, newest semester first, each headed "<semester>  n道错题". It shows the stored
// questions at once, refreshes the subject's questions from the server once per opening, and reads the
// stored questions again whenever it comes back into view (so a question mastered in the pager drops out
// and one recovered from the bin comes back). With no stored question it shows "还没有标记过错题哦！", or the
// no-network placeholder offline. A tapped question opens the detail pager over its semester's questions;
// the "回收站" button opens the subject's recycle bin. A failed refresh toasts and keeps what is shown.
//
// Threading: main thread only; the service's blocks hold the screen weakly, and a row reload asked by a
// cell is posted to the main queue and skipped when the row no longer exists.
#include <memory>
#include <vector>

#include "UITableView.h"
#include "ZBTableView.h"
#include "ZBViewController.h"
#include "ZBWQSubjectsModel.h"
#include "ZBWrongQuestionListCell.h"

class ZBWrongQuestionListViewController : public ZBViewController,
                                          public UITableViewDataSource,
                                          public UITableViewDelegate,
                                          public ZBWrongQuestionListCellDelegate {
public:
    using Semester = std::vector<std::shared_ptr<ZBWQQuestionModel>>;

    explicit ZBWrongQuestionListViewController(std::shared_ptr<ZBWQSubjectsModel> subjectModel);

    static inline const std::string emptyText = "还没有标记过错题哦！";
    // "<semester>  n道错题" of a section.
    static std::string headerText(const Semester& semester);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void rightBarButtonPressed() override;

    void getLocalData();
    void getDataFromeServer();

    const std::shared_ptr<ZBTableView>& tableView();
    const std::shared_ptr<ZBWQSubjectsModel>& subjectModel() const { return subjectModel_; }
    const std::vector<Semester>& dataSource() const { return dataSource_; }

    long numberOfSectionsInTableView(UITableView&) override;
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long section) override;
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 40; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 0.01; }
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

    void reloadSectionWithIndexPath(const NSIndexPath& indexPath, bool master) override;

private:
    void setUpSubViews();
    void showEmptyState();
    void removeEmptyState();

    std::shared_ptr<ZBWQSubjectsModel> subjectModel_;
    std::shared_ptr<ZBTableView> tableView_;
    std::vector<Semester> dataSource_;
    std::shared_ptr<UIView> emptyView_;
};
