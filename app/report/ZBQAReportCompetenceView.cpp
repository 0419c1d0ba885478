/*
 * Draws one subject's share history as a line chart with paging arrows and a comment below. A
 * render trims the two history lists to a common length, builds a new chart from them, sets the
 * arrows and the comment, and finishes in layOut, while a render without data goes to empty
 * instead. The arrows and the label are created once and reused, but the chart is replaced at each
 * render, so constraints that refer to it must be remade. Arrow presses go only to the weakly held
 * delegate and do not move the chart here.
 */
#include "ZBQAReportCompetenceView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ChartData.h"
#include "ConstraintMaker.h"
#include "CubicLineSampleFillFormatter.h"
#include "LineChartView.h"
#include "NSNumberFormatter.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "ZBPalette.h"
#include "ZBQAReportChartStyle.h"
#include "ZBQAReportComment.h"
#include "ZBQASingleReportViewModel.h"

namespace {

std::shared_ptr<UIColor> accent() {
    return ZBPalette::brandRed();
}

// Only appends the sign and does not scale, so values must already be in percent. The style shows
// no decimals: 85.23 reads "85%".
std::shared_ptr<NSNumberFormatter> percentSuffix() {
    auto formatter = std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::NoStyle);
    formatter->setPositiveSuffix("%");
    return formatter;
}

// The name is the middle part of the picture names: "left" loads analytic_icon_left_default and
// analytic_icon_left_disabled.
std::shared_ptr<UIButton> arrow(const std::string& name) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setImage(UIImage::imageNamed("analytic_icon_" + name + "_default"), UIControlStateNormal);
    button->setImage(UIImage::imageNamed("analytic_icon_" + name + "_disabled"), UIControlStateDisabled);
    return button;
}

}  // namespace

std::shared_ptr<ZBQAReportCompetenceView> ZBQAReportCompetenceView::create() {
    auto view = std::make_shared<ZBQAReportCompetenceView>();
    // The empty card keeps room for its title picture; content, when there is some, sets the height.
    view->makeConstraints([](ConstraintMaker& make) { make.height().equalTo(45).priorityLow(); });
    return view;
}

ZBQAReportCompetenceView::ZBQAReportCompetenceView() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(10);
}

double ZBQAReportCompetenceView::leadingNumber(const std::string& text) {
    // strtod reads the longest leading number and stops at "%"; no number at all reads 0.
    const double value = std::strtod(text.c_str(), nullptr);
    // strtod also accepts "inf" and "nan" and returns infinity on overflow. Such values become 0
    // here, so they never reach the chart.
    return std::isfinite(value) ? value : 0;
}

// Creates and styles the chart when there is none. Both render and empty drop the old one, so the
// next call builds a new chart with the same settings, and a reference to an earlier chart no
// longer leads to the one on screen.
const std::shared_ptr<LineChartView>& ZBQAReportCompetenceView::lineChartView() {
    if (!lineChartView_) {
        auto chart = std::make_shared<LineChartView>();
        ZBQAReportChartStyle::apply(*chart, "还暂没有数据！");
        chart->xAxis().setLabelsToSkip(0);
        chart->leftAxis().setLabelCount(5, false);
        chart->leftAxis().setAxisMinValue(0);
        // Room above the highest point for its value label (the maximum still follows the data).
        chart->leftAxis().setSpaceTop(0.25);
        chart->leftAxis().setValueFormatter(percentSuffix());
        chart->rightAxis().setEnabled(false);
        lineChartView_ = chart;
    }
    return lineChartView_;
}

// The button gets only a weak pointer back to this view, which owns it, so the two do not keep
// each other alive. Since shared() is needed, the first call must come after the view is owned by
// a shared_ptr, not from the constructor.
const std::shared_ptr<UIButton>& ZBQAReportCompetenceView::leftButton() {
    if (!leftButton_) {
        leftButton_ = arrow("left");
        addWeakTarget(leftButton_,
                      std::weak_ptr<ZBQAReportCompetenceView>(
                          std::static_pointer_cast<ZBQAReportCompetenceView>(shared())),
                      &ZBQAReportCompetenceView::leftButtonAction);
    }
    return leftButton_;
}

const std::shared_ptr<UIButton>& ZBQAReportCompetenceView::rightButton() {
    if (!rightButton_) {
        rightButton_ = arrow("right");
        addWeakTarget(rightButton_,
                      std::weak_ptr<ZBQAReportCompetenceView>(
                          std::static_pointer_cast<ZBQAReportCompetenceView>(shared())),
                      &ZBQAReportCompetenceView::rightButtonAction);
    }
    return rightButton_;
}

const std::shared_ptr<UILabel>& ZBQAReportCompetenceView::conclusionLabel() {
    if (!conclusionLabel_) conclusionLabel_ = ZBQAReportComment::makeLabel();
    return conclusionLabel_;
}

void ZBQAReportCompetenceView::renderViewWithViewModel(const ZBQASingleReportViewModel& viewModel) {
    // The two lists are parallel; should they differ in length, the shorter one counts.
    const std::size_t count =
        std::min(viewModel.subjectHistoryTime().size(), viewModel.subjectHistoryCompetence().size());
    // Leaves before anything is created, so the code below can rely on at least one date and one
    // share.
    if (count == 0) return empty();
    // Both lists are cut to the same length from the front: 7 dates and 6 shares leave the first 6
    // of each.
    const std::vector<std::string> times(viewModel.subjectHistoryTime().begin(),
                                         viewModel.subjectHistoryTime().begin() + static_cast<long>(count));
    const std::vector<std::string> shares(
        viewModel.subjectHistoryCompetence().begin(),
        viewModel.subjectHistoryCompetence().begin() + static_cast<long>(count));
    // Dropping the old chart also drops its scroll position and scale, so paging done for an
    // earlier subject does not carry over.
    if (lineChartView_) {
        lineChartView_->removeFromSuperview();
        lineChartView_.reset();
    }
    // One exam shows as a flat segment from a blank category to its date.
    std::vector<std::string> labels = times;
    if (times.size() == 1) labels = {" ", times.front()};
    std::vector<ChartDataEntry> entries;
    // A line needs two points, so a single share is entered twice, at index 0 and 1, matching the
    // two labels above. "0.8523%" is read as 0.8523 and drawn at 85.23.
    if (shares.size() == 1) {
        const double value = leadingNumber(shares.front()) * 100;
        entries = {{value, 0}, {value, 1}};
    } else {
        for (std::size_t i = 0; i < shares.size(); ++i)
            entries.push_back({leadingNumber(shares[i]) * 100, static_cast<int>(i)});
    }
    auto set = std::make_shared<ChartDataSet>(std::move(entries), "");
    set->setDrawCubicEnabled(true);
    set->setCubicIntensity(0.2);
    set->setColor(accent());
    set->setLineWidth(1.8);
    set->setCircleRadius(4);
    set->setCircleColor(accent());
    set->setCircleHoleColor(UIColor::whiteColor());
    set->setDrawFilledEnabled(true);
    set->setFillColor(accent());
    set->setFillAlpha(0.2);
    set->setFillFormatter(&CubicLineSampleFillFormatter::fillLinePosition);
    set->setDrawHorizontalHighlightIndicator(false);
    set->setValueFormatter(percentSuffix());
    // The labels are a copy of the dates, so moving them away here leaves times intact for the
    // arrow check further down.
    auto data = std::make_shared<ChartData>(std::move(labels), std::vector{set});
    data->setValueFont(UIFont::systemFontOfSize(10));
    data->setValueTextColor(accent());
    auto chart = lineChartView();
    chart->setData(data);
    // The range limit works on the chart's data, so it is set after setData. A range of 4 reaches
    // from index 0 to index 4, which is five exams.
    chart->setVisibleXRangeMaximum(visibleRange);
    chart->moveViewToX(0);
    leftButton()->setEnabled(false);
    // Five exams fit in the visible range, so the right arrow stays disabled. A sixth exam, at
    // index 5, enables it.
    rightButton()->setEnabled(times.size() > 5);
    ZBQAReportComment::show(*conclusionLabel(), viewModel.competenceJudge().value_or(""));
    layOut();
}

// Works on the members and not on the getters, which would create the views just to remove them.
// The arrows and the label stay stored for the next render, and once they are out of the card
// nothing but the low-priority height from create sets its size.
void ZBQAReportCompetenceView::empty() {
    if (lineChartView_) {
        lineChartView_->removeFromSuperview();
        lineChartView_.reset();
    }
    if (leftButton_) leftButton_->removeFromSuperview();
    if (rightButton_) rightButton_->removeFromSuperview();
    if (conclusionLabel_) {
        conclusionLabel_->removeFromSuperview();
        ZBQAReportComment::show(*conclusionLabel_, "");
    }
    setNeedsLayout();
}

// Runs at the end of each render that has data. The arrows hang from the chart, and that chart is
// new each time, so their constraints are remade rather than added to those that refer to the
// removed one.
void ZBQAReportCompetenceView::layOut() {
    addSubview(lineChartView());
    addSubview(leftButton());
    addSubview(rightButton());
    addSubview(conclusionLabel());
    lineChartView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(40);
        make.left().equalTo(10);
        make.right().equalTo(-10);
        make.height().equalTo(165);
    });
    // The arrows stand 12.5 points either side of the card's centre, which leaves 25 points
    // between them.
    leftButton()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(lineChartView(), Attribute::Bottom);
        make.right().equalTo(shared(), Attribute::CenterX).offset(-12.5);
    });
    rightButton()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(lineChartView(), Attribute::Bottom);
        make.left().equalTo(shared(), Attribute::CenterX).offset(12.5);
    });
    // Closes the vertical chain that sets the card's height: 40 above the chart, 165 for the
    // chart, the arrow's height, a gap of 24, the comment and 30 below it. This chain outweighs
    // the low-priority height of the empty card.
    conclusionLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(leftButton(), Attribute::Bottom).offset(24);
        make.left().equalTo(14);
        make.right().equalTo(-14);
        make.bottom().equalTo(-30);
    });
    setNeedsLayout();
}

// If the delegate is gone, lock gives null and the press is ignored. The arrows' enabled states
// are left as they are, so whoever pages the chart must update them.
void ZBQAReportCompetenceView::leftButtonAction() {
    if (auto delegate = delegate_.lock()) delegate->leftButtonDidPress();
}

void ZBQAReportCompetenceView::rightButtonAction() {
    if (auto delegate = delegate_.lock()) delegate->rightButtonDidPress();
}
