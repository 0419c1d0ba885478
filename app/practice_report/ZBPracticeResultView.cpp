/*
 * Draws how the problems spread over the difficulty grades, once as a pie and once as paired bars.
 * setupUI builds the views and their constraints, with the legend and the bar chart created on
 * first request; after that renderWithViewModel turns the two count vectors into fresh chart data.
 * The counts run from the easiest grade to the hardest while the bars run the other way, so barSet
 * mirrors the positions to match barLabels. setupUI has to come before the pie is rendered, since
 * it creates pieView_.
 */
#include "ZBPracticeResultView.h"

#include "BarChartView.h"
#include "ChartData.h"
#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "NSNumberFormatter.h"
#include "NSTextAttachment.h"
#include "RichTextLabel.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ZBInfoPieView.h"
#include "ZBPalette.h"
#include "ZBPracticeDifficultyGrades.h"
#include "ZBPracticeViewModel.h"

namespace {

// Functions instead of colour objects, so the palette is asked when a chart or legend is built and
// not while globals are initialised.
const auto kRightColor = [] { return ZBPalette::amber(); };
const auto kAllColor = [] { return ZBPalette::chartPurple(); };

// A legend entry: a 10 × 10 square at the left of a 16 × 10 box, then the text.
std::shared_ptr<RichTextLabel> legendEntry(const std::shared_ptr<UIColor>& color, const std::string& text) {
    // The box is 6 wider than the square, which makes the gap before the text.
    auto box = UIView::create(CGRectMake(0, 0, 16, 10));
    auto square = UIView::create(CGRectMake(0, 0, 10, 10));
    square->setBackgroundColor(color);
    box->addSubview(square);
    auto entry = std::make_shared<NSMutableAttributedString>();
    entry->appendAttributedString(*NSAttributedString::attributedStringWithAttachment(
        NSTextAttachment::attachmentWithView(box, CGSizeMake(16, 10), 14)));
    entry->appendAttributedString(NSAttributedString(text));
    auto label = RichTextLabel::create();
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(ZBPalette::textSoft());
    label->setAttributedText(entry);
    return label;
}

std::shared_ptr<ChartDataSet> barSet(const std::vector<int>& counts, const std::shared_ptr<UIColor>& color) {
    std::vector<ChartDataEntry> entries;
    const int n = static_cast<int>(counts.size());
    // Mirrors the positions: for the counts 3, 1, 4, 0, 2 the first entry gets position 4 and the
    // last position 0, so the bars read 2, 0, 4, 1, 3 from the left.
    for (int i = 0; i < n; ++i) entries.push_back({static_cast<double>(counts[i]), n - 1 - i});
    auto set = std::make_shared<ChartDataSet>(std::move(entries), "");
    set->setColor(color);
    set->setDrawValuesEnabled(false);
    set->setBarSpace(0.333);
    return set;
}

}  // namespace

void ZBPracticeResultView::setupUI() {
    // The base class goes first; the title label and content view used below belong to it.
    ZBPracticeBasicCardView::setupUI();
    titleLabel()->setText("本次作业知识点及比例");
    pieView_ = ZBInfoPieView::create();
    auto separator = UIView::create();
    separator->setBackgroundColor(ZBPalette::separatorGrey());
    auto heading = UILabel::create();
    heading->setText("练习结果");
    heading->setFont(UIFont::systemFontOfSize(14));
    heading->setTextColor(ZBPalette::textDark());
    auto legend = lengendView();
    auto bars = barView();
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{pieView_, separator, heading, legend, bars})
        contentView()->addSubview(view);
    auto pie = pieView_;
    // The constraints form one chain from the top edge over pie, separator, heading and legend to
    // the bars, whose bottom is tied to the content. That chain gives the card its height, so a
    // view added in between has to be linked into it.
    pie->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(20);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
    });
    separator->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(pie, Attribute::Bottom).offset(20);
        make.leading().equalTo(14);
        make.trailing().equalTo(0);
        make.height().equalTo(0.5);
    });
    heading->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(separator, Attribute::Bottom).offset(20);
        make.leading().equalTo(14);
    });
    legend->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(heading, Attribute::Bottom).offset(10);
        make.centerX().equalTo(0);
    });
    bars->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(legend, Attribute::Bottom).offset(10);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
        make.height().equalTo(122);
        make.bottom().equalTo(-20);
    });
}

const std::vector<std::shared_ptr<UIColor>>& ZBPracticeResultView::colors() const {
    // Colours, labels and pie data come from one place, so names and slices stay in step.
    return ZBPracticeDifficultyGrades::colors();
}

const std::vector<std::string>& ZBPracticeResultView::pieViewxValueStrings() const {
    return ZBPracticeDifficultyGrades::labels();
}

const std::shared_ptr<UIView>& ZBPracticeResultView::lengendView() {
    if (!lengendView_) {
        lengendView_ = UIView::create();
        auto right = legendEntry(kRightColor(), "全对的题");
        auto all = legendEntry(kAllColor(), "所有题");
        lengendView_->addSubview(right);
        lengendView_->addSubview(all);
        right->makeConstraints([&](ConstraintMaker& make) { make.leading().top().bottom().equalTo(0); });
        // Tying the second entry to the trailing edge closes the row, so the legend is as wide as
        // both entries plus 30 and can be centred as one block.
        all->makeConstraints([&](ConstraintMaker& make) {
            make.leading().equalTo(right, Attribute::Trailing).offset(30);
            make.trailing().top().bottom().equalTo(0);
        });
    }
    return lengendView_;
}

const std::shared_ptr<BarChartView>& ZBPracticeResultView::barView() {
    // Styling is done once, on creation; later calls return the same chart and rendering changes
    // its data alone.
    if (!barView_) {
        barView_ = std::make_shared<BarChartView>();
        barView_->setDescriptionText("");
        barView_->setUserInteractionEnabled(false);
        barView_->setLegendEnabled(false);
        const auto font = UIFont::systemFontOfSize(9);
        const auto labelColor = ZBPalette::textMedium();
        const auto gridColor = ZBPalette::separatorGrey();
        const auto axisColor = ZBPalette::borderGrey();
        auto& x = barView_->xAxis();
        x.setLabelPosition(ChartXAxisLabelPosition::Bottom);
        x.setLabelFont(font);
        x.setLabelTextColor(labelColor);
        x.setSpaceBetweenLabels(2);
        x.setGridColor(gridColor);
        x.setGridLineWidth(0.5);
        x.setAxisLineWidth(1.0);
        x.setAxisLineColor(axisColor);
        barView_->rightAxis().setEnabled(false);
        auto& left = barView_->leftAxis();
        left.setLabelFont(font);
        left.setLabelTextColor(labelColor);
        left.setLabelCount(5);
        // Starting at 0 keeps the bar heights in proportion to the counts.
        left.setAxisMinValue(0);
        left.setAxisLineWidth(1.0);
        left.setAxisLineColor(axisColor);
        left.setSpaceTop(0.2);
        left.setSpaceBottom(0);
        left.setGridColor(gridColor);
        left.setGridLineWidth(0.5);
        auto whole = std::make_shared<NSNumberFormatter>();
        // The values are counts of problems, so the axis labels carry no fraction.
        whole->setMaximumFractionDigits(0);
        left.setValueFormatter(whole);
    }
    return barView_;
}

void ZBPracticeResultView::renderWithViewModel(ZBPracticeViewModel& viewModel) {
    renderPieViewWithDifficultDegreeArr(viewModel.difficultDegreeArr());
    renderBarViewWithDifficultDegreeArr(viewModel.difficultDegreeArr(), viewModel.difficultDegreeRightArr());
}

void ZBPracticeResultView::renderPieViewWithDifficultDegreeArr(const std::vector<int>& counts) {
    pieView_->setData(ZBPracticeDifficultyGrades::pieData(counts));
}

void ZBPracticeResultView::renderBarViewWithDifficultDegreeArr(const std::vector<int>& counts,
                                                               const std::vector<int>& rightCounts) {
    // Both vectors need one count per label, five in all. barSet mirrors each by its own length,
    // so with four right counts the easiest grade would land at position 3, under "较易" instead of
    // "容易".
    auto data =
        std::make_shared<ChartData>(std::vector<std::string>(std::begin(barLabels), std::end(barLabels)),
                                    std::vector<std::shared_ptr<ChartDataSet>>{
                                        barSet(rightCounts, kRightColor()), barSet(counts, kAllColor())});
    data->setGroupSpace(1.5);
    barView()->setData(data);
}
