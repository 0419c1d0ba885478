#pragma once
// ZBScoreQueryViewController: the score query list ("成绩查询"): every stored exam, newest first, as a
// section of a header row (type, date, new-comment dot), rows of two subject scores (the total first) and
// the buttons "分析报告" and "X档案". It shows the stored exams at once, runs one asynchronous full-score
// refresh when loaded, reads the stored exams again after it and posts ZBScoreQueryFetchedNotification.
// Offline the stored list stays with the error's toast; with nothing stored the table shows its empty
// state ("请检查网络" without a network). Codes 10 and 11 open the binding screens and refresh once the
// binding has finished.
//
// Threading: main thread; the database reads run on "zbdatabase_queue" and come back to the main queue.
#include <memory>
#include <string>
#include <vector>

#include "ZBExamModel.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBScoreQueryViewController : public ZBViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate {
public:
    ~ZBScoreQueryViewController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void rightBarButtonPressed() override;

    void getLocalData();
    void getRemoteData();

    // The stored exams oldest first, each with its display list: the total row "总分", then its subjects.
    static std::vector<std::shared_ptr<ZBExamModel>> displayExams();
    // The total row of an exam's display list.
    static std::shared_ptr<ZBSubjectScoreModel> totalRowOfExam(const ZBExamModel& exam);
    // "%@ %@  ": the exam type name and the date.
    static std::string headerText(const ZBExamModel& exam);

    const std::shared_ptr<ZBTableView>& tableView();
    const std::vector<std::shared_ptr<ZBExamModel>>& dataArray() const { return dataArray_; }

    long numberOfSectionsInTableView(UITableView&) override;
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 9; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 50; }
    std::shared_ptr<UIView> viewForFooterInSection(UITableView&, long section) override;
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

private:
    std::weak_ptr<ZBScoreQueryViewController> weakSelf();
    const std::shared_ptr<ZBExamModel>& examOfSection(long section) const;
    void pushScreen(const std::shared_ptr<UIViewController>& screen);
    void observeBinding();
    std::vector<std::shared_ptr<ZBExamModel>> dataArray_;
    std::shared_ptr<ZBTableView> tableView_;
    bool observesBinding_ = false;
    bool isPushing_ = false;
};
