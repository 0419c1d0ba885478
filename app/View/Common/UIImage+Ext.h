#pragma once
// Image operations on top of the platform's image: solid and circle images, tinting, cutting, fitting
// and filling a size, turning a camera photo upright with a size cap, overlays, a coloured canvas,
// drawing onto a copy and joining images top to bottom. Every operation returns a new image and leaves
// its argument untouched; nothing is cached.
//
// "Screen scale" results are drawn at the screen's scale (2 pixels per point); "unit scale" results at
// one pixel per point. Rectangles given to the cutting operations are in pixels.
//
// Threading: any thread (each call draws into its own bitmap context).
#include <memory>
#include <string>
#include <vector>

#include "CGContext.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"

// Opaque, screen scale, one colour.
std::shared_ptr<UIImage> imageWithColor(const std::shared_ptr<UIColor>& color, CGSize size);
// The inscribed ellipse filled, corners transparent; screen scale.
std::shared_ptr<UIImage> circleImageWithColor(const std::shared_ptr<UIColor>& color, CGSize size);

// The image's shape filled flat with the colour.
std::shared_ptr<UIImage> imageWithTintColor(const std::shared_ptr<UIImage>& image,
                                            const std::shared_ptr<UIColor>& color);
// Tinted keeping light and shade (overlay).
std::shared_ptr<UIImage> imageWithGradientTintColor(const std::shared_ptr<UIImage>& image,
                                                    const std::shared_ptr<UIColor>& color);
std::shared_ptr<UIImage> imageWithTintColor(const std::shared_ptr<UIImage>& image,
                                            const std::shared_ptr<UIColor>& color, int blendMode);
// Eight hex digits RRGGBBAA read as one number from the start of the text (no "#"); unreadable → 0.
std::shared_ptr<UIColor> colorFromHexColorString(const std::string& hex);
std::shared_ptr<UIImage> imageWithTintColorHexString(const std::shared_ptr<UIImage>& image,
                                                     const std::string& hex);
std::shared_ptr<UIImage> imageWithGradientTintColorHexString(const std::shared_ptr<UIImage>& image,
                                                             const std::string& hex);

// The part of the bitmap inside `rect` (pixels), at scale 1 and upright; nullptr when wholly outside.
std::shared_ptr<UIImage> subImageInRect(const std::shared_ptr<UIImage>& image, const CGRect& rect);
std::shared_ptr<UIImage> subImageWithRect(const std::shared_ptr<UIImage>& image, const CGRect& rect);
// Fitted into `size` (aspect kept, centred, margins transparent); unit scale.
std::shared_ptr<UIImage> scaleToSize(const std::shared_ptr<UIImage>& image, CGSize size);
// A square of the given width from the top.
std::shared_ptr<UIImage> imageScaleAspectFillFromTop(const std::shared_ptr<UIImage>& image, CGSize size);
// Filling `size` (aspect kept, centred, overflow cut); unit scale.
std::shared_ptr<UIImage> imageFillSize(const std::shared_ptr<UIImage>& image, CGSize size);
// Upright, the longer side at most `maxResolution` pixels; unit scale.
std::shared_ptr<UIImage> scaleAndRotateImageMaxResolution(const std::shared_ptr<UIImage>& image,
                                                          double maxResolution);
std::shared_ptr<UIImage> scaleAndRotateImage(const std::shared_ptr<UIImage>& image);
// Stretched to `size`.
std::shared_ptr<UIImage> imageWithSize(const std::shared_ptr<UIImage>& image, CGSize size);
std::shared_ptr<UIImage> resizeImage(const std::shared_ptr<UIImage>& image, CGSize newSize);
std::shared_ptr<UIImage> imageWithImage(const std::shared_ptr<UIImage>& receiver,
                                        const std::shared_ptr<UIImage>& image, CGSize size);
// Both sides divided by `factor`; unit scale.
std::shared_ptr<UIImage> scaleImage(const std::shared_ptr<UIImage>& image, float factor);
// The named image (this platform stretches images over their whole rect, so no caps are needed).
std::shared_ptr<UIImage> resizedImage(const std::string& name);
std::shared_ptr<UIImage> normalizedImage(const std::shared_ptr<UIImage>& image);

// The image under the colour at `alpha`; screen scale.
std::shared_ptr<UIImage> addMaskWithColor(const std::shared_ptr<UIImage>& image,
                                          const std::shared_ptr<UIColor>& color, CGFloat alpha);
// Centred on a canvas of the colour, shrunk to fit when larger (never enlarged); screen scale.
std::shared_ptr<UIImage> imageWithAroundColor(const std::shared_ptr<UIImage>& image,
                                              const std::shared_ptr<UIColor>& color, CGSize targetSize);
// Copies of the image with something drawn on it (points, origin top left); screen scale.
std::shared_ptr<UIImage> imageAddImage(const std::shared_ptr<UIImage>& image,
                                       const std::shared_ptr<UIImage>& other, CGPoint point);
std::shared_ptr<UIImage> imageAddText(const std::shared_ptr<UIImage>& image, const std::string& text,
                                      CGPoint point, const std::shared_ptr<UIFont>& font,
                                      const std::shared_ptr<UIColor>& textColor);
std::shared_ptr<UIImage> imageAddPath(const std::shared_ptr<UIImage>& image,
                                      const std::shared_ptr<UIBezierPath>& path,
                                      const std::shared_ptr<UIColor>& color);
// The image above `other`, `margin` apart, on the colour; unit scale.
std::shared_ptr<UIImage> imagePieceTogetherWithImage(const std::shared_ptr<UIImage>& image,
                                                     const std::shared_ptr<UIImage>& other, CGFloat margin,
                                                     const std::shared_ptr<UIColor>& backgroundColor);
// nullptr for none, the first for one, else all joined top to bottom in order.
std::shared_ptr<UIImage> imagePieceTogetherWithImageArr(const std::vector<std::shared_ptr<UIImage>>& images,
                                                        CGFloat margin,
                                                        const std::shared_ptr<UIColor>& backgroundColor);
// The thumbnail plan for a 128 × 120 cell: [scaled width, scaled height] and, when a cut is needed,
// [128, 120] after them; empty when nothing needs doing.
std::vector<double> calculateCropSizeWithImageW(double width, double height);
std::shared_ptr<UIImage> cropImageWithOriginImage(const std::shared_ptr<UIImage>& image, CGSize size);
