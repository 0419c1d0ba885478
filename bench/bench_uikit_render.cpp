// links: UIKit Foundation Dispatch UIKitHostDeps
// Layout + render of a screen with a 20-row list (an icon and two labels per row), against drawing the
// same rectangles, images and texts with Cairo and Pango by hand in the same run. Reports the median
// frame time of each and their ratio (the goal: ours at most 1.5 x the raw drawing).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ConstraintMaker.h"
#include "ScreenRenderer.h"
#include "TextEngine.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIWindow.h"

namespace {

constexpr int kRows = 20;
constexpr double kRowHeight = 60;

std::string titleFor(int i) {
    return "第" + std::to_string(i + 1) + "次月考 数学成绩报告";
}
std::string detailFor(int i) {
    return "得分 " + std::to_string(90 + i) + " / 150 · 班级排名 " + std::to_string(i + 3);
}

struct Screen {
    std::shared_ptr<UIWindow> window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    Screen() {
        window->setBackgroundColor(UIColor::whiteColor());
        auto icon = UIImage::imageWithColor(UIColor::colorWithRGB(238, 107, 82), CGSizeMake(36, 36));
        std::shared_ptr<UIView> previous;
        for (int i = 0; i < kRows; ++i) {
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
            row->addSubview(detail);
            detail->makeConstraints([&](ConstraintMaker& make) {
                make.left().equalTo(title);
                make.bottom().equalTo(row).offset(-8);
            });
            previous = row;
        }
        window->makeKeyAndVisible();
    }
    void frame(bool solveAgain = true) {
        // By default the constraints are solved again every frame: the layout is part of what is measured.
        if (solveAgain) UIView::markLayoutChanged();
        window->setNeedsLayout();
        auto image = ScreenRenderer::renderWindows({window});
        benchmark::DoNotOptimize(image);
    }
};

void drawText(cairo_t* cr, PangoContext* context, const std::string& text, double size, double x, double y,
              double r, double g, double b) {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

struct Raw {
    PangoContext* context;
    cairo_surface_t* icon;
    Raw() {
        TextEngine::ensureInitialised();  // the same fonts.conf
        PangoFontMap* map = pango_cairo_font_map_new();
        context = pango_font_map_create_context(map);
        g_object_unref(map);
        icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 72, 72);
        cairo_t* cr = cairo_create(icon);
        cairo_set_source_rgb(cr, 238 / 255.0, 107 / 255.0, 82 / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    ~Raw() {
        cairo_surface_destroy(icon);
        g_object_unref(context);
    }
    void frame() {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 750, 1334);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (int i = 0; i < kRows; ++i) {
            double y = i * kRowHeight;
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
            drawText(cr, context, titleFor(i), 16, 61, y + 8, 0, 0, 0);
            drawText(cr, context, detailFor(i), 12, 61, y + 35, 118 / 255.0, 104 / 255.0, 100 / 255.0);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
    }
};

Screen& screen() {
    static Screen s;
    return s;
}
Raw& raw() {
    static Raw r;
    return r;
}

void BM_UIKitLayoutAndRender(benchmark::State& state) {
    for (auto _ : state) screen().frame();
}
BENCHMARK(BM_UIKitLayoutAndRender)->Unit(benchmark::kMillisecond);

void BM_RawCairoPango(benchmark::State& state) {
    for (auto _ : state) raw().frame();
}
BENCHMARK(BM_RawCairoPango)->Unit(benchmark::kMillisecond);

template <class F>
double medianMilliseconds(F&& frame, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        frame();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Interleaved warm-up, then medians of each, in the same process.
    screen().frame();
    raw().frame();
    double ours = medianMilliseconds([] { screen().frame(); }, 31);
    double baseline = medianMilliseconds([] { raw().frame(); }, 31);
    double settled = medianMilliseconds([] { screen().frame(false); }, 31);
    std::printf(
        "median frame: UIKit layout+render %.2f ms, raw Cairo+Pango %.2f ms, ratio %.2f (goal <= 1.5)\n",
        ours, baseline, baseline > 0 ? ours / baseline : 0.0);
    std::printf("median frame with the layout already solved: UIKit %.2f ms, ratio %.2f\n", settled,
                baseline > 0 ? settled / baseline : 0.0);
    return 0;
}
