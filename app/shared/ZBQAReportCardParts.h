#pragma once
// ZBQAReportCardParts: the small pieces the all-subject report cards build their legends and figures
// from — a one-line label of a given size and colour, a legend swatch (a plain coloured square), the
// chart set up for bars (the report chart look, 6 left-axis labels with a suffix, from 0 with 15 % free
// above the highest bar, no right axis) and the light font of the hidden value texts on the bars.
//
// Threading: main thread only.
#include <memory>
#include <string>

class BarChartView;
class NSNumberFormatter;
class UIColor;
class UIFont;
class UILabel;
class UIView;

struct ZBQAReportCardParts {
    static std::shared_ptr<UILabel> label(const std::string& text, double size,
                                          const std::shared_ptr<UIColor>& color);
    // The dark brown (78,63,60) of the card legends and figures, system font 12.
    static std::shared_ptr<UILabel> legendLabel(const std::string& text);
    static std::shared_ptr<UIView> swatch(const std::shared_ptr<UIColor>& color);
    // A bar chart with the report look whose left axis labels read as the value and `suffix`; its legend
    // is off (the cards draw their own).
    static std::shared_ptr<BarChartView> barChart(const std::string& noDataText, const std::string& suffix);
    // Value texts of at most one fraction digit ("%" style when `percent`).
    static std::shared_ptr<NSNumberFormatter> valueFormatter(bool percent);
    static std::shared_ptr<UIFont> lightFont(double size);
};
