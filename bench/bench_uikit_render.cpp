// links: UIKit Foundation Dispatch UIKitHostDeps
// Layout + render of a screen with a 20-row list (an icon and two labels per row), against drawing the
// same rectangles, images and texts with Cairo and Pango by hand in the same run. The raw side keeps its
// text layouts across frames, as our labels do. Two cases: the same texts every frame, and every text
// changed every frame (on both sides). Frames of the two sides alternate; the medians and their ratio are
// reported (the goal: ours at most 1.5 x the raw drawing, and a frame under 16.7 ms).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

constexpr int kRows = 20;
constexpr double kRowHeight = 60;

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
    std::shared_ptr<UIWindow> window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    std::vector<std::shared_ptr<UILabel>> titles, details;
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
    void frame(bool solveAgain = true, int round = -1) {
        if (round >= 0) {
            for (int i = 0; i < kRows; ++i) {
                titles[i]->setText(titleFor(i, round));
                details[i]->setText(detailFor(i, round));
            }
        }
        // By default the layout pass runs every frame: it is part of what is measured.
        if (solveAgain) UIView::markLayoutChanged();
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
    PangoContext* context;
    cairo_surface_t* icon;
    std::vector<PangoLayout*> titles, details;  // kept across frames, as our labels keep theirs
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
        for (int i = 0; i < kRows; ++i) {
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
            for (int i = 0; i < kRows; ++i) {
                pango_layout_set_text(titles[i], titleFor(i, round).c_str(), -1);
                pango_layout_set_text(details[i], detailFor(i, round).c_str(), -1);
            }
        }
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    screen().frame();  // warm-up
    raw().frame();
    auto [ours, baseline] = interleavedMedians([](int) { screen().frame(); }, [](int) { raw().frame(); }, 41);
    std::printf(
        "same texts: median frame UIKit layout+render %.2f ms, raw Cairo+Pango %.2f ms, ratio %.2f "
        "(goal <= 1.5)\n",
        ours, baseline, baseline > 0 ? ours / baseline : 0.0);
    auto [changing, changingBaseline] = interleavedMedians([](int round) { screen().frame(true, round); },
                                                           [](int round) { raw().frame(round); }, 41);
    std::printf("every text changed each frame: UIKit %.2f ms, raw %.2f ms, ratio %.2f (goal <= 1.5)\n",
                changing, changingBaseline, changingBaseline > 0 ? changing / changingBaseline : 0.0);
    return 0;
}
