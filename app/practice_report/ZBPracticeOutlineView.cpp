/*
 * Draws the preview's summary card: a description, a total and a bar split between two counts.
 * setupUI creates the views through their getters and constrains them from top to bottom, and
 * singleBar also creates the two number labels that the setters write to. renderWithViewModel then
 * fills in the texts and counts and asks for a constraint update. The split itself moves in
 * updateConstraints, which reads the stored counts, so a new count without that request changes
 * the number but not the widths.
 */
#include "ZBPracticeOutlineView.h"

#include "ConstraintMaker.h"
#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ZBPalette.h"
#include "ZBPracticeViewModel.h"

namespace {

// Functions and not colour objects, so the palette is asked when a view is built and not during
// static initialisation, whose order across source files is not fixed. The bar and the legend take
// their colours from the same two, which keeps them matching.
const auto kYellow = [] { return ZBPalette::amber(); };
const auto kPurple = [] { return ZBPalette::chartPurple(); };
const auto kGrey = [] { return ZBPalette::textSoft(); };

std::shared_ptr<UILabel> greyLabel(double size) {
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(kGrey());
    return label;
}

// The label is itself a segment of the bar: its background is the segment's colour, with the count
// centred on it in white.
std::shared_ptr<UILabel> numberLabel(const std::shared_ptr<UIColor>& color) {
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setBackgroundColor(color);
    return label;
}

}  // namespace

// The constraints form one unbroken chain from the card's top to its bottom, so the content gives
// the card its height: a longer description pushes everything below it down. A view added in
// between has to join the chain.
void ZBPracticeOutlineView::setupUI() {
    ZBPracticeBasicCardView::setupUI();
    titleLabel()->setText("你的个性化作业的概览");
    auto separator = UIView::create();
    separator->setBackgroundColor(ZBPalette::separatorGrey());
    auto detail = detailLabel();
    auto summary = summeryLabel();
    // This call has to come before the setters at the end, since it creates the labels they write
    // to.
    auto bar = singleBar();
    auto legend = lengendView();
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{detail, separator, summary, bar, legend})
        contentView()->addSubview(view);
    detail->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(19);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
    });
    separator->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(detail, Attribute::Bottom).offset(19);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
        make.height().equalTo(0.5);
    });
    summary->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(separator, Attribute::Bottom).offset(19);
        make.leading().equalTo(14);
    });
    bar->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(summary, Attribute::Bottom).offset(12);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
        make.height().equalTo(18);
    });
    // Centred, with no width given: the legend's own chain of squares and labels sets it. The
    // bottom constraint closes the card.
    legend->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(bar, Attribute::Bottom).offset(14);
        make.centerX().equalTo(0);
        make.bottom().equalTo(-20);
    });
    // Starting counts until the first render replaces them; 12 and 3 split the bar at 0.8.
    setRightNumber(3);
    setLeftNumber(12);
}

const std::shared_ptr<UILabel>& ZBPracticeOutlineView::detailLabel() {
    if (!detailLabel_) {
        detailLabel_ = greyLabel(14);
        // Zero means no limit, so a long description wraps onto as many lines as it needs.
        detailLabel_->setNumberOfLines(0);
    }
    return detailLabel_;
}

const std::shared_ptr<UILabel>& ZBPracticeOutlineView::summeryLabel() {
    if (!summeryLabel_) summeryLabel_ = greyLabel(14);
    return summeryLabel_;
}

// Creates both number labels along with the bar, so leftNumLabel() and rightNumLabel() return null
// until this has been called once. Clipping lets the bar's rounded corners cut the square segments
// inside it.
const std::shared_ptr<UIView>& ZBPracticeOutlineView::singleBar() {
    if (!singleBar_) {
        singleBar_ = UIView::create();
        singleBar_->layer()->setCornerRadius(2);
        singleBar_->setClipsToBounds(true);
        rightNumLabel_ = numberLabel(kPurple());
        leftNumLabel_ = numberLabel(kYellow());
        // Each segment's width is its count's share of the bar: none for a count of zero.
        rightNumLabel_->setSizeIsProportionalShare(UILayoutConstraintAxis::Horizontal);
        leftNumLabel_->setSizeIsProportionalShare(UILayoutConstraintAxis::Horizontal);
        singleBar_->addSubview(rightNumLabel_);
        singleBar_->addSubview(leftNumLabel_);
    }
    return singleBar_;
}

// Lays the entries out in one row, a square and then its text, in the same order as the bar's
// segments. The first square is tied to the left edge and the next one starts 20 points after the
// previous text.
const std::shared_ptr<UIView>& ZBPracticeOutlineView::lengendView() {
    if (!lengendView_) {
        lengendView_ = UIView::create();
        std::shared_ptr<UIView> previous;
        const std::pair<std::shared_ptr<UIColor>, const char*> entries[] = {{kYellow(), "选择题"},
                                                                            {kPurple(), "解答题"}};
        for (const auto& [color, text] : entries) {
            auto square = UIView::create();
            square->setBackgroundColor(color);
            // Half of the 8 points set below, so the square is drawn as a dot.
            square->layer()->setCornerRadius(4);
            auto label = greyLabel(9);
            label->setText(text);
            lengendView_->addSubview(square);
            lengendView_->addSubview(label);
            const bool first = !previous;
            auto after = previous;
            square->makeConstraints([&](ConstraintMaker& make) {
                if (first)
                    make.leading().equalTo(0);
                else
                    make.leading().equalTo(after, Attribute::Trailing).offset(20);
                make.centerY().equalTo(0);
                make.width().height().equalTo(8);
            });
            label->makeConstraints([&](ConstraintMaker& make) {
                make.leading().equalTo(square, Attribute::Trailing).offset(5);
                make.top().bottom().equalTo(0);
                // Ties the last text to the right edge, which gives the legend its width. Not
                // being first means being last just because there are two entries; a third would
                // need another test here.
                if (!first) make.trailing().equalTo(0);
            });
            previous = label;
        }
    }
    return lengendView_;
}

// Changes the stored count and the text but not the segment's width; call
// setNeedsUpdateConstraints afterwards, as renderWithViewModel does. singleBar() must have run
// before.
void ZBPracticeOutlineView::setLeftNumber(int number) {
    leftNumber_ = number;
    leftNumLabel_->setText(std::to_string(number));
}

void ZBPracticeOutlineView::setRightNumber(int number) {
    rightNumber_ = number;
    rightNumLabel_->setText(std::to_string(number));
}

// For 12 and 3 this is 12 ÷ 15 = 0.8. The casts matter, since whole-number division would give 0,
// and the test for a sum of 0 avoids dividing by zero.
double ZBPracticeOutlineView::choiceShare(int left, int right) {
    const int sum = left + right;
    return sum == 0 ? 0.0 : static_cast<double>(left) / static_cast<double>(sum);
}

// May run many times, so the constraints are remade: adding them again would leave the old share
// in force beside the new one, and the multiplier of an existing constraint cannot be changed.
void ZBPracticeOutlineView::updateConstraints() {
    auto bar = singleBar();
    const double share = choiceShare(leftNumber_, rightNumber_);
    auto left = leftNumLabel_;
    left->remakeConstraints([&](ConstraintMaker& make) {
        make.top().leading().bottom().equalTo(0);
        make.width().equalTo(bar).multipliedBy(share);
    });
    // No width of its own: it takes what the left segment leaves. On a bar 300 wide, a share of
    // 0.8 gives 240 to the left and 60 here; with no free answers the share is 1 and nothing is
    // left.
    rightNumLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(left, Attribute::Trailing);
        make.top().trailing().bottom().equalTo(0);
    });
    // Last, as UIKit asks of an override of updateConstraints.
    ZBPracticeBasicCardView::updateConstraints();
}

// Can be called again with other data: each call replaces the texts and both counts.
void ZBPracticeOutlineView::renderWithViewModel(ZBPracticeViewModel& viewModel) {
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(5);
    auto detail = detailLabel();
    // Line spacing needs an attributed text, and the label's own font and colour are passed along
    // so that the look stays the same.
    detail->setAttributedText(std::make_shared<NSAttributedString>(
        viewModel.practiceContent(), NSAttributes{{NSFontAttributeName, detail->font()},
                                                  {NSForegroundColorAttributeName, detail->textColor()},
                                                  {NSParagraphStyleAttributeName, style}}));
    setLeftNumber(viewModel.selectNumber());
    setRightNumber(viewModel.subjectiveNumber());
    // The total is the length of the problem list and is not added up from the two counts above.
    summeryLabel()->setText("本次你的个性化练习一共" + std::to_string(viewModel.problemArr().size()) + "题");
    // The setters above changed just the numbers; this request is what brings the bar's split in
    // line with them.
    setNeedsUpdateConstraints();
}
