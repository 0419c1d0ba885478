// Host glue: the drawing context, bitmap contexts and image drawing on Cairo.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "CairoGlue.h"
#include "Log.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIScreen.h"

// ---- CairoGlue ---------------------------------------------------------------------------------

bool CairoGlue::setSource(cairo_t* cr, const std::shared_ptr<UIColor>& color, double alpha) {
    // False means there is nothing to paint with, and the caller must then skip the drawing, since
    // the previous source is still set in Cairo.
    if (!color) return false;
    if (const auto& image = color->patternImage()) {
        if (!image->CGImage()) return false;
        cairo_surface_t* surface = surfaceForImage(*image->CGImage());
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t matrix;
        // A pattern matrix maps user space to pattern space, so it scales up by the image's scale:
        // a tile 40 pixels wide at scale 2 repeats every 20 points.
        cairo_matrix_init_scale(&matrix, image->scale(), image->scale());
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_set_source(cr, pattern);
        // cairo_set_source took its own reference to the pattern, and the pattern holds one to the
        // surface, so both local references can go.
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(surface);
        return true;
    }
    double a = color->alpha() * alpha;
    if (a <= 0) return false;
    cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), a);
    return true;
}

// Adds to whatever path Cairo already holds, so callers wanting only this path call cairo_new_path
// first. Cairo applies the transform in force as each point is added; later changes to it do not
// move the points.
void CairoGlue::appendPath(cairo_t* cr, const CGPath& path) {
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

void CairoGlue::appendRoundedRect(cairo_t* cr, const CGRect& r, CGFloat radius) {
    // No corner may take more than half the shorter side: a 100 x 20 rect asked for radius 50 gets
    // 10 and becomes a capsule. A negative width or height makes the radius negative and falls to
    // the plain rectangle.
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    // Without a new subpath, cairo_arc would draw a line from the current point to the first
    // corner. The arcs run from top right clockwise on screen, and Cairo joins each to the next
    // with the straight side.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Modes without a case here, the normal one among them, draw as plain source-over.
cairo_operator_t CairoGlue::cairoOperator(CGBlendMode mode) {
    switch (mode) {
        case kCGBlendModeMultiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case kCGBlendModeScreen:
            return CAIRO_OPERATOR_SCREEN;
        case kCGBlendModeOverlay:
            return CAIRO_OPERATOR_OVERLAY;
        case kCGBlendModeDarken:
            return CAIRO_OPERATOR_DARKEN;
        case kCGBlendModeLighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case kCGBlendModeClear:
            return CAIRO_OPERATOR_CLEAR;
        case kCGBlendModeCopy:
            return CAIRO_OPERATOR_SOURCE;
        case kCGBlendModeSourceIn:
            return CAIRO_OPERATOR_IN;
        case kCGBlendModeSourceOut:
            return CAIRO_OPERATOR_OUT;
        case kCGBlendModeSourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case kCGBlendModeDestinationOver:
            return CAIRO_OPERATOR_DEST_OVER;
        case kCGBlendModeDestinationIn:
            return CAIRO_OPERATOR_DEST_IN;
        case kCGBlendModeDestinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
        case kCGBlendModeDestinationAtop:
            return CAIRO_OPERATOR_DEST_ATOP;
        default:
            return CAIRO_OPERATOR_OVER;
    }
}

// The surface borrows the image's pixels without copying, so the image must outlive the surface
// and each pattern that uses it. The const_cast holds only while the surface serves as a source
// and is never drawn into; images are shared and immutable. The caller destroys the surface.
cairo_surface_t* CairoGlue::surfaceForImage(const CGImage& image) {
    return cairo_image_surface_create_for_data(const_cast<unsigned char*>(image.pixels().data()),
                                               CAIRO_FORMAT_ARGB32, image.width(), image.height(),
                                               image.bytesPerRow());
}

void CairoGlue::drawImage(cairo_t* cr, const UIImage& image, const CGRect& rect, CGBlendMode mode,
                          double alpha, CGInterpolationQuality quality) {
    const CGImageRef& bitmap = image.CGImage();
    // A zero side must stop here, because scaling by zero would put the Cairo context into an
    // error state.
    if (!bitmap || rect.size.width == 0 || rect.size.height == 0 || alpha <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    // Map the oriented unit square onto the rect, then the pixel grid onto the unit square.
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    // Cairo applies the latest transform to the points first, so these calls read backwards:
    // pixels shrink to the unit square, the orientation turns that square, and the rect's size and
    // origin place it. Each orientation therefore needs just one matrix, whatever the bitmap's
    // size.
    cairo_scale(cr, rect.size.width, rect.size.height);
    double w = bitmap->width(), h = bitmap->height();
    cairo_matrix_t m;
    // The arguments are xx, yx, xy, yy, x0, y0. For Left, x' = y and y' = 1 - x, so the stored
    // top-left corner (0, 0) lands at the bottom left (0, 1) and the top-right corner at the top
    // left: a quarter turn anticlockwise. The offsets of 1 bring the turned or mirrored square
    // back into the range 0 to 1.
    switch (image.imageOrientation()) {
        case UIImageOrientation::Up:
            cairo_matrix_init(&m, 1, 0, 0, 1, 0, 0);
            break;
        case UIImageOrientation::Down:
            cairo_matrix_init(&m, -1, 0, 0, -1, 1, 1);
            break;
        case UIImageOrientation::Left:
            cairo_matrix_init(&m, 0, -1, 1, 0, 0, 1);
            break;
        case UIImageOrientation::Right:
            cairo_matrix_init(&m, 0, 1, -1, 0, 1, 0);
            break;
        case UIImageOrientation::UpMirrored:
            cairo_matrix_init(&m, -1, 0, 0, 1, 1, 0);
            break;
        case UIImageOrientation::DownMirrored:
            cairo_matrix_init(&m, 1, 0, 0, -1, 0, 1);
            break;
        case UIImageOrientation::LeftMirrored:
            cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0);
            break;
        case UIImageOrientation::RightMirrored:
            cairo_matrix_init(&m, 0, -1, -1, 0, 1, 1);
            break;
    }
    cairo_transform(cr, &m);
    cairo_scale(cr, 1.0 / w, 1.0 / h);
    cairo_surface_t* surface = surfaceForImage(*bitmap);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    // When an image is scaled, the filter samples beyond its border. Repeating the edge pixels
    // there keeps the edges from fading into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern,
                             quality == kCGInterpolationNone ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, cairoOperator(mode));
    if (mode == kCGBlendModeDestinationIn || mode == kCGBlendModeSourceIn || mode == kCGBlendModeCopy) {
        // These operators act outside the source too: bound them by the target rect, which the clip does.
        cairo_paint_with_alpha(cr, alpha);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    // The context's source still holds a reference; cairo_restore drops it along with the clip,
    // transform and operator set above.
    cairo_surface_destroy(surface);
    cairo_restore(cr);
}

// Copies the pixels, so the surface can be drawn into further without changing the returned image.
// It works on image surfaces only.
CGImageRef CairoGlue::imageFromSurface(cairo_surface_t* surface, bool opaque) {
    // Cairo may hold drawing back, so it has to be flushed before the bytes are read directly.
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> pixels;
    if (stride == width * 4) {
        pixels.assign(data, data + std::size_t(stride) * height);
    } else {
        pixels.reserve(std::size_t(width) * 4 * height);
        // Rows with padding are copied one at a time without it, as the new image is given width *
        // 4 bytes per row.
        for (int y = 0; y < height; ++y)
            pixels.insert(pixels.end(), data + std::size_t(y) * stride,
                          data + std::size_t(y) * stride + width * 4);
    }
    return std::make_shared<CGImage>(width, height, std::move(pixels), width * 4, opaque);
}

// ---- CGContext ---------------------------------------------------------------------------------

CGContext::CGContext(_cairo* cairo, CGFloat scale) : cairo_(cairo), scale_(scale) {
    // The bottom state stays for the context's whole life, so state() has an entry to work on.
    // Fill and stroke both start black.
    states_.push_back(State{UIColor::blackColor(), UIColor::blackColor()});
    // Cairo's own default width is 2.
    cairo_set_line_width(cairo_, 1);
}
// The cairo_t is left alive: whoever created it destroys it, as UIGraphicsEndImageContext does
// after dropping its context.
CGContext::~CGContext() = default;

// The state is split in two and both halves must be saved together. Cairo keeps the transform,
// clip and line settings; `states_` keeps the colours, alpha, blend mode and interpolation.
void CGContext::save() {
    cairo_save(cairo_);
    states_.push_back(states_.back());
}
void CGContext::restore() {
    // An unmatched cairo_restore would leave the cairo_t in a lasting error state, and popping the
    // last entry would leave no state at all.
    if (states_.size() <= 1) {
        QLOG_WARN("CGContextRestoreGState without a matching save; ignored");
        return;
    }
    cairo_restore(cairo_);
    states_.pop_back();
}

// Makes a call on a null context do nothing and otherwise declares `cr` for the lines after it. As
// it expands to several statements with a plain return, it belongs at the top of a void function's
// body, once per scope.
#define QUILLON_CONTEXT_OR_RETURN(c) \
    if (!(c)) return;                \
    cairo_t* cr = (c)->cairo()

void CGContextSaveGState(CGContextRef c) {
    if (c) c->save();
}
void CGContextRestoreGState(CGContextRef c) {
    if (c) c->restore();
}
void CGContextSetFillColorWithColor(CGContextRef c, const std::shared_ptr<UIColor>& color) {
    // Only remembered here; paintPath hands the colour to Cairo when something is painted. An
    // alpha set after the colour therefore still takes effect.
    if (c) c->state().fill = color;
}
void CGContextSetStrokeColorWithColor(CGContextRef c, const std::shared_ptr<UIColor>& color) {
    if (c) c->state().stroke = color;
}
void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    CGContextSetFillColorWithColor(c, UIColor::colorWithRed(r, g, b, a));
}
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    CGContextSetStrokeColorWithColor(c, UIColor::colorWithRed(r, g, b, a));
}
void CGContextSetLineWidth(CGContextRef c, CGFloat width) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_set_line_width(cr, std::max(0.0, width));
}
void CGContextSetLineCap(CGContextRef c, CGLineCap cap) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_set_line_cap(cr, cap == kCGLineCapRound    ? CAIRO_LINE_CAP_ROUND
                           : cap == kCGLineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}
void CGContextSetLineJoin(CGContextRef c, CGLineJoin join) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_set_line_join(cr, join == kCGLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                            : join == kCGLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}
void CGContextSetAlpha(CGContextRef c, CGFloat alpha) {
    // Replaces the earlier alpha and does not multiply with it. setSource combines it with the
    // colour's own alpha at painting: 0.5 here and a colour alpha of 0.5 paint at 0.25.
    if (c) c->state().alpha = std::clamp(alpha, 0.0, 1.0);
}
void CGContextSetBlendMode(CGContextRef c, CGBlendMode mode) {
    if (c) c->state().blendMode = mode;
}
void CGContextSetInterpolationQuality(CGContextRef c, CGInterpolationQuality quality) {
    if (c) c->state().interpolation = quality;
}
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_translate(cr, tx, ty);
}
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
    QUILLON_CONTEXT_OR_RETURN(c);
    if (sx == 0 || sy == 0) return;  // a singular matrix would put Cairo into an error state for good
    cairo_scale(cr, sx, sy);
}
void CGContextRotateCTM(CGContextRef c, CGFloat angle) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_rotate(cr, angle);
}
void CGContextConcatCTM(CGContextRef c, const CGAffineTransform& t) {
    QUILLON_CONTEXT_OR_RETURN(c);
    // Near-singular matrices are dropped for the same reason as zero scales above. The test is on
    // the determinant, so a scale of 1e-7 on both axes (1e-14) is ignored too.
    if (std::fabs(t.a * t.d - t.b * t.c) < 1e-12) return;
    cairo_matrix_t m;
    // Cairo's argument order matches the struct's: both compute x' = a*x + c*y + tx. The new
    // transform acts on points before the one already in force.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
}
void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_move_to(cr, x, y);
}
void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y) {
    QUILLON_CONTEXT_OR_RETURN(c);
    if (cairo_has_current_point(cr))
        cairo_line_to(cr, x, y);
    else
        cairo_move_to(cr, x, y);
}
void CGContextAddCurveToPoint(CGContextRef c, CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x,
                              CGFloat y) {
    QUILLON_CONTEXT_OR_RETURN(c);
    // With no current point the curve starts at its first control point, as
    // CGPath::addCurveToPoint does on an empty path.
    if (!cairo_has_current_point(cr)) cairo_move_to(cr, c1x, c1y);
    cairo_curve_to(cr, c1x, c1y, c2x, c2y, x, y);
}
void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat start, CGFloat end,
                     int clockwise) {
    // The flag has the opposite sense in CGPath::addArc, where clockwise means increasing angles.
    // In both, an existing current point is joined to the arc's start by a straight line.
    QUILLON_CONTEXT_OR_RETURN(c);
    // In top-left coordinates the platform's flag reads inverted: 1 turns towards decreasing angles.
    if (clockwise)
        cairo_arc_negative(cr, x, y, radius, start, end);
    else
        cairo_arc(cr, x, y, radius, start, end);
}
void CGContextAddRect(CGContextRef c, const CGRect& r) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
}
void CGContextAddEllipseInRect(CGContextRef c, const CGRect& r) {
    QUILLON_CONTEXT_OR_RETURN(c);
    // Cairo has only circular arcs, so the oval goes through CGPath's four cubic curves. That
    // avoids a temporary non-uniform scale on the context.
    CGPath path;
    path.addEllipseInRect(r);
    CairoGlue::appendPath(cr, path);
}
void CGContextAddPath(CGContextRef c, const CGPathRef& path) {
    QUILLON_CONTEXT_OR_RETURN(c);
    if (path) CairoGlue::appendPath(cr, *path);
}
void CGContextClosePath(CGContextRef c) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_close_path(cr);
}
void CGContextBeginPath(CGContextRef c) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_new_path(cr);
}

// The one place where paths are filled and stroked. It paints Cairo's current path with the
// colours, alpha and blend mode of the context's state, then clears the path, so a second paint
// needs the path built again. `c` must not be null.
static void paintPath(CGContextRef c, bool fill, bool evenOdd, bool stroke) {
    cairo_t* cr = c->cairo();
    const auto& state = c->state();
    cairo_set_operator(cr, CairoGlue::cairoOperator(state.blendMode));
    if (fill && CairoGlue::setSource(cr, state.fill, state.alpha)) {
        cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        // The fill keeps the path for the stroke, which is painted second and so covers the inner
        // half of its line's width over the fill.
        cairo_fill_preserve(cr);
    }
    if (stroke && CairoGlue::setSource(cr, state.stroke, state.alpha)) cairo_stroke_preserve(cr);
    cairo_new_path(cr);
    // Cairo's operator goes back to its default, since the blend mode lives in the state and is
    // set afresh for each painting.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void CGContextStrokePath(CGContextRef c) {
    if (c) paintPath(c, false, false, true);
}
void CGContextFillPath(CGContextRef c) {
    if (c) paintPath(c, true, false, false);
}
void CGContextEOFillPath(CGContextRef c) {
    if (c) paintPath(c, true, true, false);
}
void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode) {
    if (!c) return;
    // Every mode but the pure stroke fills, and the even-odd variants differ only in the fill
    // rule, so one call covers them all.
    bool fill = mode != kCGPathStroke,
         stroke = mode == kCGPathStroke || mode == kCGPathFillStroke || mode == kCGPathEOFillStroke;
    paintPath(c, fill, mode == kCGPathEOFill || mode == kCGPathEOFillStroke, stroke);
}
void CGContextFillRect(CGContextRef c, const CGRect& r) {
    QUILLON_CONTEXT_OR_RETURN(c);
    // Drops a path the caller may have begun, so that only the rect is painted; paintPath then
    // leaves the path empty.
    cairo_new_path(cr);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    paintPath(c, true, false, false);
}
void CGContextStrokeRect(CGContextRef c, const CGRect& r) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_new_path(cr);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    paintPath(c, false, false, true);
}
void CGContextStrokeRectWithWidth(CGContextRef c, const CGRect& r, CGFloat width) {
    QUILLON_CONTEXT_OR_RETURN(c);
    // Line width belongs to Cairo's state, so it is put back by hand for the caller's later
    // strokes.
    double old = cairo_get_line_width(cr);
    cairo_set_line_width(cr, width);
    CGContextStrokeRect(c, r);
    cairo_set_line_width(cr, old);
}
void CGContextFillEllipseInRect(CGContextRef c, const CGRect& r) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_new_path(cr);
    CGContextAddEllipseInRect(c, r);
    paintPath(c, true, false, false);
}
void CGContextStrokeEllipseInRect(CGContextRef c, const CGRect& r) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_new_path(cr);
    CGContextAddEllipseInRect(c, r);
    paintPath(c, false, false, true);
}
void CGContextClearRect(CGContextRef c, const CGRect& r) {
    QUILLON_CONTEXT_OR_RETURN(c);
    // Saves Cairo's half of the state alone, because only the operator changes. Clearing makes
    // pixels transparent whatever the fill colour and alpha, but still stays inside the clip.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_fill(cr);
    cairo_restore(cr);
}
void CGContextClipToRect(CGContextRef c, const CGRect& r) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_new_path(cr);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    // The new clip is the overlap of the rect and the clip in force, so clips can only shrink.
    // Restoring a state saved earlier is the way to widen one again.
    cairo_clip(cr);
}
void CGContextClip(CGContextRef c) {
    QUILLON_CONTEXT_OR_RETURN(c);
    cairo_clip(cr);
}
void CGContextDrawImage(CGContextRef c, const CGRect& r, const std::shared_ptr<CGImage>& image) {
    QUILLON_CONTEXT_OR_RETURN(c);
    if (!image) return;
    // The platform draws bitmaps with y up; in top-left coordinates that is upside down.
    UIImage upsideDown(image, 1, UIImageOrientation::DownMirrored);
    // The scale of 1 given to the wrapper has no effect, as drawImage fits the whole bitmap into
    // the rect and reads only its pixel size.
    CairoGlue::drawImage(cr, upsideDown, r, c->state().blendMode, c->state().alpha, c->state().interpolation);
}

// ---- UIBezierPath drawing ------------------------------------------------------------------------

static void applyStrokeSettings(cairo_t* cr, const UIBezierPath& path) {
    cairo_set_line_width(cr, path.lineWidth());
    // Cap and join go through the current context, so `cr` must be that context's cairo_t, and the
    // caller must have saved it for the settings to be undone.
    CGContextRef c = UIGraphicsGetCurrentContext();
    CGContextSetLineCap(c, path.lineCapStyle());
    CGContextSetLineJoin(c, path.lineJoinStyle());
}

void UIBezierPath::fill() const {
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c) return;
    cairo_t* cr = c->cairo();
    // Cairo's save covers the fill rule and operator but not the path; the path is cleared by
    // paintPath. The colour comes from the current context's state.
    cairo_save(cr);
    cairo_new_path(cr);
    CairoGlue::appendPath(cr, *path_);
    paintPath(c, true, evenOdd_, false);
    cairo_restore(cr);
}

void UIBezierPath::stroke() const {
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c) return;
    cairo_t* cr = c->cairo();
    cairo_save(cr);
    // Set inside the save, so the path's own line width, cap and join do not leak into later
    // strokes on the context.
    applyStrokeSettings(cr, *this);
    cairo_new_path(cr);
    CairoGlue::appendPath(cr, *path_);
    paintPath(c, false, false, true);
    cairo_restore(cr);
}

void UIBezierPath::addClip() const {
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c) return;
    cairo_t* cr = c->cairo();
    // No save and restore here, as the restore would undo the clip at once. The clip lasts until
    // the caller restores the context's state.
    cairo_new_path(cr);
    CairoGlue::appendPath(cr, *path_);
    cairo_set_fill_rule(cr, evenOdd_ ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
}

// ---- UIImage drawing ---------------------------------------------------------------------------

void UIImage::drawInRect(const CGRect& rect) const {
    drawInRect(rect, kCGBlendModeNormal, 1);
}

void UIImage::drawInRect(const CGRect& rect, CGBlendMode blendMode, CGFloat alpha) const {
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c) return;
    // The two alphas multiply: drawing at 0.5 in a context whose alpha is 0.5 gives 0.25.
    CairoGlue::drawImage(c->cairo(), *this, rect, blendMode, alpha * c->state().alpha,
                         c->state().interpolation);
}

void UIImage::drawAtPoint(const CGPoint& point) const {
    drawAtPoint(point, kCGBlendModeNormal, 1);
}

void UIImage::drawAtPoint(const CGPoint& point, CGBlendMode blendMode, CGFloat alpha) const {
    drawInRect({point, size()}, blendMode, alpha);
}

// ---- UIGraphics ----------------------------------------------------------------------------------

namespace {
// One open bitmap context and all it owns. The context uses `cr`, `cr` draws on the surface and
// the surface writes into `pixels`, so they are torn down in that order. Moving the struct is
// fine, because a moved vector keeps its buffer's address and the surface's pointer stays valid.
// `pixels` is empty when Cairo allocated the bitmap itself.
struct ImageContext {
    std::vector<std::uint8_t> pixels;  // the surface draws here, rows of width * 4 bytes
    cairo_surface_t* surface;
    cairo_t* cr;
    std::unique_ptr<CGContext> context;
    CGFloat scale;
    bool opaque;
};
// `current` lists the contexts drawing goes to, last one on top, and owns none of them. `images`
// owns the bitmap contexts, which appear in `current` too. The destructor frees those still open
// when the thread ends.
struct ContextStack {
    std::vector<CGContextRef> current;
    std::vector<ImageContext> images;
    ~ContextStack() {
        for (auto& image : images) {
            image.context.reset();
            cairo_destroy(image.cr);
            cairo_surface_destroy(image.surface);
        }
    }
};
// Each thread has its own stacks, so a context begun on one thread is not current on another.
thread_local ContextStack contextStack;
}  // namespace

CGContextRef UIGraphicsGetCurrentContext() {
    return contextStack.current.empty() ? nullptr : contextStack.current.back();
}
void UIGraphicsPushContext(CGContextRef context) {
    // The pointer is borrowed: the context must live until it is popped. A pushed null hides the
    // contexts beneath it, and drawing then does nothing.
    contextStack.current.push_back(context);
}
void UIGraphicsPopContext() {
    if (contextStack.current.empty()) {
        QLOG_WARN("UIGraphicsPopContext without a pushed context; ignored");
        return;
    }
    // Only takes the context off the top. A bitmap context popped this way stays in `images` until
    // it is ended there.
    contextStack.current.pop_back();
}

void UIGraphicsBeginImageContext(CGSize size) {
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale) {
    // Zero or less asks for the main screen's scale.
    if (scale <= 0) scale = UIScreen::mainScreen().scale();
    // Part pixels round up, so 10.3 points at scale 2 (20.6) give 21. Taking off 1e-6 keeps
    // rounding noise such as 67.0000000001 from adding a pixel column.
    int width = std::max(1, int(std::ceil(size.width * scale - 1e-6)));
    int height = std::max(1, int(std::ceil(size.height * scale - 1e-6)));
    if (size.width <= 0 || size.height <= 0)
        QLOG_WARN("UIGraphicsBeginImageContextWithOptions with an empty size; using one pixel");
    // Bound the bitmap so that a bad size cannot exhaust memory (16k x 16k pixels at most).
    width = std::min(width, 16384);
    // Each side is cut on its own and the scale stays as it was, so drawing beyond the limit is
    // lost, not shrunk. At the limit the bitmap takes 16384 * 16384 * 4 bytes, which is 1 GiB.
    height = std::min(height, 16384);
    ImageContext image;
    // ARGB32 even when opaque: an opaque context starts black and stays fully opaque. The pixels are ours,
    // so that the context's last image can take them without a copy.
    try {
        // resize fills the buffer with zeros, which is a fully transparent bitmap.
        image.pixels.resize(std::size_t(width) * 4 * std::size_t(height));
        image.surface = cairo_image_surface_create_for_data(image.pixels.data(), CAIRO_FORMAT_ARGB32, width,
                                                            height, width * 4);
    } catch (const std::bad_alloc&) {
        // Cairo's own allocation fails softly (an error surface draws nothing), so it takes over.
        QLOG_WARN("UIGraphicsBeginImageContextWithOptions: no memory for the bitmap");
        // The empty buffer also tells UIGraphicsGetImageAndEndImageContext that there is nothing
        // to take and the pixels must be copied.
        image.pixels = {};
        image.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    image.cr = cairo_create(image.surface);
    // From here on callers draw in points: at scale 2, a line to x = 10 ends at pixel 20.
    cairo_scale(image.cr, scale, scale);
    if (opaque) {
        cairo_set_source_rgb(image.cr, 0, 0, 0);
        cairo_paint(image.cr);
    }
    image.context = std::make_unique<CGContext>(image.cr, scale);
    image.scale = scale;
    image.opaque = opaque;
    // The context lives on the heap, so this pointer stays right when the struct is moved into
    // `images` below and when that vector grows.
    contextStack.current.push_back(image.context.get());
    contextStack.images.push_back(std::move(image));
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    // Works on the bitmap context opened last, even when another context has been pushed on top of
    // it.
    if (contextStack.images.empty()) return nullptr;
    auto& image = contextStack.images.back();
    CGImageRef bitmap = CairoGlue::imageFromSurface(image.surface, image.opaque);
    return std::make_shared<UIImage>(bitmap, image.scale, UIImageOrientation::Up);
}

std::shared_ptr<UIImage> UIGraphicsGetImageAndEndImageContext() {
    if (contextStack.images.empty()) {
        QLOG_WARN("UIGraphicsGetImageAndEndImageContext without an image context; ignored");
        return nullptr;
    }
    // A reference into `images`, valid only until UIGraphicsEndImageContext pops the entry. That
    // is why size, scale and opacity are copied out first.
    auto& image = contextStack.images.back();
    if (image.pixels.empty()) {  // Cairo's own bitmap: copied out, then the context ends
        auto copied = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return copied;
    }
    cairo_surface_flush(image.surface);
    const int width = cairo_image_surface_get_width(image.surface);
    const int height = cairo_image_surface_get_height(image.surface);
    const bool opaque = image.opaque;
    const CGFloat scale = image.scale;
    // The buffer keeps its address when moved, so the surface still points at live memory while it
    // is being destroyed in the next call. Only afterwards does the new image take the buffer
    // over.
    std::vector<std::uint8_t> pixels = std::move(image.pixels);  // the buffer moves; the surface is done
    UIGraphicsEndImageContext();
    auto bitmap = std::make_shared<CGImage>(width, height, std::move(pixels), width * 4, opaque);
    return std::make_shared<UIImage>(bitmap, scale, UIImageOrientation::Up);
}

void UIGraphicsEndImageContext() {
    if (contextStack.images.empty()) {
        QLOG_WARN("UIGraphicsEndImageContext without an image context; ignored");
        return;
    }
    auto& image = contextStack.images.back();
    // Contexts pushed later may lie above this one, and it may already have been popped, so it is
    // searched for from the top and removed alone.
    auto it = std::find(contextStack.current.rbegin(), contextStack.current.rend(), image.context.get());
    // base() of a reverse iterator points one past its element, hence the step: for B in [A, B,
    // C], it.base() is C and std::next(it).base() is B.
    if (it != contextStack.current.rend()) contextStack.current.erase(std::next(it).base());
    // The context goes before the cairo_t it uses, and the surface before its pixel buffer, which
    // pop_back frees last.
    image.context.reset();
    cairo_destroy(image.cr);
    cairo_surface_destroy(image.surface);
    contextStack.images.pop_back();
}

void UIRectFill(const CGRect& rect) {
    // With no current context this does nothing, as CGContextFillRect accepts null.
    CGContextFillRect(UIGraphicsGetCurrentContext(), rect);
}
