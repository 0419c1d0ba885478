#pragma once
// ZBQuestionAnalysisController: the entry of the question analysis ("试题解析"): one section per exam
// with a question analysis, the exam row followed by a row per subject paper, the exams the service
// wrote last first. It shows the stored exams at once and again after the server's answer, succeeded or
// not; with no network and nothing stored it shows the no-network placeholder. A refusal because no
// student (11) or no phone (10) is bound opens the binding screen and fetches again once the binding
// is done (a single observation, however often it is refused). A paper row opens that paper's question
// list (one at a time); exam rows do nothing.
//
// Threading: main thread only.
#include <memory>

#include "UITableView.h"
#include "ZBQAExamInfoModel.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBQuestionAnalysisController : public ZBViewController,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate {
public:
    ~ZBQuestionAnalysisController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getLocalData();
    void getRemoteData();

    long numberOfSectionsInTableView(UITableView&) override;
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 9.0; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 0.01; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

    const std::shared_ptr<ZBTableView>& questionTableView();
    static constexpr const char* cellIdentifier = "ZBQuestionAnalyticTableViewCellIndentifier";

private:
    std::shared_ptr<ZBQAExamInfoModel> examAt(long section);
    void observeBinding();

    std::shared_ptr<ZBTableView> questionTableView_;
    bool isPushing_ = false;
    bool observingBinding_ = false;
};
