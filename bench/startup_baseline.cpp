// startup_baseline: the start-up benchmark's baseline program, the plainest way to get the same first
// frame: it opens Cairo and Pango, paints a screen-sized frame (750 x 1334 pixels, scale 2, white) with a
// few lines of Chinese and Latin text, prints "main at: <monotonic ns>" (when main was entered) and
// "first frame: baseline", and exits. Given `--fonts-conf PATH` it uses that Fontconfig file, so that both
// programs choose among the same fonts.
#include <pango/pangocairo.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    timespec entered{};
    clock_gettime(CLOCK_MONOTONIC, &entered);
    if (argc == 3 && std::strcmp(argv[1], "--fonts-conf") == 0) setenv("FONTCONFIG_FILE", argv[2], 1);

    const int width = 750, height = 1334;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 17px");
    pango_layout_set_font_description(layout, font);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    const char* const texts[] = {"成绩", "首页  错题本  我的", "最近一次考试 · 数学 128 分",
                                 "Quillon 2026-12-14"};
    double y = 20;
    for (const char* text : texts) {
        pango_layout_set_text(layout, text, -1);
        cairo_move_to(cr, 16, y);
        pango_cairo_show_layout(cr, layout);
        y += 40;
    }
    cairo_surface_flush(surface);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;

    std::printf("main at: %lld\nfirst frame: baseline\n",
                static_cast<long long>(entered.tv_sec) * 1000000000LL + entered.tv_nsec);
    std::fflush(stdout);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return drawn ? 0 : 1;
}
