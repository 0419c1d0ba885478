#pragma once
// ZBAnalyticReportViewController: the analysis report "分析报告" of one exam. A segment row offers the
// all-subject report ("全科目") and then one report per subject paper of the stored exam; one report view
// fills the rest of the screen. Each segment makes its view model on its first show, draws it from the
// stored rows at once, fetches the server's part and keeps the result for later visits (a revisit fetches
// nothing). An answer that arrives after its segment was left is kept in its segment but does not redraw
// the view of the segment shown now. A report the store refuses to keep (a read-only or full container) is
// shown all the same and told with the storage text, once per visit of the screen. From the reports the
// screen opens the question list of a paper, the rank tools of the exam, the medal explanations, a share
// picture of the whole report and, when the server's product configuration points at it, the custom-teacher
// page (an alert on the first visit of an account, a button afterwards).
//
// Opened with an exam, or for a jump (a tapped notice, the splash advertisement): then it refreshes the
// scores and reports on the newest exam of the answer; without any exam only the title shows.
//
// Threading: main thread only; the exam is re-read synchronously on the account database's queue.
#include <memory>
#include <string>
#include <vector>

#include "ZBQAAllReportView.h"
#include "ZBQASingleReportView.h"
#include "ZBStorageRefusalToast.h"
#include "ZBViewController.h"
#include "ZBViewControllerShareUtil.h"

class UIImage;
class UISegmentedControl;
class ZBExamModel;
class ZBReportSelectionModel;

class ZBAnalyticReportViewController : public ZBViewController,
                                       public ZBQaSingleReportViewDelegate,
                                       public ZBViewControllerShareUtilDelegate {
public:
    static constexpr const char* pageName = "PageZBAnalyticReport";
    static constexpr const char* generalEvent = "click_analysis_report_general";
    static constexpr const char* singleEvent = "click_analysis_report_single";
    static constexpr const char* questionEvent = "click_analysis_report_single_aquestion";
    static constexpr const char* medalEvent = "click_mine_medalwall_faq";
    // The per-account shown-once key of the promotion.
    static constexpr const char* promotionKey = "ZBAnalyticReportViewController";
    static constexpr const char* allSubjectsTitle = "全科目";
    static constexpr const char* allShareText =
        "我是学霸还是学酥，哪科成绩优异，哪科需要提升，就在Veltrasco全科分析报告。";
    static constexpr const char* singleShareText =
        "考试得失分详解，是容易疏忽大意还是基础不牢固，就在Veltrasco单科分析报告。";
    static constexpr double segmentRowHeight = 45;

    // The report of the exam.
    explicit ZBAnalyticReportViewController(std::shared_ptr<ZBExamModel> examModel);
    // No exam yet: the scores are refreshed and the newest exam is reported.
    explicit ZBAnalyticReportViewController(InitForJump);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void setUpModel();
    void segementedControlClickWithIndex(long index);
    void updateSingleReportViewModel(const std::shared_ptr<ZBReportSelectionModel>& selection);
    void updateAllReportViewModel(const std::shared_ptr<ZBReportSelectionModel>& selection);
    void setUpLeftShiftAndRightShiftGuideWithSelectionModel(const ZBReportSelectionModel& selection);

    // From the single-subject view.
    void titleMedalImageViewDidPress() override;
    void badgeMedalImageViewDidPress() override;
    void analyticButtonDidPress() override;
    void XButtonDidPress() override;
    void leftButtonDidPress() override;
    void rightButtonDidPress() override;

    void shareButtonDidPress();
    void daoliuButtonPressed();

    // The share picture of the report shown now (header, whole report, footer; a subject report without its
    // button row), or nullptr when the report cannot be captured.
    std::shared_ptr<UIImage> shareImage();
    // The custom-teacher page of the deployment: the web front end's test base in a development build, its
    // production base otherwise, followed by "/#/customTeacher".
    static std::string customTeacherURL();

    const std::shared_ptr<ZBExamModel>& examModel() const { return examModel_; }
    const std::vector<std::shared_ptr<ZBReportSelectionModel>>& selectionModelArr() const {
        return selectionModelArr_;
    }
    const std::vector<long>& dotXArray() const { return dotXArray_; }
    long currentDotX() const { return currentDotX_; }
    bool showDaoliuButton() const { return showDaoliuButton_; }
    // The segment shown now (0 the all-subject report).
    long selectedIndex() const { return selectedIndex_; }

    const std::shared_ptr<UISegmentedControl>& segmentedControl();
    const std::shared_ptr<UIView>& lineView();
    const std::shared_ptr<ZBQASingleReportView>& singleReportView();
    const std::shared_ptr<ZBQAAllReportView>& allReportView();
    const std::shared_ptr<UIButton>& shareButton();
    const std::shared_ptr<ZBViewControllerShareUtil>& shareUtil();

private:
    std::weak_ptr<ZBAnalyticReportViewController> weakSelf();
    void loadNewestExam();
    void showAllReport(const std::shared_ptr<ZBReportSelectionModel>& selection);
    void moveCompetenceChartToPage();
    void showPromotionAlert();
    bool isSelected(const ZBReportSelectionModel& selection) const;

    std::shared_ptr<ZBExamModel> examModel_;
    std::shared_ptr<UISegmentedControl> segmentedControl_;
    std::shared_ptr<UIView> lineView_;
    std::shared_ptr<ZBQASingleReportView> singleReportView_;
    std::shared_ptr<ZBQAAllReportView> allReportView_;
    std::shared_ptr<UIButton> shareButton_;
    std::shared_ptr<ZBViewControllerShareUtil> shareUtil_;
    std::vector<std::shared_ptr<ZBReportSelectionModel>> selectionModelArr_;
    std::vector<long> dotXArray_;
    long currentDotX_ = 0;
    long selectedIndex_ = 0;
    bool showDaoliuButton_ = false;
    ZBStorageRefusalToast refusals_;
};
