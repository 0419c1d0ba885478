#pragma once
// ZBQAAllReportView: the all-subject report page of one exam — a scroll view on the report yellow with
// six cards in a fixed order (title, conclusion, subject information, score level, progress,
// contribution), each after the first under its title picture, 53 points apart and one screen wide less
// 9 on either side. The page computes nothing: `renderViewWithViewModel` draws the title, progress and
// radar from the stored exam, `updateWithViewModel` the conclusion, subject table, score level and the
// contribution's bars once the deep report and the school's flags are in the view model, then fixes the
// conclusion card to the height it returned and lays the page out again. The update measures the
// conclusion at its card's width, so it must run once the page is laid out. `scrollView` holds the whole
// report, which the report screen captures whole to share it.
//
// Threading: main thread only.
#include <memory>

#include "UIView.h"

class UIImageView;
class UIScrollView;
class ZBQAAllReportViewModel;
class ZBQAReportConclusionView;
class ZBQAReportContributionView;
class ZBQAReportLevelView;
class ZBQAReportProgressView;
class ZBQAReportSubjectInfoView;
class ZBQAReportTitleView;

class ZBQAAllReportView : public UIView {
public:
    static std::shared_ptr<ZBQAAllReportView> create(const CGRect& frame, bool isExample);
    ZBQAAllReportView(const CGRect& frame, bool isExample);

    void renderViewWithViewModel(const ZBQAAllReportViewModel& viewModel);
    void updateWithViewModel(const ZBQAAllReportViewModel& viewModel);

    bool isExample() const { return isExample_; }
    double conclusionViewHeight() const { return conclusionViewHeight_; }

    const std::shared_ptr<UIScrollView>& scrollView();
    const std::shared_ptr<ZBQAReportTitleView>& titleView();
    const std::shared_ptr<ZBQAReportConclusionView>& conclusionView();
    const std::shared_ptr<ZBQAReportSubjectInfoView>& subjectInfoView();
    const std::shared_ptr<ZBQAReportLevelView>& levelView();
    const std::shared_ptr<ZBQAReportProgressView>& progressView();
    const std::shared_ptr<ZBQAReportContributionView>& contributionView();
    const std::shared_ptr<UIImageView>& conclusionImageView();
    const std::shared_ptr<UIImageView>& subjectInfoImageView();
    const std::shared_ptr<UIImageView>& levelImageView();
    const std::shared_ptr<UIImageView>& progressImageView();
    const std::shared_ptr<UIImageView>& contributionImageView();

    void layoutSubviews() override;

    static constexpr double bottomMargin = 20;

private:
    void setUpViews();
    void addConstraints();

    bool isExample_;
    double conclusionViewHeight_ = 0;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<ZBQAReportTitleView> titleView_;
    std::shared_ptr<ZBQAReportConclusionView> conclusionView_;
    std::shared_ptr<ZBQAReportSubjectInfoView> subjectInfoView_;
    std::shared_ptr<ZBQAReportLevelView> levelView_;
    std::shared_ptr<ZBQAReportProgressView> progressView_;
    std::shared_ptr<ZBQAReportContributionView> contributionView_;
    std::shared_ptr<UIImageView> conclusionImageView_;
    std::shared_ptr<UIImageView> subjectInfoImageView_;
    std::shared_ptr<UIImageView> levelImageView_;
    std::shared_ptr<UIImageView> progressImageView_;
    std::shared_ptr<UIImageView> contributionImageView_;
};
