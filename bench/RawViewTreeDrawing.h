#pragma once
// The hand-drawn side of the screen benchmarks: what a view tree shows (backgrounds with their rounded
// corners and borders, free shape and plain layers, label texts, pictures and chart primitives), taken
// once from our views in the tree's coordinates, then drawn by hand with Cairo and Pango
// (RawCairoDrawing) as often as a frame is wanted: the least work the same picture can take. Texts keep
// one shaped layout each, made when the tree is taken.
//
// Threading: one thread (Cairo and Pango objects are not shared).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CAShapeLayer.h"
#include "ChartViewBase.h"
#include "NSParagraphStyle.h"
#include "RawCairoDrawing.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIView.h"

class RawViewTreeDrawing {
public:
    // One thing the tree shows, in the tree's coordinates.
    struct Primitive {
        enum Kind { Fill, Border, Shape, Label, Picture, Chart };
        Primitive(Kind k, CGRect f) : kind(k), frame(f) {}
        Kind kind;
        CGRect frame;
        std::shared_ptr<UIColor> color;   // fill, border, text or the shape's fill
        std::shared_ptr<UIColor> stroke;  // the shape's line
        CGFloat cornerRadius = 0;
        CGFloat lineWidth = 0;
        CGPathRef path;
        std::string text;
        CGFloat pointSize = 0;
        bool wraps = false;
        NSTextAlignment alignment = NSTextAlignment::Natural;
        CGPoint textOrigin = CGPointZero;  // aligned in the frame as the label draws it
        std::shared_ptr<UIImage> image;
        ChartDrawing chart;
    };

    // Takes what `root` shows (hidden and transparent views left out), `origin` being where the root
    // stands.
    RawViewTreeDrawing(const std::shared_ptr<UIView>& root, CGPoint origin) {
        collect(root, origin);
        for (auto& p : primitives_)
            if (p.kind == Primitive::Label) place(p);
    }

    const std::vector<Primitive>& primitives() const { return primitives_; }

    // What lies within `visible`, drawn `below` points down a white picture `width` points wide and as tall
    // as both, at `scale`.
    void frame(CGRect visible, double below, double scale) {
        const int pixelsWide = static_cast<int>(std::ceil(visible.size.width * scale));
        const int pixelsHigh = static_cast<int>(std::ceil((visible.size.height + below) * scale));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_translate(cr, -visible.origin.x, below - visible.origin.y);
        for (const auto& p : primitives_) {
            if (!CGRectIntersectsRect(p.frame, visible)) continue;
            draw(cr, p);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
    }

private:
    // Shapes the label's text once and puts it where the label does: centred top to bottom, and across as
    // its alignment says.
    void place(Primitive& p) {
        PangoLayout* layout = drawing_.layout(&p, p.text, p.pointSize, p.wraps ? p.frame.size.width : 0);
        int width = 0, height = 0;
        pango_layout_get_pixel_size(layout, &width, &height);
        CGFloat across = 0;
        if (p.alignment == NSTextAlignment::Center) across = (p.frame.size.width - width) / 2;
        if (p.alignment == NSTextAlignment::Right) across = p.frame.size.width - width;
        p.textOrigin =
            CGPointMake(p.frame.origin.x + across, p.frame.origin.y + (p.frame.size.height - height) / 2);
    }
    // The text without attachment marks (U+FFFC): attached pictures are drawn as pictures.
    static std::string withoutAttachments(std::string text) {
        const std::string mark = "\xEF\xBF\xBC";
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.erase(at, mark.size());
        return text;
    }

    static void roundedRectangle(cairo_t* cr, const CGRect& f, CGFloat radius) {
        const double r = std::min<double>(radius, std::min(f.size.width, f.size.height) / 2);
        if (r <= 0) {
            cairo_rectangle(cr, f.origin.x, f.origin.y, f.size.width, f.size.height);
            return;
        }
        cairo_new_sub_path(cr);
        cairo_arc(cr, f.origin.x + f.size.width - r, f.origin.y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, f.origin.x + f.size.width - r, f.origin.y + f.size.height - r, r, 0, M_PI / 2);
        cairo_arc(cr, f.origin.x + r, f.origin.y + f.size.height - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, f.origin.x + r, f.origin.y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    }

    // The layer's own look: its background and border.
    void collectLook(const CALayer& layer, const CGRect& frame) {
        if (auto background = layer.backgroundColor(); background && !background->isClear()) {
            Primitive p{Primitive::Fill, frame};
            p.color = background;
            p.cornerRadius = layer.cornerRadius();
            primitives_.push_back(std::move(p));
        }
        if (layer.borderWidth() > 0 && layer.borderColor() && !layer.borderColor()->isClear()) {
            Primitive p{Primitive::Border, frame};
            p.color = layer.borderColor();
            p.cornerRadius = layer.cornerRadius();
            p.lineWidth = layer.borderWidth();
            primitives_.push_back(std::move(p));
        }
    }

    // A layer that belongs to no view (a line, a shape), and the free layers in it.
    void collectFreeLayer(const CALayer& layer, CGPoint origin) {
        if (layer.isHidden() || layer.opacity() <= 0) return;
        const CGRect frame{origin, layer.bounds().size};
        collectLook(layer, frame);
        if (layer.contents()) {
            Primitive p{Primitive::Picture, frame};
            p.image = UIImage::imageWithCGImage(layer.contents());
            primitives_.push_back(std::move(p));
        }
        if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&layer); shape && shape->path()) {
            Primitive p{Primitive::Shape, frame};
            p.path = shape->path();
            p.color = shape->fillColor();
            p.stroke = shape->strokeColor();
            p.lineWidth = shape->lineWidth();
            primitives_.push_back(std::move(p));
        }
        collectSublayers(layer, origin);
    }

    void collectSublayers(const CALayer& layer, CGPoint origin) {
        const CGPoint scrolled = layer.bounds().origin;
        for (const auto& sublayer : layer.sublayers())
            if (!sublayer->delegate())
                collectFreeLayer(*sublayer, CGPointMake(origin.x + sublayer->frame().origin.x - scrolled.x,
                                                        origin.y + sublayer->frame().origin.y - scrolled.y));
    }

    void collect(const std::shared_ptr<UIView>& view, CGPoint origin) {
        if (view->isHidden() || view->alpha() <= 0) return;
        const CGRect frame{origin, view->frame().size};
        collectLook(*view->layer(), frame);
        if (auto chart = std::dynamic_pointer_cast<ChartViewBase>(view)) {
            Primitive p{Primitive::Chart, frame};
            p.chart = chart->layoutDrawing();
            primitives_.push_back(std::move(p));
            return;
        }
        if (auto label = std::dynamic_pointer_cast<UILabel>(view)) {
            const std::string text = withoutAttachments(label->text());
            if (!text.empty() && label->font()) {
                Primitive p{Primitive::Label, frame};
                p.color = label->textColor();
                p.text = text;
                p.pointSize = label->font()->pointSize();
                p.wraps = label->numberOfLines() != 1;
                p.alignment = label->textAlignment();
                primitives_.push_back(std::move(p));
            }
        }
        if (auto picture = std::dynamic_pointer_cast<UIImageView>(view); picture && picture->image()) {
            Primitive p{Primitive::Picture, frame};
            p.image = picture->image();
            primitives_.push_back(std::move(p));
        }
        collectSublayers(*view->layer(), origin);
        const CGPoint scrolled = view->bounds().origin;
        for (const auto& child : view->subviews())
            collect(child, CGPointMake(origin.x + child->frame().origin.x - scrolled.x,
                                       origin.y + child->frame().origin.y - scrolled.y));
    }

    void draw(cairo_t* cr, const Primitive& p) {
        switch (p.kind) {
            case Primitive::Fill:
                RawCairoDrawing::setSource(cr, p.color);
                roundedRectangle(cr, p.frame, p.cornerRadius);
                cairo_fill(cr);
                break;
            case Primitive::Border:
                RawCairoDrawing::setSource(cr, p.color);
                cairo_set_line_width(cr, p.lineWidth);
                roundedRectangle(cr, CGRectInset(p.frame, p.lineWidth / 2, p.lineWidth / 2), p.cornerRadius);
                cairo_stroke(cr);
                break;
            case Primitive::Shape:
                cairo_save(cr);
                cairo_translate(cr, p.frame.origin.x, p.frame.origin.y);
                RawCairoDrawing::addPath(cr, *p.path);
                if (p.color && !p.color->isClear()) {
                    RawCairoDrawing::setSource(cr, p.color);
                    cairo_fill_preserve(cr);
                }
                if (p.stroke && p.lineWidth > 0) {
                    RawCairoDrawing::setSource(cr, p.stroke);
                    cairo_set_line_width(cr, p.lineWidth);
                    cairo_stroke_preserve(cr);
                }
                cairo_new_path(cr);
                cairo_restore(cr);
                break;
            case Primitive::Label:
                drawing_.text(cr, drawing_.layout(&p, p.text, p.pointSize), p.color, p.textOrigin);
                break;
            case Primitive::Picture:
                drawing_.picture(cr, *p.image, p.frame);
                break;
            case Primitive::Chart:
                drawing_.chart(cr, p.chart, p.frame.origin);
                break;
        }
    }

    RawCairoDrawing drawing_;
    std::vector<Primitive> primitives_;
};
