// Host glue: renders layer trees with Cairo.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "CALayer.h"
#include "CAShapeLayer.h"
#include "CairoGlue.h"
#include "Log.h"
#include "ScreenRenderer.h"
#include "TextEngine.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "UIView.h"
#include "UIWindow.h"

namespace {

std::uint64_t layersOutsideClip = 0;
std::uint64_t backgroundsOverPreFill = 0;
// The screen bitmap's context while its pixels still hold only the pre-fill (opaque white); null once
// anything may have drawn over them. A background of that same white painted there changes no pixel.
cairo_t* untouched = nullptr;

bool isPreFill(const UIColor& color) {
    return !color.patternImage() && color.alpha() >= 1 && color.red() >= 1 && color.green() >= 1 &&
           color.blue() >= 1;
}

void backgroundPath(cairo_t* cr, const CALayer& layer) {
    CGRect b = layer.bounds();
    CairoGlue::appendRoundedRect(cr, b, layer.cornerRadius());
}

void drawShadow(cairo_t* cr, const CALayer& layer) {
    if (layer.shadowOpacity() <= 0 || !layer.shadowColor()) return;
    bool hasShape = layer.shadowPath() || (layer.backgroundColor() && !layer.backgroundColor()->isClear());
    if (!hasShape) return;
    // A soft edge from a few widening, fading copies of the shape stands in for a blur.
    int steps = layer.shadowRadius() > 0 ? 4 : 1;
    cairo_save(cr);
    cairo_translate(cr, layer.shadowOffset().width, layer.shadowOffset().height);
    for (int i = steps; i >= 1; --i) {
        double grow = steps == 1 ? 0 : layer.shadowRadius() * i / steps;
        cairo_new_path(cr);
        if (layer.shadowPath())
            CairoGlue::appendPath(cr, *layer.shadowPath());
        else
            backgroundPath(cr, layer);
        CairoGlue::setSource(cr, layer.shadowColor(), layer.shadowOpacity() / steps);
        if (grow > 0) {
            cairo_set_line_width(cr, grow * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void render(CGContext& context, CALayer& layer);

void renderContent(CGContext& context, CALayer& layer) {
    cairo_t* cr = context.cairo();
    CGRect b = layer.bounds();
    if (layer.masksToBounds()) {
        cairo_new_path(cr);
        backgroundPath(cr, layer);
        cairo_clip(cr);
    }
    if (auto bg = layer.backgroundColor(); bg && !bg->isClear()) {
        if (cr == untouched && isPreFill(*bg)) {
            ++backgroundsOverPreFill;
        } else {
            untouched = nullptr;
            cairo_new_path(cr);
            backgroundPath(cr, layer);
            if (CairoGlue::setSource(cr, bg, 1)) cairo_fill(cr);
            cairo_new_path(cr);
        }
    }
    // From here on the layer may draw anything.
    untouched = nullptr;
    if (layer.contents()) {
        UIImage image(layer.contents(), 1, UIImageOrientation::Up);
        CairoGlue::drawImage(cr, image, b, kCGBlendModeNormal, 1, kCGInterpolationDefault);
    }
    context.save();
    layer.drawInContext(&context);
    context.restore();
    // Sublayers sit in the bounds' coordinate space (the bounds origin scrolls them).
    std::vector<std::shared_ptr<CALayer>> sublayers = layer.sublayers();
    for (const auto& sub : sublayers) render(context, *sub);
}

// True when nothing the layer draws can reach the clip (the visible rect, narrowed by every clipping
// ancestor such as a scroll view): its bounds lie wholly outside, and it draws nothing beyond them — it
// clips its sublayers or has none, casts no shadow, and is not a shape whose path may leave its bounds.
bool outsideClip(cairo_t* cr, const CALayer& layer, CGRect b) {
    if (b.size.width <= 0 || b.size.height <= 0) return false;  // zero-sized holders often draw outside
    if (!layer.masksToBounds() && !layer.sublayers().empty()) return false;
    if (layer.shadowOpacity() > 0 || dynamic_cast<const CAShapeLayer*>(&layer)) return false;
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return b.origin.x >= x2 || b.origin.x + b.size.width <= x1 || b.origin.y >= y2 ||
           b.origin.y + b.size.height <= y1;
}

void render(CGContext& context, CALayer& layer) {
    if (layer.isHidden() || layer.opacity() <= 0.0f) return;
    cairo_t* cr = context.cairo();
    CGRect b = layer.bounds();
    cairo_save(cr);
    CGPoint p = layer.position();
    cairo_translate(cr, p.x, p.y);
    CGAffineTransform t = layer.affineTransform();
    if (!CGAffineTransformIsIdentity(t)) {
        if (std::fabs(t.a * t.d - t.b * t.c) < 1e-12) {
            cairo_restore(cr);
            return;  // scaled to nothing
        }
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &m);
    }
    cairo_translate(cr, -b.size.width / 2 - b.origin.x, -b.size.height / 2 - b.origin.y);
    if (outsideClip(cr, layer, b)) {
        ++layersOutsideClip;
        cairo_restore(cr);
        return;
    }

    bool group = layer.opacity() < 1.0f || layer.mask();
    if (group || layer.shadowOpacity() > 0) untouched = nullptr;  // a group's target is not the bitmap
    drawShadow(cr, layer);
    if (group) cairo_push_group(cr);
    renderContent(context, layer);
    if (layer.borderWidth() > 0 && layer.borderColor()) {
        cairo_save(cr);
        cairo_new_path(cr);
        // The border lies inside the bounds.
        double w = layer.borderWidth();
        CGRect inner = CGRectInset(b, w / 2, w / 2);
        if (!CGRectIsNull(inner)) {
            CairoGlue::appendRoundedRect(cr, inner, std::max(0.0, layer.cornerRadius() - w / 2));
            cairo_set_line_width(cr, w);
            if (CairoGlue::setSource(cr, layer.borderColor(), 1)) cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    if (group) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        if (auto mask = layer.mask()) {
            // Only the mask's alpha counts; it is placed in this layer's coordinates.
            cairo_push_group(cr);
            cairo_save(cr);
            cairo_translate(cr, b.origin.x, b.origin.y);
            render(context, *mask);
            cairo_restore(cr);
            cairo_pattern_t* maskPattern = cairo_pop_group(cr);
            cairo_push_group(cr);
            cairo_set_source(cr, content);
            cairo_mask(cr, maskPattern);
            cairo_pattern_destroy(maskPattern);
            cairo_pattern_destroy(content);
            content = cairo_pop_group(cr);
        }
        cairo_set_source(cr, content);
        cairo_paint_with_alpha(cr, layer.opacity());
        cairo_pattern_destroy(content);
    }
    cairo_restore(cr);
}

}  // namespace

void CALayer::renderInContext(CGContextRef context) {
    if (!context) return;
    render(*context, *this);
}

void CALayer::drawInContext(CGContextRef context) {
    if (delegate_) delegate_->drawLayerContent(context);
}

std::shared_ptr<UIImage> ScreenRenderer::renderWindows(const std::vector<std::shared_ptr<UIWindow>>& windows,
                                                       CGFloat scale) {
    if (scale <= 0) scale = UIScreen::mainScreen().scale();
    CGSize size = UIScreen::mainScreen().bounds().size;
    for (const auto& w : windows) w->layoutIfNeeded();
    // Drawn straight into the pixels the returned image keeps: a screen-sized bitmap is megabytes, and
    // copying it out of a general image context would cost a full extra pass per frame.
    int width = std::clamp(int(std::ceil(size.width * scale - 1e-6)), 1, 16384);
    int height = std::clamp(int(std::ceil(size.height * scale - 1e-6)), 1, 16384);
    int stride = width * 4;
    const bool wholePixels = width == size.width * scale && height == size.height * scale;
    // The white background is written as the bitmap is made (every byte 0xFF is opaque white in
    // premultiplied ARGB32): one pass over the megabytes instead of zeroing them and painting them white.
    std::vector<std::uint8_t> pixels(std::size_t(stride) * std::size_t(height), wholePixels ? 0xFF : 0);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    {
        CGContext context(cr, scale);
        UIGraphicsPushContext(&context);
        if (!wholePixels) {
            // A fractional edge pixel is only partly covered by the white: keep the bitmap opaque.
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            CGContextSetFillColorWithColor(&context, UIColor::whiteColor());
            CGContextFillRect(&context, {{0, 0}, size});
        }
        untouched = wholePixels ? cr : nullptr;
        for (const auto& w : windows) {
            if (w->isHidden()) continue;
            w->layer()->renderInContext(&context);
        }
        untouched = nullptr;
        UIGraphicsPopContext();
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    TextEngine::frameRendered();
    auto bitmap = std::make_shared<CGImage>(width, height, std::move(pixels), stride, true);
    return std::make_shared<UIImage>(bitmap, scale, UIImageOrientation::Up);
}

ScreenRenderer::Skips ScreenRenderer::skips() {
    return {layersOutsideClip, backgroundsOverPreFill};
}

std::shared_ptr<UIImage> ScreenRenderer::renderScreen(CGFloat scale) {
    return renderWindows(UIWindow::visibleWindows(), scale);
}

std::shared_ptr<UIImage> ScreenRenderer::snapshotView(const std::shared_ptr<UIView>& view, CGFloat scale) {
    if (!view) return nullptr;
    CGSize size = view->bounds().size;
    UIGraphicsBeginImageContextWithOptions(size, false, scale);
    view->drawViewHierarchyInRect({{0, 0}, size}, true);
    return UIGraphicsGetImageAndEndImageContext();
}

bool ScreenRenderer::writeScreenshotPNG(const std::string& path) {
    Bytes png = UIImagePNGRepresentation(renderScreen());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || png.empty()) {
        QLOG_ERROR("screenshot could not be written to " + path);
        return false;
    }
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
}
