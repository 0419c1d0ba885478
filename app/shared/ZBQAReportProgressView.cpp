/*
 * Draws the progress card from a ZBQAReportProgressSource. A render method sets the mode flag,
 * then draw fills in the text and chart and schedules a constraint update, in which
 * updateConstraints reads the flag to choose the spacing. The subviews are made on first use by
 * their getters, and create attaches them, so the card has to be obtained through create.
 */
#include "ZBQAReportProgressView.h"

#include "BarChartView.h"
#include "ChartData.h"
#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBPalette.h"
#include "ZBQAReportCardParts.h"
#include "ZBQAReportComment.h"
#include "ZBQAReportProgressSource.h"
#include "ZBReportNumbers.h"

namespace {

// Entry i of a share list in percent; 0 past its end.
double percentAt(const ValueArray& shares, std::size_t i) {
    // Shares are fractions and the chart works in percent: 0.853 becomes 85.3. The bounds check
    // lets a share list be shorter than the subject list.
    return i < shares.size() ? ZBReportNumbers::real(shares[i]) * 100 : 0;
}

}  // namespace

std::shared_ptr<ZBQAReportProgressView> ZBQAReportProgressView::create() {
    auto view = std::make_shared<ZBQAReportProgressView>();
    // The constraints relate these views to each other and to the card, so they must all be
    // attached before the first constraint pass. The constructor alone attaches none of them.
    for (const auto& part : std::initializer_list<std::shared_ptr<UIView>>{
             view->purpleBackgroundView(), view->previousRankLabel(), view->yellowBackgroundView(),
             view->currentRankLabel(), view->barChartView(), view->conclusionLabel()})
        view->addSubview(part);
    view->setNeedsUpdateConstraints();
    return view;
}

ZBQAReportProgressView::ZBQAReportProgressView() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(10);
}

void ZBQAReportProgressView::updateConstraints() {
    // The constraints are remade on every pass, not added to, so a change of mode replaces the old
    // spacing instead of conflicting with it.
    const double top = isPractice_ ? 20 : 45, bottom = isPractice_ ? 20 : 30;
    previousRankLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(top);
        // The two legend entries sit on either side of the centre line, 12.5 from it each, leaving
        // a gap of 25. This entry grows leftwards from its label and the other rightwards from its
        // swatch.
        make.right().equalTo(shared(), Attribute::CenterX).offset(-12.5);
    });
    purpleBackgroundView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(previousRankLabel()).offset(1);
        make.right().equalTo(previousRankLabel(), Attribute::Left).offset(-8);
        make.width().height().equalTo(12.5);
    });
    yellowBackgroundView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(previousRankLabel()).offset(1);
        make.left().equalTo(shared(), Attribute::CenterX).offset(12.5);
        make.width().height().equalTo(12.5);
    });
    currentRankLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(previousRankLabel());
        make.left().equalTo(yellowBackgroundView(), Attribute::Right).offset(8);
    });
    barChartView()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(10);
        make.right().equalTo(-10);
        make.top().equalTo(previousRankLabel(), Attribute::Bottom).offset(20);
        make.height().equalTo(142);
    });
    conclusionLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(14);
        make.right().equalTo(-14);
        make.top().equalTo(barChartView(), Attribute::Bottom).offset(24);
        // This closes the vertical chain from top to bottom, so the card's height follows from its
        // content: in report mode 45 + 20 + 142 + 24 + 30 = 261 plus the heights of the legend
        // label and the comment, in improve mode 226 plus the same two.
        make.bottom().equalTo(-bottom);
    });
    UIView::updateConstraints();
}

void ZBQAReportProgressView::renderViewWithViewModel(const ZBQAReportProgressSource& viewModel) {
    isPractice_ = false;
    draw(viewModel);
}

void ZBQAReportProgressView::renderViewWithImproveViewModel(const ZBQAReportProgressSource& viewModel) {
    isPractice_ = true;
    setBottomLineWithColor(*this, ZBPalette::borderGrey(), 0.5, 0, 0);
    layer()->setCornerRadius(0);
    draw(viewModel);
    // The width matches the side insets of 14 each, so that the comment's height is worked out for
    // the right line breaks: on a screen 375 wide the text wraps at 347. It assumes a card as wide
    // as the screen.
    conclusionLabel()->setPreferredMaxLayoutWidth(UIScreen::mainScreen().bounds().size.width - 28);
}

void ZBQAReportProgressView::draw(const ZBQAReportProgressSource& viewModel) {
    ZBQAReportComment::show(*conclusionLabel(), viewModel.progressJudge());
    // Requested before the early return below, so the spacing and the new comment are also laid
    // out when there is no data.
    setNeedsUpdateConstraints();
    setNeedsLayout();
    const auto& subjects = viewModel.subjects();
    // No exam yet (no total share and no subject): nothing was ranked, so the chart shows its no-data
    // text rather than bars of 0 that would read as the bottom of the grade.
    if (subjects.empty() && viewModel.totalGradeDefeatPercent().isNull()) {
        // Clearing the data also removes the bars of an earlier render.
        barChartView()->setData(nullptr);
        return;
    }
    // The total takes category 0, which moves subject i to category i + 1. Labels and entries must
    // keep this shift together. With a total but no subjects, the chart has this one category.
    std::vector<std::string> labels{"总分"};
    labels.insert(labels.end(), subjects.begin(), subjects.end());
    std::vector<ChartDataEntry> previous{
        {ZBReportNumbers::real(viewModel.previousTotalGradeDefeatPercent()) * 100, 0}};
    std::vector<ChartDataEntry> current{
        {ZBReportNumbers::real(viewModel.totalGradeDefeatPercent()) * 100, 0}};
    // Shares are matched to subjects by position only, so the source must keep its lists in the
    // same order. Shares beyond the last subject are ignored.
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        previous.push_back({percentAt(viewModel.previousGradeDefeatPercent(), i), static_cast<int>(i + 1)});
        current.push_back({percentAt(viewModel.subjectsGradeDefeatPercent(), i), static_cast<int>(i + 1)});
    }
    std::vector<std::shared_ptr<ChartDataSet>> sets;
    // The order of the sets decides the order of the bars within a category, so previous comes
    // first. With totals of 0.6 before and 0.75 now, category 0 gets a purple bar of 60 and an
    // amber one of 75.
    for (auto& [entries, label, color] : {std::tuple{previous, "DataSet 1", ZBPalette::chartPurple()},
                                          std::tuple{current, "DataSet 2", ZBPalette::amber()}}) {
        auto set = std::make_shared<ChartDataSet>(entries, label);
        set->setColor(color);
        set->setBarSpace(0.3);
        set->setValueFormatter(ZBQAReportCardParts::valueFormatter(false));
        set->setValueFont(ZBQAReportCardParts::lightFont(10));
        // The value texts are drawn clear, so the shares are read from the axis alone.
        set->setValueTextColor(UIColor::clearColor());
        sets.push_back(set);
    }
    barChartView()->setData(std::make_shared<ChartData>(std::move(labels), std::move(sets)));
}

// This getter and the five below build their view on the first call and return the same one
// afterwards, so create, updateConstraints and draw work on the same objects. The swatch colours
// must match those of the data sets in draw.
const std::shared_ptr<UIView>& ZBQAReportProgressView::purpleBackgroundView() {
    if (!purpleBackgroundView_) purpleBackgroundView_ = ZBQAReportCardParts::swatch(ZBPalette::chartPurple());
    return purpleBackgroundView_;
}

const std::shared_ptr<UILabel>& ZBQAReportProgressView::previousRankLabel() {
    if (!previousRankLabel_) previousRankLabel_ = ZBQAReportCardParts::legendLabel("前一次排名");
    return previousRankLabel_;
}

const std::shared_ptr<UIView>& ZBQAReportProgressView::yellowBackgroundView() {
    if (!yellowBackgroundView_) yellowBackgroundView_ = ZBQAReportCardParts::swatch(ZBPalette::amber());
    return yellowBackgroundView_;
}

const std::shared_ptr<UILabel>& ZBQAReportProgressView::currentRankLabel() {
    if (!currentRankLabel_) currentRankLabel_ = ZBQAReportCardParts::legendLabel("本次排名");
    return currentRankLabel_;
}

const std::shared_ptr<BarChartView>& ZBQAReportProgressView::barChartView() {
    if (!barChartView_) barChartView_ = ZBQAReportCardParts::barChart("还暂没有数据哦!", "%");
    return barChartView_;
}

const std::shared_ptr<UILabel>& ZBQAReportProgressView::conclusionLabel() {
    if (!conclusionLabel_) conclusionLabel_ = ZBQAReportComment::makeLabel();
    return conclusionLabel_;
}
