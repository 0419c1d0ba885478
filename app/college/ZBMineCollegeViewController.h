#pragma once
// ZBMineCollegeViewController: the college forecast's home ("目标大学"). Its coloured header shows the
// newest stored exam's score (step buttons move between the stored exams), opens the forecast from that
// score or from a goal typed in the goal alert ("测分"), and chooses the exam region; below it the table
// opens the college list and shows up to three target colleges, each opening its college page.
// Exams come from the account database; target colleges from the service, else the stored list of the
// last successful fetch (offline), with a toast when there is none; an answer the store refused is shown
// as it came, with the storage toast. Every appearance reloads both.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIActionSheet.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"
#include "ZBExamModel.h"
#include "ZBMineCollegeGoalAlertView.h"
#include "ZBMineCollegeGoalHeaderView.h"
#include "ZBMineCollegeTargetCollege.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBMineCollegeViewController : public ZBViewController,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate,
                                    public ZBMineCollegeGoalAlerViewDelegate,
                                    public UIActionSheetDelegate {
public:
    // The score type of a published exam's score and of a typed goal.
    static constexpr const char* examScoreType = "2";
    static constexpr const char* goalScoreType = "1";
    static constexpr const char* noCollegeToast = "你没有选择任何大学哦！";
    static constexpr const char* goalRefusedToast = "请输入0-750之间的整数";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void tryToFetchTargetCollegeScoral();
    void tryToFetchTargetCollege();
    void leftShiftButtonAction();
    void rightShiftButtonAction();
    void segueToForecastWebViewController();
    void fillInScoreButtonAction();
    void regionButtonAction();
    bool getScoreGoal() override;
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;

    // The goal typed, judged by its leading integer (as far as it fits): accepted from 1 to 749.
    static bool isAcceptedGoal(const std::string& text);
    // An exam's score as the header shows it, and its type name with its date.
    static std::string scoreText(const ZBExamModel& exam);
    static std::string examInfoText(const ZBExamModel& exam);

    const std::vector<std::shared_ptr<ZBMineCollegeTargetCollege>>& targetCollegeArr() const {
        return targetCollegeArr_;
    }
    const std::string& scoreType() const { return scoreType_; }
    const std::shared_ptr<ZBMineCollegeGoalAlertView>& goalAlertView() const { return goalAlertView_; }

    const std::shared_ptr<ZBTableView>& tableView();
    const std::shared_ptr<ZBMineCollegeGoalHeaderView>& goalHeaderView();
    const std::shared_ptr<UIView>& tableHeaderBackGroudView();
    const std::shared_ptr<UIButton>& fillInScoreButton();
    const std::shared_ptr<UIButton>& regionButton();
    const std::shared_ptr<UIView>& regionContainerView();
    const std::shared_ptr<UILabel>& regionLabel();
    const std::shared_ptr<UIImageView>& regionImageView();

    // Table.
    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView&, long section) override { return section == 0 ? 1 : 3; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override {
        return indexPath.section == 0 ? 55 : 77;
    }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;

private:
    std::shared_ptr<ZBMineCollegeViewController> self();
    void showExamAt(long index);
    void showTargetColleges(std::vector<std::shared_ptr<ZBMineCollegeTargetCollege>> colleges);
    void openCollegeList();
    void showRegionName(const std::string& name);

    std::vector<std::shared_ptr<ZBMineCollegeTargetCollege>> targetCollegeArr_;
    std::vector<std::shared_ptr<ZBExamModel>> examArr_;
    long selectedIndex_ = 0;
    std::string scoreType_ = goalScoreType;
    std::shared_ptr<ZBMineCollegeGoalAlertView> goalAlertView_;
    std::shared_ptr<ZBTableView> tableView_;
    std::shared_ptr<ZBMineCollegeGoalHeaderView> goalHeaderView_;
    std::shared_ptr<UIView> tableHeaderBackGroudView_, regionContainerView_;
    std::shared_ptr<UIButton> fillInScoreButton_, regionButton_;
    std::shared_ptr<UILabel> regionLabel_;
    std::shared_ptr<UIImageView> regionImageView_;
};
