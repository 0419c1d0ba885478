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

#include "ChartAnimator.h"
#include "ChartDrawing.h"
#include "ChartSamples.h"
#include "ChartViewBase.h"
#include "Dispatch.h"
#include "LineGraphView.h"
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

void setSource(cairo_t* cr, const std::shared_ptr<UIColor>& c) {
    cairo_set_source_rgba(cr, c->red(), c->green(), c->blue(), c->alpha());
}

void addPath(cairo_t* cr, const CGPath& path) {
    for (const auto& e : path.elements()) {
        switch (e.type) {
            case CGPath::ElementType::MoveTo:
                cairo_move_to(cr, e.points[0].x, e.points[0].y);
                break;
            case CGPath::ElementType::LineTo:
                cairo_line_to(cr, e.points[0].x, e.points[0].y);
                break;
            case CGPath::ElementType::CurveTo:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case CGPath::ElementType::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

// The baseline keeps one shaped Pango layout per text, made once, as our text engine keeps its layouts:
// each frame then only draws, which is the least work the same picture can take.
struct Raw {
    PangoContext* context;
    cairo_surface_t* marker = nullptr;
    std::map<const ChartItem*, PangoLayout*> layouts;
    explicit Raw(const std::vector<Placed>& placed) {
        TextEngine::ensureInitialised();  // the same fonts.conf
        PangoFontMap* map = pango_cairo_font_map_new();
        context = pango_font_map_create_context(map);
        g_object_unref(map);
        for (const auto& p : placed) {
            for (const auto& item : p.drawing.items) {
                if (!item.text.empty() && item.font) layouts[&item] = makeLayout(item);
                if (item.image && !marker) {
                    // The marker's pixels, copied once as the baseline's own image.
                    const CGImage& image = *item.image->CGImage();
                    marker = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
                    cairo_surface_flush(marker);
                    unsigned char* data = cairo_image_surface_get_data(marker);
                    int stride = cairo_image_surface_get_stride(marker);
                    for (int row = 0; row < image.height(); ++row) {
                        std::copy_n(image.pixels().data() + row * image.bytesPerRow(), image.width() * 4,
                                    data + row * stride);
                    }
                    cairo_surface_mark_dirty(marker);
                }
            }
        }
    }
    ~Raw() {
        for (auto& [item, layout] : layouts) g_object_unref(layout);
        if (marker) cairo_surface_destroy(marker);
        g_object_unref(context);
    }
    PangoLayout* makeLayout(const ChartItem& item) {
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
        pango_font_description_set_absolute_size(font, item.font->pointSize() * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_text(layout, item.text.c_str(), -1);
        return layout;
    }
    void text(cairo_t* cr, const ChartItem& item) {
        auto found = layouts.find(&item);
        if (found == layouts.end()) return;
        setSource(cr, item.fill);
        cairo_move_to(cr, item.frame.origin.x, item.frame.origin.y);
        pango_cairo_show_layout(cr, found->second);
    }
    void item(cairo_t* cr, const ChartItem& item) {
        if (item.fill && item.fill->isClear() && !item.stroke && !item.image) return;
        cairo_save(cr);
        if (item.clipped) {
            cairo_rectangle(cr, item.clip.origin.x, item.clip.origin.y, item.clip.size.width,
                            item.clip.size.height);
            cairo_clip(cr);
        }
        if (item.image && marker) {
            cairo_translate(cr, item.frame.origin.x, item.frame.origin.y);
            cairo_scale(cr, item.frame.size.width / cairo_image_surface_get_width(marker),
                        item.frame.size.height / cairo_image_surface_get_height(marker));
            cairo_set_source_surface(cr, marker, 0, 0);
            cairo_paint(cr);
        } else if (!item.text.empty()) {
            text(cr, item);
        } else if (item.path) {
            addPath(cr, *item.path);
            if (item.fill) {
                setSource(cr, item.fill);
                item.stroke ? cairo_fill_preserve(cr) : cairo_fill(cr);
            }
            if (item.stroke && item.lineWidth > 0) {
                setSource(cr, item.stroke);
                cairo_set_line_width(cr, item.lineWidth);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(cr);
            }
            cairo_new_path(cr);
        } else if (item.stroke) {
            setSource(cr, item.stroke);
            cairo_set_line_width(cr, item.lineWidth);
            cairo_move_to(cr, item.from.x, item.from.y);
            cairo_line_to(cr, item.to.x, item.to.y);
            cairo_stroke(cr);
        } else if (item.fill) {
            setSource(cr, item.fill);
            const CGRect& f = item.frame;
            if (item.kind == ChartItemKind::Circle) {
                cairo_arc(cr, f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2, f.size.width / 2,
                          0, 2 * M_PI);
            } else {
                cairo_rectangle(cr, f.origin.x, f.origin.y, f.size.width, f.size.height);
            }
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    void frame(const std::vector<Placed>& placed) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (const auto& p : placed) {
            cairo_save(cr);
            cairo_translate(cr, p.origin.x, p.origin.y);
            for (const auto& i : p.drawing.items) item(cr, i);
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
    static Raw r(charts().placed);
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

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <class F>
double timeOnce(F&& frame) {
    auto start = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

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
    std::vector<double> ours, baseline;
    for (int i = 0; i < 41; ++i) {
        ours.push_back(timeOnce([] { charts().frame(); }));
        baseline.push_back(timeOnce([] { raw().frame(charts().placed); }));
    }
    double o = median(ours), b = median(baseline);
    std::printf(
        "median frame of the chart screen: charts layout+render %.2f ms (goal < 16.7), raw Cairo+Pango %.2f "
        "ms, "
        "ratio %.2f (goal <= 1.5)\n",
        o, b, b > 0 ? o / b : 0.0);
    std::vector<double> line;
    for (int i = 0; i < 21; ++i) line.push_back(timeOnce([] { graph().frame(); }));
    std::printf("median frame of the line graph at 200 points: %.2f ms\n", median(line));
    return 0;
}
