#pragma once
// ZBRankOtherViewController: the rank tools of one exam ("X档案"), two pages switched by the titles
// "模拟成绩" and "班级穿越" or by a swipe. Page 0 sets a typed total against the exam's real total and ranks
// (GET /v1/score/simulation); page 1 shows the rank the real total would have in every class of the grade
// (GET /v1/score/rank), the own class first. The class-crossing rows are stored by the score service, so the
// last answer shows at once, before the new one arrives; offline the stored rows stay and nothing else shows.
//
// Opened with an exam, or for a jump: the newest stored exam, else the newest exam of a synchronous refresh;
// without any exam both tables stay empty and nothing is sent. A help alert shows once per account
// ("X-First-In").
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "UIScrollView.h"
#include "UISegmentedControl.h"
#include "ZBClassRankTableView.h"
#include "ZBEditableAlertView.h"
#include "ZBExamModel.h"
#include "ZBSimulationTableView.h"
#include "ZBViewController.h"

class ZBRankOtherViewController : public ZBViewController,
                                  public UIScrollViewDelegate,
                                  public ZBEditableAlertViewDelegate,
                                  public ZBSimulationTableViewDelegate {
public:
    static constexpr const char* firstInKey = "X-First-In";
    static constexpr long maximumValue = 10000;

    explicit ZBRankOtherViewController(std::shared_ptr<ZBExamModel> model) : model_(std::move(model)) {}
    // The newest stored exam, or none (then the screen refreshes first).
    explicit ZBRankOtherViewController(InitForJump);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void rightBarButtonPressed() override;

    void getLocalData();
    void getRemoteData();
    void getRankOther();
    void simulateButtonPressed();
    void realoadViewWithIndex(long index);

    bool shouldConfirmWithInputText(const std::string& text) override;
    void confirmedWithInputText(const std::string& text) override;
    void simulationLabelDidPress() override { simulateButtonPressed(); }
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

    const std::shared_ptr<ZBExamModel>& model() const { return model_; }
    const std::shared_ptr<UIScrollView>& scrollView();
    const std::shared_ptr<ZBSimulationTableView>& simulationTableView();
    const std::shared_ptr<ZBClassRankTableView>& classRankTableView();
    const std::shared_ptr<UIView>& bottomView();
    const std::shared_ptr<UISegmentedControl>& segmentedControl();
    const std::shared_ptr<ZBEditableAlertView>& simulationAlertView();

    // The input check: ASCII digits only, above 0.
    static bool isAcceptedInput(const std::string& text);
    // The typed value; digits past 64 bits read as too large (maximumValue).
    static long long inputValue(const std::string& text);
    // The rows with the own class (by substring of the exam's class name) moved to the top.
    static ZBOtherClassIndexModel::List ownClassFirst(ZBOtherClassIndexModel::List rows,
                                                      const std::string& currentClassName);

private:
    std::weak_ptr<ZBRankOtherViewController> weakSelf();
    void showHelp();
    void scrollToPage(long page, bool animated);
    std::shared_ptr<ZBExamModel> model_;
    ZBOtherClassIndexModel::List dataArray_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<ZBSimulationTableView> simulationTableView_;
    std::shared_ptr<ZBClassRankTableView> classRankTableView_;
    std::shared_ptr<UIView> bottomView_;
    std::shared_ptr<UISegmentedControl> segmentedControl_;
    std::shared_ptr<ZBEditableAlertView> simulationAlertView_;
};
