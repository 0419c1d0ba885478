// links: UIKit Foundation Dispatch UIKitHostDeps
// Layout + render of a screen with a list (an icon and two labels per row; 20 rows), against drawing the
// same rectangles, images and texts with Cairo and Pango by hand in the same run. The raw side keeps its
// text layouts across frames, as our labels do, and, as anyone drawing a list by hand does, draws only the
// rows that reach the screen (our renderer leaves out layers wholly outside it). Three cases, on both
// sides: a frame in which nothing changed (our layout pass runs and finds nothing to do), every text
// changed every frame (our layout re-measures and re-solves every row), and a layout built from nothing
// every frame (UIView::markLayoutChanged). Frames of the two sides alternate, and so does which side goes
// first; the medians and their ratio are reported (the goal: ours at most 1.3 x the raw drawing for the
// 20-row list, and a frame under 16.7 ms).
//
// QUILLON_BENCH_CASE=0|1|2 runs one case only and QUILLON_BENCH_FRAMES=N sets the frames per case (for
// profiling). `--rows N[,N...]` picks the list lengths
// (default 20,200,2000: 1x, 10x, 100x); for each the time per row is printed, and its growth from 200 to 2000
// rows (goal: under 1.5 x, no cost that grows faster than the list; below 200 rows the fixed cost of the one
// screen drawn dominates).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchFrames.h"
#include "ConstraintMaker.h"
#include "ScreenRenderer.h"
#include "TextEngine.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIWindow.h"

namespace {

constexpr int kDefaultRows = 20;
constexpr double kRowHeight = 60;
constexpr double kScreenHeight = 667;

std::string titleFor(int i) {
    return "第" + std::to_string(i + 1) + "次月考 数学成绩报告";
}
std::string detailFor(int i) {
    return "得分 " + std::to_string(90 + i) + " / 150 · 班级排名 " + std::to_string(i + 3);
}
// The texts of frame `round` when they change every frame (round < 0: the first texts).
std::string titleFor(int i, int round) {
    return round < 0 ? titleFor(i) : "第" + std::to_string(i + 1 + round % 9) + "次月考 数学成绩报告";
}
std::string detailFor(int i, int round) {
    return round < 0 ? detailFor(i)
                     : "得分 " + std::to_string(90 + (i + round) % 60) + " / 150 · 班级排名 " +
                           std::to_string(i + 3);
}

struct Screen {
    int rows;
    std::shared_ptr<UIWindow> window = UIWindow::create(CGRectMake(0, 0, 375, kScreenHeight));
    std::vector<std::shared_ptr<UILabel>> titles, details;
    explicit Screen(int rowCount) : rows(rowCount) {
        window->setBackgroundColor(UIColor::whiteColor());
        auto icon = UIImage::imageWithColor(UIColor::colorWithRGB(238, 107, 82), CGSizeMake(36, 36));
        std::shared_ptr<UIView> previous;
        for (int i = 0; i < rows; ++i) {
            auto row = UIView::create();
            row->setBackgroundColor(i % 2 ? UIColor::colorWithRGB(245, 245, 245) : UIColor::whiteColor());
            window->addSubview(row);
            row->makeConstraints([&](ConstraintMaker& make) {
                make.left().right().equalTo(window);
                if (previous)
                    make.top().equalTo(previous, Attribute::Bottom);
                else
                    make.top().equalTo(window);
                make.height().equalTo(kRowHeight);
            });
            auto image = UIImageView::create(icon);
            row->addSubview(image);
            image->makeConstraints([&](ConstraintMaker& make) {
                make.left().equalTo(row).offset(15);
                make.centerY().equalTo(row);
                make.size().equalTo(CGSizeMake(36, 36));
            });
            auto title = UILabel::create();
            title->setFont(UIFont::systemFontOfSize(16));
            title->setText(titleFor(i));
            titles.push_back(title);
            row->addSubview(title);
            title->makeConstraints([&](ConstraintMaker& make) {
                make.left().equalTo(image, Attribute::Right).offset(10);
                make.top().equalTo(row).offset(8);
                make.right().lessThanOrEqualTo(row).offset(-15);
            });
            auto detail = UILabel::create();
            detail->setFont(UIFont::systemFontOfSize(12));
            detail->setTextColor(UIColor::colorWithRGB(118, 104, 100));
            detail->setText(detailFor(i));
            details.push_back(detail);
            row->addSubview(detail);
            detail->makeConstraints([&](ConstraintMaker& make) {
                make.left().equalTo(title);
                make.bottom().equalTo(row).offset(-8);
            });
            previous = row;
        }
        window->makeKeyAndVisible();
    }
    // round >= 0: every text changes to that round's; fromNothing: the layout is built from nothing.
    void frame(int round = -1, bool fromNothing = false) {
        if (round >= 0) {
            for (int i = 0; i < rows; ++i) {
                titles[i]->setText(titleFor(i, round));
                details[i]->setText(detailFor(i, round));
            }
        }
        if (fromNothing) UIView::markLayoutChanged();
        // The layout pass runs every frame; what it has to do is part of what is measured.
        window->setNeedsLayout();
        auto image = ScreenRenderer::renderWindows({window});
        benchmark::DoNotOptimize(image);
    }
};

PangoLayout* makeLayout(PangoContext* context, const std::string& text, double size) {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

void drawText(cairo_t* cr, PangoLayout* layout, double x, double y, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

struct Raw {
    int rows;
    PangoContext* context;
    cairo_surface_t* icon;
    std::vector<PangoLayout*> titles, details;  // kept across frames, as our labels keep theirs
    explicit Raw(int rowCount) : rows(rowCount) {
        TextEngine::ensureInitialised();  // the same fonts.conf
        PangoFontMap* map = pango_cairo_font_map_new();
        context = pango_font_map_create_context(map);
        g_object_unref(map);
        icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 72, 72);
        cairo_t* cr = cairo_create(icon);
        cairo_set_source_rgb(cr, 238 / 255.0, 107 / 255.0, 82 / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        for (int i = 0; i < rows; ++i) {
            titles.push_back(makeLayout(context, titleFor(i), 16));
            details.push_back(makeLayout(context, detailFor(i), 12));
        }
    }
    ~Raw() {
        for (auto* layout : titles) g_object_unref(layout);
        for (auto* layout : details) g_object_unref(layout);
        cairo_surface_destroy(icon);
        g_object_unref(context);
    }
    void frame(int round = -1) {
        if (round >= 0) {
            for (int i = 0; i < rows; ++i) {
                pango_layout_set_text(titles[i], titleFor(i, round).c_str(), -1);
                pango_layout_set_text(details[i], detailFor(i, round).c_str(), -1);
            }
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 750, 1334);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (int i = 0; i < rows; ++i) {
            double y = i * kRowHeight;
            if (y >= kScreenHeight) break;  // the rows below the screen are not seen
            double shade = i % 2 ? 245 / 255.0 : 1.0;
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_rectangle(cr, 0, y, 375, kRowHeight);
            cairo_fill(cr);
            cairo_save(cr);
            cairo_translate(cr, 15, y + 12);
            cairo_scale(cr, 0.5, 0.5);
            cairo_set_source_surface(cr, icon, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            drawText(cr, titles[i], 61, y + 8, 0, 0, 0);
            drawText(cr, details[i], 61, y + 35, 118 / 255.0, 104 / 255.0, 100 / 255.0);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
    }
};

Screen& screen() {
    static Screen s(kDefaultRows);
    return s;
}
Raw& raw() {
    static Raw r(kDefaultRows);
    return r;
}

void BM_UIKitLayoutAndRender(benchmark::State& state) {
    for (auto _ : state) screen().frame(-1, true);
}
BENCHMARK(BM_UIKitLayoutAndRender)->Unit(benchmark::kMillisecond);

void BM_RawCairoPango(benchmark::State& state) {
    for (auto _ : state) raw().frame();
}
BENCHMARK(BM_RawCairoPango)->Unit(benchmark::kMillisecond);

// The list lengths asked for with --rows (taken out of the arguments), or the default three.
std::vector<int> rowCounts(int& argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            value = argv[i] + 7;
        else if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            value = argv[i + 1];
        if (!value) continue;
        for (const char* p = value; *p;) {
            int n = std::atoi(p);
            if (n > 0) counts.push_back(n);
            p = std::strchr(p, ',');
            if (!p) break;
            ++p;
        }
        int taken = value == argv[i] + 7 ? 1 : 2;
        for (int j = i; j + taken < argc; ++j) argv[j] = argv[j + taken];
        argc -= taken;
        --i;
    }
    if (counts.empty()) counts = {kDefaultRows, kDefaultRows * 10, kDefaultRows * 100};
    return counts;
}

struct Figures {
    double ours, raw;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts = rowCounts(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* cases[] = {"nothing changed", "every text changed", "layout from nothing"};
    std::vector<std::vector<Figures>> figures(counts.size(), std::vector<Figures>(3, Figures{0, 0}));
    for (std::size_t c = 0; c < counts.size(); ++c) {
        int rows = counts[c];
        auto ours = std::make_unique<Screen>(rows);
        auto theirs = std::make_unique<Raw>(rows);
        ours->frame();  // warm-up
        theirs->frame();
        // Fewer frames for the long lists; the medians stay steady.
        int frames = rows <= 200 ? 41 : 15;
        if (const char* asked = std::getenv("QUILLON_BENCH_FRAMES"); asked && std::atoi(asked) > 0)
            frames = std::atoi(asked);
        for (int k = 0; k < 3; ++k) {
            if (const char* only = std::getenv("QUILLON_BENCH_CASE"); only && std::atoi(only) != k) continue;
            std::pair<double, double> m;
            if (k == 0)
                m = interleavedMedians([&](int) { ours->frame(); }, [&](int) { theirs->frame(); }, frames);
            else if (k == 1)
                m = interleavedMedians([&](int round) { ours->frame(round); },
                                       [&](int round) { theirs->frame(round); }, frames);
            else
                m = interleavedMedians([&](int) { ours->frame(-1, true); }, [&](int) { theirs->frame(); },
                                       frames);
            figures[c][std::size_t(k)] = {m.first, m.second};
            std::printf(
                "%d rows, %s: median frame UIKit layout+render %.3f ms, raw Cairo+Pango %.3f ms, ratio %.2f"
                "%s; per row %.2f us (raw %.2f us)\n",
                rows, cases[k], m.first, m.second, m.second > 0 ? m.first / m.second : 0.0,
                rows == kDefaultRows ? " (goal <= 1.3)" : "", m.first * 1000 / rows, m.second * 1000 / rows);
        }
    }
    for (std::size_t a = 0; a < counts.size(); ++a)
        for (std::size_t b = a + 1; b < counts.size(); ++b) {
            if (counts[a] < kDefaultRows * 10 || counts[b] <= counts[a]) continue;
            for (int k = 0; k < 3; ++k) {
                if (figures[a][std::size_t(k)].ours <= 0 || figures[b][std::size_t(k)].ours <= 0) continue;
                double growth = (figures[b][std::size_t(k)].ours / counts[b]) /
                                (figures[a][std::size_t(k)].ours / counts[a]);
                std::printf("%s: UIKit time per row at %d rows / at %d rows = %.2f (goal <= 1.5)\n", cases[k],
                            counts[b], counts[a], growth);
            }
        }
    return 0;
}
