// Arbitrary bytes as chart data and settings, through the pure layout step of every chart kind. The bytes
// give the kind, the view's size, category labels, one or two data sets of entries (any double, NaN and
// the infinities included, any category index), bar and group space, a visible range and a scroll position,
// a highlight and a few axis settings. A drawn text must never read "nan" or "inf".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BarChartView.h"
#include "ChartData.h"
#include "LineChartView.h"
#include "NSNumberFormatter.h"
#include "PieChartView.h"
#include "RadarChartView.h"

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    double real() {
        double v = 0;
        std::uint8_t raw[sizeof v] = {};
        for (auto& b : raw) b = byte();
        std::memcpy(&v, raw, sizeof v);
        return v;
    }
    int index() { return static_cast<int>(static_cast<std::int16_t>(byte() | byte() << 8)); }
    std::string text() {
        std::size_t n = byte() % 24;
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(byte());
        return s;
    }
    bool done() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

std::shared_ptr<ChartViewBase> makeChart(Reader& in) {
    switch (in.byte() % 6) {
        case 0:
            return std::make_shared<BarChartView>();
        case 1:
            return std::make_shared<HorizontalBarChartView>();
        case 2: {
            auto chart = std::make_shared<LineChartView>();
            chart->setVisibleXRangeMaximum(in.real());
            chart->moveViewToX(in.real());
            return chart;
        }
        case 3: {
            auto chart = std::make_shared<PieChartView>();
            chart->setUsePercentValuesEnabled(in.byte() & 1);
            chart->setHoleRadiusPercent(in.real());
            return chart;
        }
        default:
            return std::make_shared<RadarChartView>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    auto chart = makeChart(in);
    CGSize viewSize = CGSizeMake(in.byte() * 3, in.byte() * 3);
    std::vector<std::string> labels;
    for (int n = in.byte() % 40; n > 0; --n) labels.push_back(in.text());
    std::vector<std::shared_ptr<ChartDataSet>> sets;
    for (int s = 1 + in.byte() % 2; s > 0; --s) {
        std::vector<ChartDataEntry> entries;
        for (int n = in.byte(); n > 0 && !in.done(); --n) entries.push_back({in.real(), in.index()});
        auto set = std::make_shared<ChartDataSet>(entries, in.text());
        if (in.byte() & 1) set->setColors({});
        set->setBarSpace(in.real());
        set->setDrawCubicEnabled(in.byte() & 1);
        set->setCubicIntensity(in.real());
        set->setCircleRadius(in.real());
        set->setDrawFilledEnabled(in.byte() & 1);
        double fill = in.real();
        set->setFillFormatter([fill] { return fill; });
        if (in.byte() & 1)
            set->setValueFormatter(std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::Percent));
        sets.push_back(set);
    }
    auto chartData = std::make_shared<ChartData>(labels, sets);
    chartData->setGroupSpace(in.real());
    chart->setData(chartData);
    if (auto barLine = std::dynamic_pointer_cast<BarLineChartViewBase>(chart)) {
        if (in.byte() & 1) barLine->leftAxis().setAxisMinValue(in.real());
        if (in.byte() & 1) barLine->leftAxis().setAxisMaxValue(in.real());
        barLine->leftAxis().setSpaceTop(in.real());
        barLine->leftAxis().setLabelCount(in.byte(), in.byte() & 1);
        barLine->setMaxVisibleValueCount(in.index());
        barLine->highlightValue(in.index(), in.byte() % 3);
    }
    ChartDrawing drawing = chart->layoutDrawing(viewSize);
    // Numbers the chart writes itself (value labels, value-axis labels) are always finite.
    for (const ChartItem& item : drawing.items) {
        bool ours = item.kind == ChartItemKind::ValueLabel ||
                    (item.kind == ChartItemKind::AxisLabel &&
                     std::find(labels.begin(), labels.end(), item.text) == labels.end());
        if (!ours) continue;
        for (const char* bad : {"nan", "inf", "NaN", "∞"}) {
            if (item.text.find(bad) != std::string::npos) __builtin_trap();
        }
    }
    (void)drawing.summary();
    return 0;
}
