/*
 * Builds ready-styled labels, swatches, fonts, formatters and a bar chart, so that the cards look
 * alike. Every call makes a fresh object and nothing is cached here; the caller keeps what it gets
 * and adds its own position and data.
 */
#include "ZBQAReportCardParts.h"

#include "BarChartView.h"
#include "NSNumberFormatter.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ZBPalette.h"
#include "ZBQAReportChartStyle.h"

std::shared_ptr<UILabel> ZBQAReportCardParts::label(const std::string& text, double size,
                                                    const std::shared_ptr<UIColor>& color) {
    auto label = UILabel::create();
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<UILabel> ZBQAReportCardParts::legendLabel(const std::string& text) {
    return label(text, 12, ZBPalette::textTitle());
}

std::shared_ptr<UIView> ZBQAReportCardParts::swatch(const std::shared_ptr<UIColor>& color) {
    auto view = UIView::create();
    view->setBackgroundColor(color);
    return view;
}

std::shared_ptr<BarChartView> ZBQAReportCardParts::barChart(const std::string& noDataText,
                                                            const std::string& suffix) {
    auto chart = std::make_shared<BarChartView>();
    // The shared look goes on first; the lines below then adapt it to bars, switching off the
    // right axis it has just styled.
    ZBQAReportChartStyle::apply(*chart, noDataText);
    chart->xAxis().setSpaceBetweenLabels(2);
    auto& left = chart->leftAxis();
    left.setLabelCount(6);
    left.setAxisMinValue(0);
    left.setSpaceTop(0.15);
    // Decimal style only appends the suffix and does not scale, so with "%" the bars must already
    // be in percent: 85.3 reads as 85.3%, but 0.853 would read as 0.9%.
    auto formatter = std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::Decimal);
    formatter->setMaximumFractionDigits(1);
    formatter->setPositiveSuffix(suffix);
    left.setValueFormatter(formatter);
    chart->rightAxis().setEnabled(false);
    // The cards draw their own legends; the chart's is off, taking no room below the plot.
    chart->setLegendEnabled(false);
    return chart;
}

// Percent style multiplies by 100 and decimal style does not: 0.256 becomes 25.6% with `percent`
// and 0.3 without it. Pass true only for shares between 0 and 1.
std::shared_ptr<NSNumberFormatter> ZBQAReportCardParts::valueFormatter(bool percent) {
    auto formatter = std::make_shared<NSNumberFormatter>(percent ? NSNumberFormatterStyle::Percent
                                                                 : NSNumberFormatterStyle::Decimal);
    formatter->setMaximumFractionDigits(1);
    return formatter;
}

std::shared_ptr<UIFont> ZBQAReportCardParts::lightFont(double size) {
    return UIFont::fontWithName("HelveticaNeue-Light", size);
}
