#pragma once
// ZBQASingleReportView: the single-subject report page — a scroll view on the report yellow that stacks
// the title card and the contrast, points got and lost, competence trend and lost points by difficulty
// sections, each under its title picture, 53 points apart and one screen wide; outside the sample a row
// of two buttons ("查看试题解析", "X档案") ends the page, and a hidden promotion button waits for the host.
// The view computes nothing: `renderWithViewModel` draws the title, contrast and trend from the stored
// rows, `updateWithViewModel` the two sections that need the paper's question statistics. Taps go to the
// delegate. The host reuses one view for every subject; `shareSections` names the band (the button row)
// that the share picture leaves out.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UIView.h"
#include "ZBQAReportCompetenceView.h"
#include "ZBQAReportContrastView.h"
#include "ZBSection.h"

class UIButton;
class UIImageView;
class UIScrollView;
class ZBButton;
class ZBQAReportGetAndLostPointView;
class ZBQAReportLostPointAnalyticView;
class ZBQAReportTitleView;
class ZBQASingleReportViewModel;

// What the page tells its owner; each message does nothing unless the owner overrides it.
class ZBQaSingleReportViewDelegate {
public:
    virtual ~ZBQaSingleReportViewDelegate() = default;
    virtual void titleMedalImageViewDidPress() {}
    virtual void badgeMedalImageViewDidPress() {}
    virtual void analyticButtonDidPress() {}
    virtual void XButtonDidPress() {}
    virtual void leftButtonDidPress() {}
    virtual void rightButtonDidPress() {}
};

class ZBQASingleReportView : public UIView,
                             public ZBQAReportContrastViewDelegate,
                             public ZBQAReportCompetenceViewDelegate {
public:
    static std::shared_ptr<ZBQASingleReportView> create(const CGRect& frame, bool isExample);
    ZBQASingleReportView(const CGRect& frame, bool isExample);

    void renderWithViewModel(const ZBQASingleReportViewModel& viewModel);
    void updateWithViewModel(const ZBQASingleReportViewModel& viewModel);

    bool isExample() const { return isExample_; }
    void setDelegate(std::weak_ptr<ZBQaSingleReportViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<UIScrollView>& scrollView();
    const std::shared_ptr<ZBQAReportTitleView>& titleView();
    const std::shared_ptr<ZBQAReportContrastView>& constrastView();
    const std::shared_ptr<ZBQAReportGetAndLostPointView>& getAndLostPointView();
    const std::shared_ptr<ZBQAReportCompetenceView>& competenceView();
    const std::shared_ptr<ZBQAReportLostPointAnalyticView>& lostPointView();
    const std::shared_ptr<UIImageView>& constrastImageView();
    const std::shared_ptr<UIImageView>& getAndLostPoinImageView();
    const std::shared_ptr<UIImageView>& competenceImageView();
    const std::shared_ptr<UIImageView>& lostpoinImageView();
    const std::shared_ptr<ZBButton>& analyticButton();
    const std::shared_ptr<ZBButton>& XButton();
    const std::shared_ptr<UIButton>& daoliuButton();

    // The band of a captured page of `capturedHeight` points that its share leaves out: the button row
    // with its 10-point gap (none for the sample, which has no buttons).
    std::vector<ZBSection> shareSections(double capturedHeight) const;

    void analyticButtonAction();
    void XButtonAction();
    // From the sections.
    void titleMedalImageViewDidPress() override;
    void badgeMedalImageViewDidPress() override;
    void leftButtonDidPress() override;
    void rightButtonDidPress() override;

    void layoutSubviews() override;

    static constexpr CGFloat sectionGap = 53;
    static constexpr CGFloat pictureOverlap = 28;
    static constexpr CGFloat sideMargin = 9;
    // The end of the page: the gap above the buttons, the buttons and the margin under them.
    static constexpr CGFloat buttonGap = 10, buttonHeight = 44, bottomMargin = 20;

private:
    void setUpViews();
    void addConstraints();
    template <class Message>
    void tell(Message message);

    bool isExample_;
    std::weak_ptr<ZBQaSingleReportViewDelegate> delegate_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<ZBQAReportTitleView> titleView_;
    std::shared_ptr<ZBQAReportContrastView> constrastView_;
    std::shared_ptr<ZBQAReportGetAndLostPointView> getAndLostPointView_;
    std::shared_ptr<ZBQAReportCompetenceView> competenceView_;
    std::shared_ptr<ZBQAReportLostPointAnalyticView> lostPointView_;
    std::shared_ptr<UIImageView> constrastImageView_;
    std::shared_ptr<UIImageView> getAndLostPoinImageView_;
    std::shared_ptr<UIImageView> competenceImageView_;
    std::shared_ptr<UIImageView> lostpoinImageView_;
    std::shared_ptr<ZBButton> analyticButton_;
    std::shared_ptr<ZBButton> XButton_;
    std::shared_ptr<UIButton> daoliuButton_;
};
