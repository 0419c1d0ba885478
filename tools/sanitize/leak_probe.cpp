// leak_probe: draws text through Pango and Cairo as the app does (so the font libraries build their
// process-long caches), frees what it made, then leaks `count` Cairo image surfaces (default 10). Run
// under the leak checker with the project's suppressions, it must report exactly those surfaces.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdlib>

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10;

    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 50);
    cairo_t* context = cairo_create(canvas);
    PangoLayout* layout = pango_cairo_create_layout(context);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 14");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "学生 Quillon 123", -1);
    pango_cairo_show_layout(context, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(context);
    cairo_surface_destroy(canvas);

    for (int i = 0; i < count; ++i) {
        cairo_surface_t* leaked = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
        (void)leaked;
    }
    return 0;
}
