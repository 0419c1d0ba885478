#pragma once
// ZBPracticeReportViewController: the report of one finished practice ("练习报告"): the score line (the kind,
// the subject and the points), the correction card, the knowledge-point card and the result card, and the
// buttons "错题解析" and "全部解析" that open the answer analysis on the same view model; a tap on a grid
// number opens it at that problem (only while the report is the visible screen). Everything comes from the
// view model it is given; the screen fetches and stores nothing.
//
// Sample mode (`initAsExampleWithPracticeType`, "练习样例报告") shows the sample the banners build from the
// sample resources: 数学, a practice record for type 1, a tutoring record for type 0; an unreadable resource
// gives an empty report.
//
// Threading: main thread only.
#include <memory>
#include <optional>

#include "NSNotificationCenter.h"
#include "RichTextLabel.h"
#include "ZBButton.h"
#include "ZBViewController.h"

class ZBCorrectResultView;
class ZBKnowledgePointReportView;
class ZBPracticeCardScrollView;
class ZBPracticeResultView;
class ZBPracticeViewModel;

class ZBPracticeReportViewController : public ZBViewController {
public:
    static std::shared_ptr<ZBPracticeReportViewController> initAsExampleWithPracticeType(
        long long practiceType);
    // The sample practice of the sample resources, as the banners and sample mode show it.
    static std::shared_ptr<ZBPracticeViewModel> exampleViewModel(long long practiceType);

    const std::shared_ptr<ZBPracticeViewModel>& viewModel() const { return viewModel_; }
    void setViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel);
    long long practiceType() const { return practiceType_; }
    bool isExample() const { return isExample_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void renderSubview();
    void renderScoreLabelWithScore(double score);
    void errorAnalyseButtonAction();
    void totalAnalyseButtonAction();
    void problemCellDidSelectWithNotification(const NSNotification& notification);

    const std::shared_ptr<RichTextLabel>& scoreLabel();
    const std::shared_ptr<ZBCorrectResultView>& correctResultView() const { return correctResultView_; }
    const std::shared_ptr<ZBKnowledgePointReportView>& knowledgePointView() const {
        return knowledgePointView_;
    }
    const std::shared_ptr<ZBPracticeResultView>& practiceResultView() const { return practiceResultView_; }
    const std::shared_ptr<ZBButton>& errorAnalyseButton() const { return errorAnalyseButton_; }
    const std::shared_ptr<ZBButton>& totalAnalyseButton() const { return totalAnalyseButton_; }

private:
    void setupUI();
    void addLayout();
    void sendEvent(const char* selfPracticeEvent, const char* tutorEvent) const;

    std::shared_ptr<ZBPracticeViewModel> viewModel_;
    long long practiceType_ = 1;
    bool isExample_ = false;
    std::shared_ptr<ZBPracticeCardScrollView> contentScorllView_;
    std::shared_ptr<RichTextLabel> scoreLabel_;
    std::shared_ptr<ZBCorrectResultView> correctResultView_;
    std::shared_ptr<ZBKnowledgePointReportView> knowledgePointView_;
    std::shared_ptr<ZBPracticeResultView> practiceResultView_;
    std::shared_ptr<ZBButton> errorAnalyseButton_, totalAnalyseButton_;
    std::shared_ptr<UIView> saparateLine_;
};
