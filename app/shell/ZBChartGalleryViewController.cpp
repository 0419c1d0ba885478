/*
 * Lays out a scrolling column of sample charts by passing a running y from helper to helper: each
 * takes the top of its block, and addTitle, addSample and addArrows return where the next block
 * starts. addSample recognises three samples by name and treats them specially; for "cubic-line"
 * it keeps the chart in cubic_ and adds the paging arrows. From then on showStop is the one place
 * that changes stop_, moves that chart and enables or disables the arrows.
 */
#include "ZBChartGalleryViewController.h"

#include "ConstraintMaker.h"
#include "LineChartView.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "ZBPalette.h"
#include "ZBWidgetDemoView.h"

namespace {
constexpr CGFloat kMargin = 22;
constexpr CGFloat kGap = 16;

std::shared_ptr<UIColor> textColor() {
    return ZBPalette::textDark();
}

// The screen owns the button and the button owns this closure, so the screen is captured weakly to
// avoid a cycle; a tap after the screen is gone does nothing.
template <class F>
void onTap(const std::shared_ptr<UIControl>& control, std::weak_ptr<ZBChartGalleryViewController> weakSelf,
           F action) {
    control->addTarget(
        [weakSelf, action](UIControl&) {
            if (auto screen = weakSelf.lock()) action(*screen);
        },
        UIControlEventTouchUpInside, nullptr);
}
}  // namespace

void ZBChartGalleryViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("图表demo");
    contentView()->addSubview(scrollView());
    scrollView()->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });

    samples_ = ChartSamples::all();
    CGFloat y = kGap;
    for (const auto& sample : samples_) y = addSample(sample, y);
    y = addTitle("控件", y);
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    widgetSection_ = ZBWidgetDemoView::create(width);
    widgetSection_->setFrame(CGRectMake(0, y, width, ZBWidgetDemoView::kHeight));
    scrollView()->addSubview(widgetSection_);
    y += ZBWidgetDemoView::kHeight + kGap;
    // Set last, because the full height is known only once every block has added its share to y.
    scrollView()->setContentSize(CGSizeMake(UIScreen::mainScreen().bounds().size.width, y));
}

const std::shared_ptr<UIScrollView>& ZBChartGalleryViewController::scrollView() {
    if (!scrollView_) {
        scrollView_ = std::make_shared<UIScrollView>();
        scrollView_->setBackgroundColor(ZBPalette::backgroundGrey());
        scrollView_->setAccessibilityIdentifier("chartGallery");
    }
    return scrollView_;
}

CGFloat ZBChartGalleryViewController::addTitle(const std::string& title, CGFloat y) {
    auto label = std::make_shared<UILabel>();
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(textColor());
    // Measures with the text and font set above, so it has to follow them; the resulting height
    // decides the returned y.
    label->sizeToFit();
    label->setFrame(CGRectMake(kMargin, y, label->frame().size.width, label->frame().size.height));
    scrollView()->addSubview(label);
    return y + label->frame().size.height + 8;
}

// Worked example: with the title ending at y 41, a 200 point high chart gets a 220 point card
// ending at 261, and the next block starts at 261 + 8 + 16 = 285. The cubic chart's 28 point arrow
// row makes that 313.
CGFloat ZBChartGalleryViewController::addSample(const ChartSamples::Sample& sample, CGFloat y) {
    y = addTitle(sample.title, y);
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    CGSize size = sample.view->frame().size;
    auto card = UIView::create(CGRectMake(12, y, width - 24, size.height + 20));
    card->setBackgroundColor(UIColor::whiteColor());
    card->layer()->setCornerRadius(10);
    scrollView()->addSubview(card);
    if (sample.name == "line-graph") {
        // As the score tab holds it: 25 points past either edge, so the end copies lie outside.
        card->setClipsToBounds(true);
        // The card starts at x 12, so -37 inside it is -25 on the screen; at a width of 375 the
        // chart is 425 wide and runs from -25 to 400.
        sample.view->setFrame(CGRectMake(-25 - 12, 10, width + 50, size.height));
    } else {
        sample.view->setFrame(CGRectMake(10, 10, size.width, size.height));
    }
    card->addSubview(sample.view);
    // The legend is placed in the scroll view, not the card, hence the card's origin in the top
    // and the 12 and 10 point insets in the left. It is added after the card so that it lies above
    // it, and its returned y is ignored because the card's height sets the next position.
    if (sample.name == "pie") addPieLegend(card->frame().origin.y + 10, 12 + 10 + size.width + 20);
    y = CGRectGetMaxY(card->frame()) + 8;
    if (sample.name == "cubic-line") {
        // The cast is unchecked, so the sample of this name has to be a LineChartView. cubic_ must
        // be set before addArrows, whose showStop(0) moves the chart to its first stop.
        cubic_ = std::static_pointer_cast<LineChartView>(sample.view);
        y = addArrows(y);
    }
    return y + kGap;
}

CGFloat ZBChartGalleryViewController::addPieLegend(CGFloat top, CGFloat left) {
    CGFloat y = top + 40;
    for (const auto& [color, title] : ChartSamples::pieLegend()) {
        // A 10 point swatch beside a 16 point label is centred by the offset of 3; rows are 22
        // points apart.
        auto swatch = UIView::create(CGRectMake(left, y + 3, 10, 10));
        swatch->setBackgroundColor(color);
        scrollView()->addSubview(swatch);
        auto label = std::make_shared<UILabel>(CGRectMake(left + 16, y, 80, 16));
        label->setText(title);
        label->setFont(UIFont::systemFontOfSize(12));
        label->setTextColor(textColor());
        scrollView()->addSubview(label);
        y += 22;
    }
    return y;
}

CGFloat ZBChartGalleryViewController::addArrows(CGFloat y) {
    const CGFloat centre = UIScreen::mainScreen().bounds().size.width / 2;
    // The arrows stand 25 points apart around the centre: on a 375 point screen the left one spans
    // 115 to 175 and the right one 200 to 260.
    leftButton()->setFrame(CGRectMake(centre - 12.5 - 60, y, 60, 28));
    rightButton()->setFrame(CGRectMake(centre + 12.5, y, 60, 28));
    scrollView()->addSubview(leftButton());
    scrollView()->addSubview(rightButton());
    showStop(0);
    return y + 28;
}

const std::shared_ptr<UIButton>& ZBChartGalleryViewController::leftButton() {
    if (!leftButton_) {
        leftButton_ = UIButton::create();
        leftButton_->setTitle("上一页", UIControlStateNormal);
        leftButton_->setTitleColor(textColor(), UIControlStateNormal);
        leftButton_->setTitleColor(UIColor::lightGrayColor(), UIControlStateDisabled);
        onTap(leftButton_, std::static_pointer_cast<ZBChartGalleryViewController>(shared_from_this()),
              [](ZBChartGalleryViewController& s) { s.leftButtonPressed(); });
    }
    return leftButton_;
}

const std::shared_ptr<UIButton>& ZBChartGalleryViewController::rightButton() {
    if (!rightButton_) {
        rightButton_ = UIButton::create();
        rightButton_->setTitle("下一页", UIControlStateNormal);
        rightButton_->setTitleColor(textColor(), UIControlStateNormal);
        rightButton_->setTitleColor(UIColor::lightGrayColor(), UIControlStateDisabled);
        onTap(rightButton_, std::static_pointer_cast<ZBChartGalleryViewController>(shared_from_this()),
              [](ZBChartGalleryViewController& s) { s.rightButtonPressed(); });
    }
    return rightButton_;
}

// stop_ is unsigned, so without the test a step back from 0 would wrap to a huge index.
void ZBChartGalleryViewController::leftButtonPressed() {
    if (stop_ > 0) showStop(stop_ - 1);
}

void ZBChartGalleryViewController::rightButtonPressed() {
    if (stop_ + 1 < ChartSamples::cubicPageStops().size()) showStop(stop_ + 1);
}

// `stop` must be below the number of stops, since the index is not checked here; both button
// handlers test it first. With the stops 0, 5 and 7, stop 1 moves the chart to 5 with both arrows
// enabled, and stop 2 disables the right one.
void ZBChartGalleryViewController::showStop(std::size_t stop) {
    const auto& stops = ChartSamples::cubicPageStops();
    stop_ = stop;
    if (cubic_) cubic_->moveViewToX(stops[stop]);
    leftButton()->setEnabled(stop > 0);
    rightButton()->setEnabled(stop + 1 < stops.size());
}
