#pragma once
// ZBQAReportCompetenceView: the competence trend section of a single-subject report — the grade defeat
// share of one subject over its stored exams as a smoothed, filled line in percent, five exams at a time,
// two arrows under the chart that report presses to the delegate (the host pages the chart through
// `lineChartView`, `leftButton` and `rightButton`), and the competence comment. Every render with exam dates
// makes a fresh, unscrolled chart, disables the left arrow and enables the right one only past five exams.
// A render without exam dates empties the card (no chart, arrows or comment), as before the first render,
// so a reused report never shows another subject's trend; the empty card keeps a 45-point band for its
// title picture.
//
// Threading: main thread only.
#include <memory>

#include "UIView.h"

class LineChartView;
class UIButton;
class UILabel;
class ZBQASingleReportViewModel;

// What the section tells its owner; each message does nothing unless the owner overrides it.
class ZBQAReportCompetenceViewDelegate {
public:
    virtual ~ZBQAReportCompetenceViewDelegate() = default;
    virtual void leftButtonDidPress() {}
    virtual void rightButtonDidPress() {}
};

class ZBQAReportCompetenceView : public UIView {
public:
    static std::shared_ptr<ZBQAReportCompetenceView> create();
    ZBQAReportCompetenceView();

    void renderViewWithViewModel(const ZBQASingleReportViewModel& viewModel);
    void setDelegate(std::weak_ptr<ZBQAReportCompetenceViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<LineChartView>& lineChartView();
    const std::shared_ptr<UIButton>& leftButton();
    const std::shared_ptr<UIButton>& rightButton();
    const std::shared_ptr<UILabel>& conclusionLabel();

    void leftButtonAction();
    void rightButtonAction();

    // The leading number of a "0.8523%" entry, 0 when there is none.
    static double leadingNumber(const std::string& text);
    static constexpr double visibleRange = 4;

private:
    void empty();
    void layOut();

    std::weak_ptr<ZBQAReportCompetenceViewDelegate> delegate_;
    std::shared_ptr<LineChartView> lineChartView_;
    std::shared_ptr<UIButton> leftButton_;
    std::shared_ptr<UIButton> rightButton_;
    std::shared_ptr<UILabel> conclusionLabel_;
};
