/*
 * Draws chart items, pictures and texts with direct Cairo calls on a context the caller passes in.
 * A chart shifts the origin and sends its items one by one through a chooser, which picks a branch
 * by the fields that are set and hands pictures and texts to their own methods. Shaped layouts and
 * copied surfaces are cached on first use and kept until the object is destroyed, so later frames
 * only look them up. Both caches are keyed by address, so whatever serves as a key must stay in
 * place and unchanged as long as this object is used.
 */
#pragma once
// The hand-drawn side of the rendering benchmarks: chart primitives (ChartDrawing items), pictures and
// texts drawn straight with Cairo and Pango. Texts keep one shaped Pango layout each, made once, as our
// text engine keeps its layouts, so a frame only draws: the least work the same picture can take.
//
// Threading: one thread (Cairo and Pango objects are not shared).
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "CGImage.h"
#include "ChartDrawing.h"
#include "TextEngine.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"

class RawCairoDrawing {
public:
    RawCairoDrawing() {
        TextEngine::ensureInitialised();  // the same fonts.conf
        PangoFontMap* map = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(map);
        // The context holds its own reference to the font map, so ours can go at once.
        g_object_unref(map);
    }
    // The maps own one reference to each layout and surface, so pointers handed out by layout()
    // and surface() must not be freed by callers or used after this.
    ~RawCairoDrawing() {
        for (auto& [key, layout] : layouts_) g_object_unref(layout);
        for (auto& [key, surface] : surfaces_) cairo_surface_destroy(surface);
        g_object_unref(context_);
    }
    RawCairoDrawing(const RawCairoDrawing&) = delete;
    RawCairoDrawing& operator=(const RawCairoDrawing&) = delete;

    // The colour is dereferenced unchecked; callers test for null first.
    static void setSource(cairo_t* cr, const std::shared_ptr<UIColor>& c) {
        cairo_set_source_rgba(cr, c->red(), c->green(), c->blue(), c->alpha());
    }
    // Appends to the current path without starting or clearing one; painting and clearing are the
    // caller's part.
    static void addPath(cairo_t* cr, const CGPath& path) {
        for (const auto& e : path.elements()) {
            switch (e.type) {
                case CGPath::ElementType::MoveTo:
                    cairo_move_to(cr, e.points[0].x, e.points[0].y);
                    break;
                case CGPath::ElementType::LineTo:
                    cairo_line_to(cr, e.points[0].x, e.points[0].y);
                    break;
                case CGPath::ElementType::CurveTo:
                    cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y,
                                   e.points[2].x, e.points[2].y);
                    break;
                case CGPath::ElementType::Close:
                    cairo_close_path(cr);
                    break;
            }
        }
    }

    // The layout of a text kept under `key`, made on first use (width > 0: wrapped at that width).
    PangoLayout* layout(const void* key, const std::string& text, double pointSize, double width = 0) {
        // A hit ignores the other arguments. RawViewTreeDrawing relies on this: it makes a label's
        // layout with its wrap width, then draws by the same key with no width and still gets the
        // wrapped one.
        auto found = layouts_.find(key);
        if (found != layouts_.end()) return found->second;
        PangoLayout* made = pango_layout_new(context_);
        PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
        // An absolute size is in device units, so no font resolution is applied: 12 becomes 12 *
        // 1024 = 12288 Pango units.
        pango_font_description_set_absolute_size(font, pointSize * PANGO_SCALE);
        pango_layout_set_font_description(made, font);
        pango_font_description_free(font);
        if (width > 0) {
            pango_layout_set_width(made, static_cast<int>(width * PANGO_SCALE));
            // Breaks between words, and inside a word only where it doesn't fit the line by
            // itself.
            pango_layout_set_wrap(made, PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_text(made, text.c_str(), -1);
        layouts_[key] = made;
        return made;
    }
    // The picture's pixels copied once into the baseline's own surface.
    cairo_surface_t* surface(const UIImage& image) {
        const CGImage* key = image.CGImage().get();
        if (!key) return nullptr;
        auto found = surfaces_.find(key);
        if (found != surfaces_.end()) return found->second;
        cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, key->width(), key->height());
        cairo_surface_flush(made);
        unsigned char* data = cairo_image_surface_get_data(made);
        const int stride = cairo_image_surface_get_stride(made);
        // Goes row by row because the two strides may differ: a picture 10 pixels wide copies 40
        // bytes a row, whatever padding follows. Nothing is converted, so the source needs
        // four-byte pixels in Cairo's ARGB32 layout.
        for (int row = 0; row < key->height(); ++row)
            std::copy_n(key->pixels().data() + row * key->bytesPerRow(), key->width() * 4,
                        data + row * stride);
        cairo_surface_mark_dirty(made);
        surfaces_[key] = made;
        return made;
    }
    void picture(cairo_t* cr, const UIImage& image, const CGRect& frame) {
        cairo_surface_t* pixels = surface(image);
        // A zero scale would put the Cairo context into an error state, and everything drawn after
        // it would be lost.
        if (!pixels || frame.size.width <= 0 || frame.size.height <= 0) return;
        cairo_save(cr);
        cairo_translate(cr, frame.origin.x, frame.origin.y);
        cairo_scale(cr, frame.size.width / cairo_image_surface_get_width(pixels),
                    frame.size.height / cairo_image_surface_get_height(pixels));
        cairo_set_source_surface(cr, pixels, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    void text(cairo_t* cr, PangoLayout* layout, const std::shared_ptr<UIColor>& color, CGPoint at) {
        if (color) setSource(cr, color);
        cairo_move_to(cr, at.x, at.y);
        pango_cairo_show_layout(cr, layout);
    }

    // A whole chart's primitives, its origin at `origin`.
    void chart(cairo_t* cr, const ChartDrawing& drawing, CGPoint origin) {
        cairo_save(cr);
        cairo_translate(cr, origin.x, origin.y);
        for (const auto& item : drawing.items) chartItem(cr, item);
        cairo_restore(cr);
    }

    // One primitive of a chart, in the chart's coordinates.
    void chartItem(cairo_t* cr, const ChartItem& item) {
        // A clear fill with a stroke goes on, since its outline still shows.
        if (item.fill && item.fill->isClear() && !item.stroke && !item.image) return;
        // Keeps the clip, colour and line settings of this item from reaching the next; a clip
        // can't be widened again except by restoring.
        cairo_save(cr);
        if (item.clipped) {
            cairo_rectangle(cr, item.clip.origin.x, item.clip.origin.y, item.clip.size.width,
                            item.clip.size.height);
            cairo_clip(cr);
        }
        // The order decides for items with several fields set: a picture wins over text, and text
        // over a path.
        if (item.image) {
            picture(cr, *item.image, item.frame);
        } else if (!item.text.empty()) {
            if (item.font)
                text(cr, layout(&item, item.text, item.font->pointSize()), item.fill, item.frame.origin);
        } else if (item.path) {
            addPath(cr, *item.path);
            if (item.fill) {
                setSource(cr, item.fill);
                // cairo_fill uses up the path, so it is preserved when the stroke below still
                // needs it.
                item.stroke ? cairo_fill_preserve(cr) : cairo_fill(cr);
            }
            if (item.stroke && item.lineWidth > 0) {
                setSource(cr, item.stroke);
                cairo_set_line_width(cr, item.lineWidth);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(cr);
            }
            // The path isn't part of what cairo_restore brings back; one preserved for a stroke of
            // zero width would otherwise join the next item's shape.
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
                // The radius comes from the width alone: a frame at x 20, 10 wide, gives a centre
                // at x 25 and a radius of 5.
                cairo_arc(cr, f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2, f.size.width / 2,
                          0, 2 * M_PI);
            } else {
                cairo_rectangle(cr, f.origin.x, f.origin.y, f.size.width, f.size.height);
            }
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }

private:
    PangoContext* context_ = nullptr;
    std::map<const void*, PangoLayout*> layouts_;
    std::map<const CGImage*, cairo_surface_t*> surfaces_;
};
