// links: Charts UIKit Foundation Dispatch UIKitHostDeps
// The chart gallery's first screen (the sample charts that fit 375 x 667 in gallery order at their screens'
// sizes: band bars with the marker, grouped bars, horizontal bars; scale 2), laid out and rendered by the
// charts, against drawing the same primitives, taken once from each chart's ChartDrawing, with Cairo and
// Pango by hand in the same program. The two run interleaved, frame for frame; the medians and their ratio
// are printed (goal: ratio <= 1.5, and the chart screen under 16.7 ms). Also the line graph at 200 points,
// without a goal.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchFrames.h"
#include "ChartAnimator.h"
#include "ChartDrawing.h"
#include "ChartSamples.h"
#include "ChartViewBase.h"
#include "Dispatch.h"
#include "LineGraphView.h"
#include "RawCairoDrawing.h"
#include "ScreenRenderer.h"
#include "TextEngine.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIWindow.h"

namespace {

struct Placed {
    ChartDrawing drawing;
    CGPoint origin;
};

struct ChartScreen {
    std::shared_ptr<UIWindow> window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    std::vector<ChartSamples::Sample> samples = ChartSamples::all();
    std::vector<Placed> placed;  // what the first screen draws, for the hand-drawn baseline
    ChartScreen() {
        window->setBackgroundColor(UIColor::whiteColor());
        CGFloat y = 10;
        for (auto& sample : samples) {
            auto chart = std::dynamic_pointer_cast<ChartViewBase>(sample.view);
            if (!chart) continue;
            CGSize size = chart->frame().size;
            if (y + size.height > 667) break;
            chart->setFrame(CGRectMake(22, y, size.width, size.height));
            window->addSubview(chart);
            placed.push_back({chart->layoutDrawing(), CGPointMake(22, y)});
            y += size.height + 10;
        }
        window->makeKeyAndVisible();
    }
    void frame() {
        for (auto& view : window->subviews()) view->setNeedsDisplay();
        auto image = ScreenRenderer::renderWindows({window}, 2);
        benchmark::DoNotOptimize(image);
    }
};

// The baseline draws each chart's primitives by hand (RawCairoDrawing keeps one shaped layout per text).
struct Raw {
    RawCairoDrawing drawing;
    void frame(const std::vector<Placed>& placed) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (const auto& p : placed) {
            cairo_save(cr);
            cairo_translate(cr, p.origin.x, p.origin.y);
            for (const auto& i : p.drawing.items) drawing.chartItem(cr, i);
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
    }
};

struct LongTrend : LineGraphDataSource {
    int numberOfPointsInLineGraph(LineGraphView&) override { return 200; }
    double valueForPointAtIndex(LineGraphView&, int index) override {
        return 0.5 + 0.4 * std::sin(index / 7.0);
    }
};

struct GraphScreen {
    std::shared_ptr<UIWindow> window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<LongTrend> source = std::make_shared<LongTrend>();
    std::shared_ptr<LineGraphView> graph =
        std::make_shared<LineGraphView>(CGRectMake(-25, 300, 375.0 / 6 * 200, 200));
    GraphScreen() {
        window->setBackgroundColor(UIColor::whiteColor());
        graph->setDataSource(source);
        graph->setEnableBezierCurve(true);
        graph->setSizePoint(12.5);
        graph->setWidthLine(2.5);
        graph->setColorBottom(UIColor::colorWithRGB(252, 195, 184));
        graph->setGradientBottom({{0, UIColor::colorWithWhite(1, 1)}, {1, UIColor::colorWithWhite(1, 0)}});
        window->addSubview(graph);
        graph->reloadGraph();
        window->makeKeyAndVisible();
    }
    void frame() {
        graph->setNeedsDisplay();
        auto image = ScreenRenderer::renderWindows({window}, 2);
        benchmark::DoNotOptimize(image);
    }
};

ChartScreen& charts() {
    static ChartScreen s;
    return s;
}
Raw& raw() {
    static Raw r;
    return r;
}
GraphScreen& graph() {
    static GraphScreen g;
    return g;
}

void BM_ChartsLayoutAndRender(benchmark::State& state) {
    for (auto _ : state) charts().frame();
}
BENCHMARK(BM_ChartsLayoutAndRender)->Unit(benchmark::kMillisecond);

void BM_RawCairoPangoSamePrimitives(benchmark::State& state) {
    for (auto _ : state) raw().frame(charts().placed);
}
BENCHMARK(BM_RawCairoPangoSamePrimitives)->Unit(benchmark::kMillisecond);

void BM_LineGraph200Points(benchmark::State& state) {
    for (auto _ : state) graph().frame();
}
BENCHMARK(BM_LineGraph200Points)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ScopedManualClock clock;  // the line graph's timers wait on it instead of real time
    ChartAnimator::setAnimationsEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Warm-up, then the two interleaved frame for frame.
    charts().frame();
    raw().frame(charts().placed);
    const auto [o, b] =
        interleavedMedians([](int) { charts().frame(); }, [](int) { raw().frame(charts().placed); }, 41);
    std::printf(
        "median frame of the chart screen: charts layout+render %.2f ms (goal < 16.7), raw Cairo+Pango %.2f "
        "ms, "
        "ratio %.2f (goal <= 1.5)\n",
        o, b, b > 0 ? o / b : 0.0);
    std::vector<double> line;
    for (int i = 0; i < 21; ++i) line.push_back(milliseconds([] { graph().frame(); }));
    std::printf("median frame of the line graph at 200 points: %.2f ms\n", median(line));
    return 0;
}
