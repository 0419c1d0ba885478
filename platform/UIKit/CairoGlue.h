#pragma once
// Host glue shared by the Cairo-facing source files (CairoContext.cpp, CairoRenderer.cpp,
// PangoText.cpp). Include it only from .cpp files: it brings in cairo.h.
//
// Threading: the functions use only their arguments.
#include <cairo.h>

#include <memory>

#include "CGContext.h"
#include "CGImage.h"
#include "CGPath.h"
#include "UIImage.h"

class UIColor;

namespace CairoGlue {
// Sets the source to a colour (or a tiled pattern image) multiplied by `alpha`. False when there is
// nothing to paint (no colour, or fully clear).
bool setSource(cairo_t* cr, const std::shared_ptr<UIColor>& color, double alpha);
void appendPath(cairo_t* cr, const CGPath& path);
void appendRoundedRect(cairo_t* cr, const CGRect& rect, CGFloat radius);
cairo_operator_t cairoOperator(CGBlendMode mode);
// A surface reading the image's pixels in place; the image must outlive it.
cairo_surface_t* surfaceForImage(const CGImage& image);
// Draws `image` into `rect` (points), upright, honouring its orientation.
void drawImage(cairo_t* cr, const UIImage& image, const CGRect& rect, CGBlendMode mode, double alpha,
               CGInterpolationQuality quality);
// Copies a finished image surface into a CGImage.
CGImageRef imageFromSurface(cairo_surface_t* surface, bool opaque);
}  // namespace CairoGlue
