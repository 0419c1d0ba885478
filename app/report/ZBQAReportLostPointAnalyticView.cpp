/*
 * Compares the student's score rate with the grade's, question by question, in a horizontal bar
 * chart under three lost-point figures, with a conclusion text at the bottom.
 * renderViewWithViewModel fills the chart and labels, or calls reset to empty them when there are
 * no questions; both paths record the question count in questions_ and ask for a constraint
 * update. updateConstraints then lays the whole card out again, and layOutChart turns that count
 * into the chart's height. A render therefore doesn't touch the layout directly.
 */
#include "ZBQAReportLostPointAnalyticView.h"

#include <algorithm>

#include "BarChartView.h"
#include "ChartData.h"
#include "ConstraintMaker.h"
#include "NSNumberFormatter.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBQAReportCardParts.h"
#include "ZBQAReportChartStyle.h"
#include "ZBQAReportComment.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBReportNumbers.h"

namespace {

// One place for the colour shared by the titles, the legend texts and the chart's value texts.
std::shared_ptr<UIColor> brown() {
    return ZBPalette::textDark();
}

// Percent style multiplies by 100, so the rates have to come as fractions: 0.856 shows as 86%.
std::shared_ptr<NSNumberFormatter> percent() {
    auto formatter = std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::Percent);
    formatter->setMaximumFractionDigits(0);
    return formatter;
}

// The card's inner width in the report.
CGFloat innerWidth() {
    // On a 375-point screen this is 329. It depends on the screen alone, so updateConstraints can
    // use it before the card itself has a size.
    return UIScreen::mainScreen().bounds().size.width - 46;
}

}  // namespace

std::shared_ptr<ZBQAReportLostPointAnalyticView> ZBQAReportLostPointAnalyticView::create() {
    auto view = std::make_shared<ZBQAReportLostPointAnalyticView>();
    view->setUpViews();
    return view;
}

ZBQAReportLostPointAnalyticView::ZBQAReportLostPointAnalyticView() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(10);
}

// A name of 9 or more characters is cut to its first 7, by the same helper the question type table
// uses with 7 and 6; a name of 8 stays whole.
std::string ZBQAReportLostPointAnalyticView::questionLabel(const std::string& name) {
    return ZBReportNumbers::cutName(name, 9, 7);
}

// Only builds the view tree; positions come from updateConstraints, which the request at the end
// schedules. The views have to be added here first, since the constraints there tie siblings to
// one another.
void ZBQAReportLostPointAnalyticView::setUpViews() {
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             leftTitleLabel(), centerTitleLabel(), rightTitleLabel(), leftScoreLabel(), centerScoreLabel(),
             rightScoreLabel(), leftLineView(), rightLineView(), bottomLineView(), purpleView(),
             gradeRateLabel(), yellowView(), mineRateLabel(), horizontalChartView(), conclusionLabel()})
        addSubview(view);
    setNeedsUpdateConstraints();
}

// Runs again after each render, so its blocks remake their constraints. Plain makes would pile up,
// and the old chart height would conflict with the new one.
void ZBQAReportLostPointAnalyticView::updateConstraints() {
    const CGFloat w = innerWidth();
    const std::pair<std::shared_ptr<UILabel>, std::shared_ptr<UILabel>> columns[] = {
        {leftTitleLabel(), leftScoreLabel()},
        {centerTitleLabel(), centerScoreLabel()},
        {rightTitleLabel(), rightScoreLabel()}};
    // With w = 329 the outer columns centre 54.83 from the left and right edges and the middle one
    // on the card's centre. Each score takes its horizontal centre from its own title, so a column
    // is moved by changing this table alone.
    const std::pair<Attribute, CGFloat> centres[] = {
        {Attribute::Left, w / 6}, {Attribute::CenterX, 0}, {Attribute::Right, -w / 6}};
    for (std::size_t i = 0; i < 3; ++i) {
        columns[i].first->remakeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(45);
            make.centerX().equalTo(shared(), centres[i].first).offset(centres[i].second);
        });
        columns[i].second->remakeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalTo(columns[i].first);
            make.top().equalTo(columns[i].first, Attribute::Bottom).offset(10);
        });
    }
    // At w = 329 the dividers sit 109.67 + 4.67, about 114.33, from either edge. A height of 64
    // takes them from 45, level with the titles, down to 109.
    leftLineView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(45);
        make.width().equalTo(0.5);
        make.height().equalTo(64);
        make.left().equalTo(w / 3 + 14.0 / 3);
    });
    rightLineView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(45);
        make.width().equalTo(0.5);
        make.height().equalTo(64);
        make.right().equalTo(-(w / 3 + 14.0 / 3));
    });
    // Runs from the left title's outer edge to the right title's. The legend, the chart and the
    // conclusion hang below it in turn, so they all move with the height of the middle column.
    bottomLineView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(centerScoreLabel(), Attribute::Bottom).offset(20);
        make.height().equalTo(0.5);
        make.left().equalTo(leftTitleLabel());
        make.right().equalTo(rightTitleLabel());
    });
    // The legend is split around the card's centre line, 12.5 to either side: the grade's pair
    // ends there and the student's pair starts there. The grade's label is placed first and its
    // swatch to the left of it, so a longer text grows away from the centre.
    gradeRateLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(bottomLineView(), Attribute::Bottom).offset(22);
        make.right().equalTo(shared(), Attribute::CenterX).offset(-12.5);
    });
    purpleView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(bottomLineView(), Attribute::Bottom).offset(24);
        make.right().equalTo(gradeRateLabel(), Attribute::Left).offset(-8);
        make.width().height().equalTo(12.5);
    });
    yellowView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(bottomLineView(), Attribute::Bottom).offset(24);
        make.left().equalTo(shared(), Attribute::CenterX).offset(12.5);
        make.width().height().equalTo(12.5);
    });
    mineRateLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(bottomLineView(), Attribute::Bottom).offset(22);
        make.left().equalTo(yellowView(), Attribute::Right).offset(8);
    });
    // questions_ holds what the latest render or reset stored, so the height fits the data now in
    // the chart.
    layOutChart(questions_);
    // Tied both to the chart's bottom and to the card's, 30 above it, so the card grows and
    // shrinks with the number of questions and the length of the conclusion.
    conclusionLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(horizontalChartView(), Attribute::Bottom);
        make.left().equalTo(14);
        make.right().equalTo(-14);
        make.bottom().equalTo(-30);
    });
    // UIKit expects the base implementation to be called last, after the subclass has set its own
    // constraints.
    UIView::updateConstraints();
}

// No questions: the empty chart, 10 inside the card and 150 high; else 14 inside and 40 a question.
void ZBQAReportLostPointAnalyticView::layOutChart(std::size_t questions) {
    // Five questions give a height of 200 and two give 80, so a filled chart can be lower than the
    // empty one.
    const CGFloat inset = questions ? 14 : 10;
    const CGFloat height = questions ? heightPerQuestion * static_cast<CGFloat>(questions) : emptyChartHeight;
    horizontalChartView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(gradeRateLabel(), Attribute::Bottom).offset(20);
        make.left().equalTo(inset);
        make.right().equalTo(-inset);
        make.height().equalTo(height);
    });
}

void ZBQAReportLostPointAnalyticView::renderViewWithViewModel(const ZBQASingleReportViewModel& viewModel) {
    // The three lists are parallel; should they differ in length, the shortest counts.
    const std::size_t count =
        std::min({viewModel.mineScorePercent().size(), viewModel.gradeScorePercent().size(),
                  viewModel.questionNames().size()});
    // Without questions the whole card is emptied, the lost-point figures included, even if the
    // model has them.
    if (count == 0) return reset();
    std::vector<std::string> labels;
    std::vector<ChartDataEntry> grade, mine;
    // Index i ties a question's label, the grade's bar and the student's bar together as one
    // group, so the three vectors are filled in step.
    for (std::size_t i = 0; i < count; ++i) {
        labels.push_back(questionLabel(viewModel.questionNames()[i]));
        grade.push_back({ZBReportNumbers::real(viewModel.gradeScorePercent()[i]), static_cast<int>(i)});
        mine.push_back({ZBReportNumbers::real(viewModel.mineScorePercent()[i]), static_cast<int>(i)});
    }
    auto formatter = percent();
    std::vector<std::shared_ptr<ChartDataSet>> sets;
    // The grade's set comes first and the student's second, the same order as the legend. Both
    // sets share one formatter.
    for (auto& [entries, color] :
         {std::pair{grade, ZBPalette::chartPurple()}, std::pair{mine, ZBPalette::amber()}}) {
        auto set = std::make_shared<ChartDataSet>(entries, "");
        set->setColor(color);
        set->setBarSpace(0.33);
        set->setValueFormatter(formatter);
        sets.push_back(set);
    }
    auto data = std::make_shared<ChartData>(std::move(labels), std::move(sets));
    data->setGroupSpace(0.667);
    data->setValueFont(UIFont::systemFontOfSize(9));
    data->setValueTextColor(brown());
    horizontalChartView()->setData(data);
    // Stored for updateConstraints, which resizes the chart. The request at the end of this method
    // makes it run; without that the new bars would have to share the old height.
    questions_ = count;
    const auto& model = viewModel.model();
    // A missing model or figure shows as an empty text here; the placeholder stands only for a
    // card without questions.
    leftScoreLabel()->setText(model ? model->simpleLostPoint().value_or("") : "");
    centerScoreLabel()->setText(model ? model->middleLostPoint().value_or("") : "");
    rightScoreLabel()->setText(model ? model->hardLostPoint().value_or("") : "");
    ZBQAReportComment::show(*conclusionLabel(), model ? model->lostPointAnalyticJudge().value_or("") : "");
    setNeedsUpdateConstraints();
}

// Clears what an earlier render left, so a reused card doesn't show another report's bars or
// figures. With its data taken away the chart is left with the no-data text given in
// horizontalChartView, and a count of 0 selects the empty height at the next constraint update.
void ZBQAReportLostPointAnalyticView::reset() {
    horizontalChartView()->setData(nullptr);
    questions_ = 0;
    for (const auto& label : {leftScoreLabel(), centerScoreLabel(), rightScoreLabel()})
        label->setText(placeholder);
    ZBQAReportComment::show(*conclusionLabel(), "");
    setNeedsUpdateConstraints();
}

// This accessor and those below build their view on first use, already styled, and return the same
// object afterwards. setUpViews calls each of them, so after create they all exist.
const std::shared_ptr<UILabel>& ZBQAReportLostPointAnalyticView::leftTitleLabel() {
    if (!leftTitleLabel_) leftTitleLabel_ = ZBQAReportCardParts::label("简单题失分", 15, brown());
    return leftTitleLabel_;
}
const std::shared_ptr<UILabel>& ZBQAReportLostPointAnalyticView::centerTitleLabel() {
    if (!centerTitleLabel_) centerTitleLabel_ = ZBQAReportCardParts::label("中等题丢分", 15, brown());
    return centerTitleLabel_;
}
const std::shared_ptr<UILabel>& ZBQAReportLostPointAnalyticView::rightTitleLabel() {
    if (!rightTitleLabel_) rightTitleLabel_ = ZBQAReportCardParts::label("困难题丢分", 15, brown());
    return rightTitleLabel_;
}
const std::shared_ptr<UILabel>& ZBQAReportLostPointAnalyticView::leftScoreLabel() {
    // Starts with the placeholder that reset also writes, so a new card and a reset one read
    // alike; the other two scores do the same.
    if (!leftScoreLabel_)
        leftScoreLabel_ = ZBQAReportCardParts::label(placeholder, 30, ZBPalette::brandRed());
    return leftScoreLabel_;
}
const std::shared_ptr<UILabel>& ZBQAReportLostPointAnalyticView::centerScoreLabel() {
    if (!centerScoreLabel_)
        centerScoreLabel_ = ZBQAReportCardParts::label(placeholder, 30, ZBPalette::brandRed());
    return centerScoreLabel_;
}
const std::shared_ptr<UILabel>& ZBQAReportLostPointAnalyticView::rightScoreLabel() {
    if (!rightScoreLabel_)
        rightScoreLabel_ = ZBQAReportCardParts::label(placeholder, 30, ZBPalette::brandRed());
    return rightScoreLabel_;
}
const std::shared_ptr<UIView>& ZBQAReportLostPointAnalyticView::leftLineView() {
    if (!leftLineView_) leftLineView_ = ZBQAReportCardParts::swatch(ZBPalette::borderGrey());
    return leftLineView_;
}
const std::shared_ptr<UIView>& ZBQAReportLostPointAnalyticView::rightLineView() {
    if (!rightLineView_) rightLineView_ = ZBQAReportCardParts::swatch(ZBPalette::borderGrey());
    return rightLineView_;
}
const std::shared_ptr<UIView>& ZBQAReportLostPointAnalyticView::bottomLineView() {
    if (!bottomLineView_) bottomLineView_ = ZBQAReportCardParts::swatch(ZBPalette::borderGrey());
    return bottomLineView_;
}
// Has to keep the colour the grade's bars get in renderViewWithViewModel, or the legend no longer
// matches the chart.
const std::shared_ptr<UIView>& ZBQAReportLostPointAnalyticView::purpleView() {
    if (!purpleView_) purpleView_ = ZBQAReportCardParts::swatch(ZBPalette::chartPurple());
    return purpleView_;
}
const std::shared_ptr<UILabel>& ZBQAReportLostPointAnalyticView::gradeRateLabel() {
    if (!gradeRateLabel_) gradeRateLabel_ = ZBQAReportCardParts::label("年级得分率", 12, brown());
    return gradeRateLabel_;
}
const std::shared_ptr<UIView>& ZBQAReportLostPointAnalyticView::yellowView() {
    if (!yellowView_) yellowView_ = ZBQAReportCardParts::swatch(ZBPalette::swatchYellow());
    return yellowView_;
}
const std::shared_ptr<UILabel>& ZBQAReportLostPointAnalyticView::mineRateLabel() {
    if (!mineRateLabel_) mineRateLabel_ = ZBQAReportCardParts::label("我的得分率", 12, brown());
    return mineRateLabel_;
}

const std::shared_ptr<HorizontalBarChartView>& ZBQAReportLostPointAnalyticView::horizontalChartView() {
    if (!horizontalChartView_) {
        auto chart = std::make_shared<HorizontalBarChartView>();
        ZBQAReportChartStyle::apply(*chart, "还暂没有数据哦！");
        // A fixed range starting at 0 keeps bar lengths comparable from one report to the next,
        // where a range taken from the data would change with it. The maximum of 1.1 leaves a
        // tenth beyond a full rate of 1, so a 100% bar ends short of the edge. Both axes get the
        // same range, so the scale is the same whichever one the bars are measured against.
        for (ChartYAxis* axis : {&chart->leftAxis(), &chart->rightAxis()}) {
            axis->setEnabled(true);
            axis->setAxisMinValue(0);
            axis->setAxisMaxValue(1.1);
            axis->setValueFormatter(percent());
        }
        horizontalChartView_ = chart;
    }
    return horizontalChartView_;
}

// Made by the same helper whose show fills it in render and reset, so the text should be set
// through show and not directly.
const std::shared_ptr<UILabel>& ZBQAReportLostPointAnalyticView::conclusionLabel() {
    if (!conclusionLabel_) conclusionLabel_ = ZBQAReportComment::makeLabel();
    return conclusionLabel_;
}
