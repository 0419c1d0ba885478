#pragma once
// ZBScoreViewController: the score tab, the first tab's root and the first screen after sign-in. A panel
// shows one exam's total and summary line ("期末考试2016-07-05 超过85.3%同学"), the previous and next
// buttons, the "分析报告" button and the trend graph of every stored exam's grade defeat share; below it the
// product banner and three shortcuts (成绩查询, 错题复习, 试题解析).
//
// Data: the stored exams from ZBScoreRankService when it loads, when a sign-in has set up the account's
// database (the tab loads with the tab bar, before the automatic sign-in binds it) and when the score query
// list has fetched; the synchronous full-score refresh at sign-in, on return to the foreground and after a
// binding. A refresh is drawn only when the newest exam changed, or when the panel shows no exams yet.
// Failures show no message: codes 10 and 11 show the empty state and keep the rows, code 1 empties the
// tables, anything else shows the stored exams. Offline the stored exams stay on screen.
//
// The exam list behind panel and graph holds the exams oldest first with the oldest repeated at the front
// and the newest at the end (n + 2 entries for n exams; empty stays empty); the copies are never chosen.
// The banner opens only an address the web screen's bridge accepts (the web front end's host).
// Screens of later features (错题复习, 试题解析) are asked of ZBScreenRegistry at tap time and the report of
// ZBScoreScreenLinks; while nobody has registered them a tap opens nothing.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LineGraphView.h"
#include "Value.h"
#include "ZBExamModel.h"
#include "ZBNetWorkError.h"
#include "ZBStorageRefusalToast.h"
#include "ZBViewController.h"

class UIButton;
class UIImageView;
class UILabel;
class UIScrollView;
class ZBGridBackGroundView;

class ZBScoreViewController : public ZBViewController, public LineGraphDataSource, public LineGraphDelegate {
public:
    using ExamList = std::vector<std::shared_ptr<ZBExamModel>>;

    ~ZBScoreViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- Operations (notification handlers and refresh steps).
    void getLocalData();
    void setUpModel();
    void didChangeAccount();
    void getRemoteDataWithArr(const ExamList& examsOldestFirst);
    void setUpEmptyModel();
    void updateViews();
    void productConfigAction(const Value& config);
    void showGuideAction();
    void guideViewTapAction();

    // ---- Controls' actions.
    void rankButtonPressed();
    void bannerButtonPressed();
    void scoreSearchButtonAction();
    void wrongQuestionRecordButtonAction();
    void questionAnalyticButtonAction();
    void titleTapAction();

    // ---- State.
    const ExamList& dataSource() const { return dataSource_; }
    std::optional<int> selectedIndex() const { return selectedIndex_; }
    bool isPushing() const { return isPushing_; }

    // ---- Views (made on first access).
    const std::shared_ptr<UIView>& scoreAllView();
    const std::shared_ptr<UILabel>& scoreTimeLabel();
    const std::shared_ptr<UILabel>& scoreLabel();
    const std::shared_ptr<UILabel>& noDataLabel();
    const std::shared_ptr<UIButton>& leftShiftButton();
    const std::shared_ptr<UIButton>& rightShiftButton();
    const std::shared_ptr<UIButton>& rankButton();
    const std::shared_ptr<LineGraphView>& trendGraphView();
    const std::shared_ptr<UIScrollView>& scorllView();
    const std::shared_ptr<ZBGridBackGroundView>& gridBackgroundView();
    const std::shared_ptr<UIButton>& bannerButton();
    const std::shared_ptr<UIImageView>& serviceImageView();
    const std::shared_ptr<UIButton>& scoreSearchButton();
    const std::shared_ptr<UIButton>& wrongQuestionRecordButton();
    const std::shared_ptr<UIButton>& questionAnalyticButton();

    // ---- Pure rules.
    // The summary line of an exam: type name, first 10 characters of its time, defeat share.
    static std::string summaryText(const ZBExamModel& exam);
    // A defeat share as "85.3%": single precision, × 100, at most one fraction digit; missing → "0%".
    static std::string percentText(const Value& share);
    // The total score in its plain number text ("586", "586.5"); empty when missing.
    static std::string scoreText(const Value& score);
    // The list with the oldest exam repeated at the front and the newest at the end; empty stays empty.
    static ExamList paddedList(const ExamList& examsOldestFirst);

    // ---- The line graph's questions and reports.
    int numberOfPointsInLineGraph(LineGraphView& graph) override;
    double valueForPointAtIndex(LineGraphView& graph, int index) override;
    void lineGraphDidChoosePointAtIndex(LineGraphView& graph, int index) override;
    void lineGraphDidChooseDot(LineGraphView& graph, const std::shared_ptr<LineGraphDotView>& dot) override;
    void lineGraphDidFinishEntrance(LineGraphView& graph) override;

protected:
    void initSubViews() override;
    void addConstraint() override;

private:
    void observeNotifications();
    void handleRefreshFailure(const ZBNetWorkError& error);
    void showExamViews(bool shown);
    void showSummaryOfExam(const ZBExamModel& exam);
    void sizeGraph();
    void pushScreen(const std::shared_ptr<UIViewController>& screen, const char* event);
    std::shared_ptr<UIButton> makeShortcut(const char* image, const char* title);
    // The previous or next button: it moves the graph's chosen dot.
    std::shared_ptr<UIButton> makeShiftButton(double x, const char* image, const char* identifier,
                                              void (LineGraphView::*move)());
    double panelHeight() const;

    ExamList dataSource_;
    std::optional<int> selectedIndex_;
    bool needRefreshChart_ = false;
    // The newest exam of the list the panel and the graph show; null in the initial and the empty state.
    std::shared_ptr<ZBExamModel> drawnNewest_;
    bool isPushing_ = false;
    ZBStorageRefusalToast refusals_;

    std::shared_ptr<UIView> scoreAllView_;
    std::shared_ptr<UILabel> scoreTimeLabel_;
    std::shared_ptr<UILabel> scoreLabel_;
    std::shared_ptr<UILabel> noDataLabel_;
    std::shared_ptr<UIButton> leftShiftButton_;
    std::shared_ptr<UIButton> rightShiftButton_;
    std::shared_ptr<UIButton> rankButton_;
    std::shared_ptr<LineGraphView> trendGraphView_;
    std::shared_ptr<UIScrollView> scorllView_;
    std::shared_ptr<ZBGridBackGroundView> gridBackgroundView_;
    std::shared_ptr<UIButton> bannerButton_;
    std::shared_ptr<UIImageView> serviceImageView_;
    std::shared_ptr<UIButton> scoreSearchButton_;
    std::shared_ptr<UIButton> wrongQuestionRecordButton_;
    std::shared_ptr<UIButton> questionAnalyticButton_;
};
