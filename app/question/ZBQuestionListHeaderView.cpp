/*
 * Lays out two stacked cards: a bar chart of the score rate per question type, and the points lost
 * by difficulty with a conclusion below. setupSubViews builds the view tree once; setupContent
 * then turns a statistics summary into chart data and label texts, keeps the chart's new height in
 * chartHeight_ and requests a constraint pass. updateConstraints rebuilds the layout from that
 * height. The constraints form an unbroken chain from the view's top to its bottom, so its total
 * height follows from the number of bars and the length of the conclusion.
 */
#include "ZBQuestionListHeaderView.h"

#include <cmath>

#include "ChartData.h"
#include "ChartSamples.h"
#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "NSNumberFormatter.h"
#include "NSTextAttachment.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel+LineSpace.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBReportNumbers.h"

namespace {

// The screen less 14 points on each side: 375 gives 347.
CGFloat innerWidth() {
    return UIScreen::mainScreen().bounds().size.width - 28;
}

// How far a one-line label's bottom lies below its text's baseline: the label is its line's height
// rounded up to whole points, with the line centred in it.
CGFloat bottomBelowBaseline(const UILabel& label) {
    // The label is ceil(line) high and the spare space is split above and below the line, so the
    // baseline lies (ceil(line) - line) / 2 + ascender under the top. Taking that from the height
    // leaves the formula returned here. With a line of 35.8 and an ascender of 28.6 it gives (36 +
    // 35.8) / 2 - 28.6 = 7.3. The 1e-6 keeps rounding noise just above a whole number from adding
    // a full point.
    const auto& font = label.font();
    const CGFloat line = font->lineHeight();
    return (std::ceil(line - 1e-6) + line) / 2 - font->ascender();
}

// The percent style multiplies by 100, so callers pass fractions: 0.75 is written as 75%.
std::shared_ptr<NSNumberFormatter> percentFormatter() {
    auto f = std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::Percent);
    f->setMaximumFractionDigits(0);
    return f;
}

}  // namespace

// The way to get a usable view: the separators, the legend square and the column titles are made
// in setupSubViews alone, and updateConstraints dereferences them unchecked.
std::shared_ptr<ZBQuestionListHeaderView> ZBQuestionListHeaderView::create() {
    auto view = std::make_shared<ZBQuestionListHeaderView>();
    view->setupSubViews();
    return view;
}

std::shared_ptr<UIView> ZBQuestionListHeaderView::makeCard() {
    auto card = UIView::create();
    card->setBackgroundColor(UIColor::whiteColor());
    card->layer()->setBorderWidth(0.5);
    card->layer()->setBorderColor(ZBPalette::borderGrey());
    return card;
}

std::shared_ptr<UIView> ZBQuestionListHeaderView::makeLine() {
    auto line = UIView::create();
    line->setBackgroundColor(ZBPalette::separatorGrey());
    return line;
}

std::shared_ptr<UILabel> ZBQuestionListHeaderView::makeLabel(const std::string& text, CGFloat size,
                                                             std::shared_ptr<UIColor> color) {
    auto label = UILabel::create();
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(std::move(color));
    return label;
}

// Puts the icon into the text as an attachment, so icon and title move as one line. A missing
// image leaves an empty box 8 points wide, and the title still appears.
std::shared_ptr<NSMutableAttributedString> ZBQuestionListHeaderView::titleLabelAttributedWith(
    const std::string& text) {
    auto mark = UIImage::imageNamed("mark_icon_default");
    auto font = UIFont::systemFontOfSize(15);
    // The mark at the left of a box 8 pt wider: the space stays between the mark and the title.
    const CGSize size = mark ? mark->size() : CGSizeZero;
    auto box = UIView::create(CGRectMake(0, 0, size.width + 8, size.height));
    auto icon = UIImageView::create(mark);
    icon->setFrame(CGRectMake(0, 0, size.width, size.height));
    box->addSubview(icon);
    auto result =
        std::make_shared<NSMutableAttributedString>(*NSAttributedString::attributedStringWithAttachment(
            NSTextAttachment::attachmentWithView(box, box->bounds().size, font->pointSize())));
    result->appendAttributedString(NSAttributedString(text));
    NSAttributes attributes;
    attributes.emplace(NSFontAttributeName, font);
    attributes.emplace(NSForegroundColorAttributeName, ZBPalette::textDark());
    // Applied after the title has been appended, so that the range covers the attachment and the
    // text alike.
    result->addAttributes(attributes, NSRange{0, result->length()});
    return result;
}

// Each view is attached before constraints are requested, because constraints between two views
// need a common ancestor.
void ZBQuestionListHeaderView::setupSubViews() {
    addSubview(topView());
    topView()->addSubview(topLalel());
    topLine_ = makeLine();
    topView()->addSubview(topLine_);
    topView()->addSubview(legendView());
    purpleView_ = UIView::create();
    purpleView_->setBackgroundColor(ZBPalette::chartPurple());
    legendView()->addSubview(purpleView_);
    legendView()->addSubview(gradeRateLabel());
    topView()->addSubview(horizontalChartView());
    addSubview(bottomView());
    leftLineView_ = makeLine();
    rightLineView_ = makeLine();
    bottomLine_ = makeLine();
    leftTitleLabel_ = makeLabel("简单题丢分", 15, ZBPalette::textDark());
    centerTitleLabel_ = makeLabel("中等题丢分", 15, ZBPalette::textDark());
    rightTitleLabel_ = makeLabel("困难题丢分", 15, ZBPalette::textDark());
    for (auto view : std::vector<std::shared_ptr<UIView>>{
             leftLineView_, rightLineView_, bottomLabel(), bottomLine_, leftTitleLabel_, centerTitleLabel_,
             rightTitleLabel_, leftScoreLabel(), centerScoreLabel(), rightScoreLabel(), conclusionLabel()})
        bottomView()->addSubview(view);
    setNeedsUpdateConstraints();
}

const std::shared_ptr<UIView>& ZBQuestionListHeaderView::topView() {
    if (!topView_) topView_ = makeCard();
    return topView_;
}

const std::shared_ptr<RichTextLabel>& ZBQuestionListHeaderView::topLalel() {
    if (!topLalel_) {
        topLalel_ = RichTextLabel::create();
        topLalel_->setAttributedText(titleLabelAttributedWith("题型得分占比"));
    }
    return topLalel_;
}

const std::shared_ptr<UIView>& ZBQuestionListHeaderView::legendView() {
    if (!legendView_) legendView_ = UIView::create();
    return legendView_;
}

const std::shared_ptr<UILabel>& ZBQuestionListHeaderView::gradeRateLabel() {
    if (!gradeRateLabel_) gradeRateLabel_ = makeLabel("得分率", 12, ZBPalette::textDark());
    return gradeRateLabel_;
}

// The frame given here is provisional; updateConstraints sets the real position and height. In a
// horizontal bar chart the left and right axes are the value axes and run across the chart, while
// the x axis carries the question types down its side.
const std::shared_ptr<HorizontalBarChartView>& ZBQuestionListHeaderView::horizontalChartView() {
    if (!horizontalChartView_) {
        auto chart = std::make_shared<HorizontalBarChartView>(CGRectMake(0, 0, innerWidth() - 28, 40));
        chart->setDescriptionText("");
        chart->setNoDataText("还暂没有数据哦！");
        chart->setDrawGridBackgroundEnabled(true);
        chart->setGridBackgroundColor(UIColor::clearColor());
        // The chart is for display only: with interaction off it takes no touches, so it cannot be
        // dragged, zoomed or highlighted.
        chart->setUserInteractionEnabled(false);
        chart->setMaxVisibleValueCount(100);
        // A clear, nameless entry leaves the chart's own legend invisible; legendView shows the
        // visible one above the chart.
        chart->setLegendCustomEntries({UIColor::clearColor()}, {""});
        ChartSamples::styleReportAxis(chart->xAxis());
        chart->xAxis().setLabelPosition(ChartXAxisLabelPosition::Bottom);
        // Both value axes get the same range and format, so the scales at the two edges agree.
        for (ChartYAxis* axis : {&chart->leftAxis(), &chart->rightAxis()}) {
            ChartSamples::styleReportAxis(*axis);
            axis->setEnabled(true);
            axis->setAxisMinValue(0);
            // The range goes past 1 to leave room for the value text: a full bar ends at 1 / 1.1,
            // about 91% of the width.
            axis->setAxisMaxValue(1.1);
            axis->setValueFormatter(percentFormatter());
            axis->setLabelCount(5);
        }
        horizontalChartView_ = chart;
    }
    return horizontalChartView_;
}

const std::shared_ptr<UIView>& ZBQuestionListHeaderView::bottomView() {
    if (!bottomView_) bottomView_ = makeCard();
    return bottomView_;
}

const std::shared_ptr<RichTextLabel>& ZBQuestionListHeaderView::bottomLabel() {
    if (!bottomLabel_) {
        bottomLabel_ = RichTextLabel::create();
        bottomLabel_->setAttributedText(titleLabelAttributedWith("失分难度构成"));
    }
    return bottomLabel_;
}

// The dashes stand until setupContent runs; after that a figure missing from the summary shows as
// an empty text instead.
const std::shared_ptr<UILabel>& ZBQuestionListHeaderView::leftScoreLabel() {
    if (!leftScoreLabel_) leftScoreLabel_ = makeLabel("- -", 30, ZBPalette::brandRed());
    return leftScoreLabel_;
}

const std::shared_ptr<UILabel>& ZBQuestionListHeaderView::centerScoreLabel() {
    if (!centerScoreLabel_) centerScoreLabel_ = makeLabel("- -", 30, ZBPalette::brandRed());
    return centerScoreLabel_;
}

const std::shared_ptr<UILabel>& ZBQuestionListHeaderView::rightScoreLabel() {
    if (!rightScoreLabel_) rightScoreLabel_ = makeLabel("- -", 30, ZBPalette::brandRed());
    return rightScoreLabel_;
}

const std::shared_ptr<UILabel>& ZBQuestionListHeaderView::conclusionLabel() {
    if (!conclusionLabel_) {
        conclusionLabel_ = makeLabel("", 12, ZBPalette::textGrey());
        // Zero lines means no limit. Together with the preferred width it lets the label report
        // the height of its wrapped text, which in turn stretches the lower card.
        conclusionLabel_->setNumberOfLines(0);
        conclusionLabel_->setPreferredMaxLayoutWidth(innerWidth());
    }
    return conclusionLabel_;
}

// Score points won as a fraction, 18 of 24 giving 0.75. A zero divisor yields infinity or NaN,
// which would break the bar's length, so both become 0.
double ZBQuestionListHeaderView::rate(const Value& realScore, const Value& score) {
    const float quotient = ZBReportNumbers::single(realScore) / ZBReportNumbers::single(score);
    return std::isfinite(quotient) ? static_cast<double>(quotient) : 0;
}

// Turns the summary into parallel lists, where labels[i] names rates[i]. An entry whose
// questionType is not a string still adds an empty label, since skipping it would shift the later
// names onto the wrong bars. If questionDetails is not an array, both lists stay empty.
ZBQuestionListHeaderView::ChartContent ZBQuestionListHeaderView::chartContent(const Value& summary) {
    ChartContent content;
    const Value& details = summary["questionDetails"];
    if (details.isArray()) {
        for (const auto& entry : details.array()) {
            std::string name = entry["questionType"].isString() ? entry["questionType"].string() : "";
            content.labels.push_back(ZBReportNumbers::prefix(name, 4));
            content.rates.push_back(rate(entry["realScore"], entry["score"]));
        }
    }
    // Each bar adds 40 points to a fixed 40: three question types give 160, none gives 40.
    content.height = 40.0 * static_cast<double>(content.rates.size()) + 40;
    return content;
}

void ZBQuestionListHeaderView::setupContent(const Value& summary) {
    const auto content = chartContent(summary);
    std::vector<ChartDataEntry> entries;
    // The index ties a bar to its label, so entries must follow the order of content.labels.
    for (std::size_t i = 0; i < content.rates.size(); ++i)
        entries.push_back({content.rates[i], static_cast<int>(i)});
    auto set = std::make_shared<ChartDataSet>(entries, "");
    set->setValueFormatter(percentFormatter());
    set->setColor(ZBPalette::chartPurple());
    // The share of a bar's slot left empty; the bar itself takes the remaining quarter.
    set->setBarSpace(0.75);
    auto data = std::make_shared<ChartData>(content.labels, std::vector{set});
    data->setGroupSpace(0.75);
    data->setValueFont(UIFont::systemFontOfSize(9));
    data->setValueTextColor(ZBPalette::textDark());
    // Has to be stored before the constraint update at the end, where updateConstraints reads it.
    chartHeight_ = content.height;
    horizontalChartView()->setData(data);
    const std::pair<const char*, std::shared_ptr<UILabel>> figures[] = {
        {"simpleLostScore", leftScoreLabel()},
        {"middleLostScore", centerScoreLabel()},
        {"hardLostScore", rightScoreLabel()}};
    for (const auto& [key, label] : figures) {
        const Value* value = summary.find(key);
        label->setText(value ? ZBReportNumbers::plain(*value) : "");
    }
    // A summary without this key keeps the conclusion shown before, whereas a value that is not a
    // string clears it. The line spacing is applied after the text because it has to cover the new
    // one.
    if (summary.contains("judge")) {
        conclusionLabel()->setText(summary["judge"].isString() ? summary["judge"].string() : "");
        addLineSpace(*conclusionLabel(), 6);
    }
    // Marks the constraints as outdated and updates them at once, so that they already hold the
    // new chart height when this returns.
    setNeedsUpdateConstraints();
    updateConstraintsIfNeeded();
}

// Can run any number of times: remakeConstraints drops a view's earlier constraints before adding
// the new ones, so passes do not pile up. A constraint put on one of these views elsewhere through
// the same maker would be lost here.
void ZBQuestionListHeaderView::updateConstraints() {
    auto self = shared();
    const CGFloat W = innerWidth();
    // The card sticks out half a point on each side, which puts its 0.5 point side borders just
    // outside the view and leaves the top and bottom borders visible.
    topView()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(self).offset(-0.5);
        make.right().equalTo(self).offset(0.5);
        make.top().equalTo(self).offset(9);
    });
    auto top = topView();
    topLalel()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(top).offset(14);
        make.top().right().equalTo(top);
        make.height().equalTo(49);
    });
    topLine_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(topLalel(), Attribute::Bottom);
        make.left().equalTo(top).offset(14);
        make.right().equalTo(top);
        make.height().equalTo(0.5);
    });
    // No size is given: the width runs from the square's left to the label's right and the height
    // is the label's, so the pair is centred as one.
    legendView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(topLine_, Attribute::Bottom).offset(15);
        make.centerX().equalTo(top);
    });
    purpleView_->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(legendView());
        make.width().height().equalTo(12);
        make.centerY().equalTo(legendView());
    });
    gradeRateLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(purpleView_, Attribute::Right).offset(8);
        make.top().right().bottom().equalTo(legendView());
    });
    horizontalChartView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(purpleView_, Attribute::Bottom).offset(15);
        make.left().equalTo(top).offset(14);
        make.right().equalTo(top).offset(-14);
        // The positive offset lets the chart reach 10 points below the card's edge. A chart 160
        // high therefore adds only 150 to the card.
        make.bottom().equalTo(top).offset(10);
        make.height().equalTo(chartHeight_);
    });
    auto bottom = bottomView();
    bottom->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(self).offset(-0.5);
        make.right().equalTo(self).offset(0.5);
        make.top().equalTo(top, Attribute::Bottom).offset(9);
        make.bottom().equalTo(self).offset(-9);
    });
    bottomLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(bottom).offset(14);
        make.top().right().equalTo(bottom);
        make.height().equalTo(49);
    });
    bottomLine_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(bottomLabel(), Attribute::Bottom);
        make.left().equalTo(bottom).offset(14);
        make.right().equalTo(bottom);
        make.height().equalTo(0.5);
    });
    // The three columns are each W / 3 wide, so the outer titles sit that far from the centre:
    // about 115.7 points when W is 347.
    leftTitleLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(bottomLine_, Attribute::Bottom).offset(15);
        make.centerX().equalTo(bottom).offset(-W / 3);
    });
    centerTitleLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(leftTitleLabel_);
        make.centerX().equalTo(bottom);
    });
    rightTitleLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(leftTitleLabel_);
        make.centerX().equalTo(bottom).offset(W / 3);
    });
    // Stands on the border of the first and second columns, W / 3 past the 14 point margin: about
    // 129.7 for W = 347. It ends 3 + 47 = 50 points below the top of the titles, and the figures
    // are aligned to that end.
    leftLineView_->remakeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(bottom, Attribute::Left).offset(W / 3 + 14);
        make.top().equalTo(leftTitleLabel_, Attribute::Top).offset(3);
        make.width().equalTo(0.5);
        make.height().equalTo(47);
    });
    // Mirrors the left separator from the other edge and borrows its top and bottom, so a change
    // of height is made in one place.
    rightLineView_->remakeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(bottom, Attribute::Right).offset(-(W / 3 + 14));
        make.top().bottom().equalTo(leftLineView_);
        make.width().equalTo(0.5);
    });
    leftScoreLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(leftTitleLabel_);
        // The figure's baseline on the separator's bottom.
        make.bottom().equalTo(leftLineView_).offset(bottomBelowBaseline(*leftScoreLabel()));
    });
    // This figure and the right one are centred on the left one; sharing its font size, they share
    // its baseline too.
    centerScoreLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(centerTitleLabel_);
        make.centerY().equalTo(leftScoreLabel());
    });
    rightScoreLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(rightTitleLabel_);
        make.centerY().equalTo(leftScoreLabel());
    });
    // The last link of the vertical chain: the text's bottom fixes the card's bottom, which fixes
    // the view's. Without it a longer conclusion would not make the header taller.
    conclusionLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(bottom).offset(14);
        make.right().equalTo(bottom).offset(-14);
        make.top().equalTo(centerScoreLabel(), Attribute::Bottom).offset(7);
        make.bottom().equalTo(bottom).offset(-15);
    });
    // The base class comes last, as UIKit asks of an updateConstraints override.
    UIView::updateConstraints();
}
