/*
 * Draws, tints, cuts, fits and joins images. The drawing functions share one path: check the
 * input, open a Surface, draw into the current bitmap context, then take the result with
 * Surface::image(), which also closes the context. Each Surface opens only after a drawable()
 * check, and its scale argument decides the pixel density of the result. The tint functions funnel
 * into the overload taking a blend mode, with hex text first turned into a colour; the cutting
 * functions go straight to the bitmap and wrap the piece at scale 1, upright.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "NSAttributedString.h"
#include "UIGraphics.h"
#include "UIImage+Ext.h"
#include "UIScreen.h"

namespace {

// Begins a non-opaque (or opaque) bitmap context: scale 0 is the screen's scale. Taking the image is the
// last step: it ends the context, handing its pixels over.
struct Surface {
    Surface(CGSize size, bool opaque, CGFloat scale) {
        UIGraphicsBeginImageContextWithOptions(size, opaque, scale);
    }
    // Closes the context when a function leaves without taking the image, so the stack of current
    // contexts stays balanced.
    ~Surface() {
        if (!ended) UIGraphicsEndImageContext();
    }
    // A copy would end the same context a second time from its own destructor, so copying is ruled
    // out.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    // Asks for the current context on each call instead of storing it, so it is valid only between
    // construction and image().
    CGContextRef context() const { return UIGraphicsGetCurrentContext(); }
    std::shared_ptr<UIImage> image() {
        // Set before the call so that the destructor does not end the context again; call image()
        // once per Surface.
        ended = true;
        return UIGraphicsGetImageAndEndImageContext();
    }
    bool ended = false;
};
// Zero asks the platform for the screen's scale; one makes a point equal a pixel, so sizes given
// in pixels come out exact.
constexpr CGFloat kScreenScale = 0;
constexpr CGFloat kUnitScale = 1;

// Both sides must be above zero; a NaN side fails the comparison too and is refused.
bool drawable(CGSize size) {
    return size.width > 0 && size.height > 0;
}

// Dimensions of the stored bitmap, before scale or orientation are applied; zero without a bitmap,
// which drawable() then rejects.
CGSize pixelSize(const std::shared_ptr<UIImage>& image) {
    const auto& cg = image->CGImage();
    return cg ? CGSizeMake(cg->width(), cg->height()) : CGSizeZero;
}

}  // namespace

std::shared_ptr<UIImage> imageWithColor(const std::shared_ptr<UIColor>& color, CGSize size) {
    if (!drawable(size)) return nullptr;
    Surface surface(size, true, kScreenScale);
    CGContextSetFillColorWithColor(surface.context(), color);
    CGContextFillRect(surface.context(), CGRectMake(0, 0, size.width, size.height));
    return surface.image();
}

std::shared_ptr<UIImage> circleImageWithColor(const std::shared_ptr<UIColor>& color, CGSize size) {
    if (!drawable(size)) return nullptr;
    Surface surface(size, false, kScreenScale);
    CGContextSetFillColorWithColor(surface.context(), color);
    CGContextFillEllipseInRect(surface.context(), CGRectMake(0, 0, size.width, size.height));
    return surface.image();
}

std::shared_ptr<UIImage> imageWithTintColor(const std::shared_ptr<UIImage>& image,
                                            const std::shared_ptr<UIColor>& color) {
    // Destination-in keeps the fill already drawn and multiplies it by the image's alpha: a pixel
    // of alpha 0.5 gets the colour at half strength, whatever its own colour was.
    return imageWithTintColor(image, color, kCGBlendModeDestinationIn);
}

std::shared_ptr<UIImage> imageWithGradientTintColor(const std::shared_ptr<UIImage>& image,
                                                    const std::shared_ptr<UIColor>& color) {
    return imageWithTintColor(image, color, kCGBlendModeOverlay);
}

std::shared_ptr<UIImage> imageWithTintColor(const std::shared_ptr<UIImage>& image,
                                            const std::shared_ptr<UIColor>& color, int blendMode) {
    if (!image || !drawable(image->size())) return nullptr;
    CGSize size = image->size();
    CGRect rect = CGRectMake(0, 0, size.width, size.height);
    Surface surface(size, false, kScreenScale);
    // The colour goes down first because the blend modes treat it as the destination and the image
    // as the source.
    CGContextSetFillColorWithColor(surface.context(), color);
    CGContextFillRect(surface.context(), rect);
    image->drawInRect(rect, static_cast<CGBlendMode>(blendMode), 1);
    // Other modes leave the fill standing where the image is transparent, so a second pass cuts
    // the result to the image's outline. Destination-in has already done that, and repeating it
    // would thin soft edges twice.
    if (blendMode != kCGBlendModeDestinationIn) image->drawInRect(rect, kCGBlendModeDestinationIn, 1);
    return surface.image();
}

std::shared_ptr<UIColor> colorFromHexColorString(const std::string& hex) {
    // As the platform's hex scanner: digits from the start, no prefix skipped, 0 when none.
    unsigned long value = std::strtoul(hex.c_str(), nullptr, 16);
    // strtoul would skip leading spaces or a sign, so text that does not open with a hex digit is
    // forced to 0, which is transparent black.
    if (hex.empty() || !std::isxdigit(static_cast<unsigned char>(hex[0]))) value = 0;
    // Takes one byte and maps 0–255 to 0–1. FF800040 gives red 1, green 0.502, blue 0 and alpha
    // 0.251. The shifts count from the low end, so all eight digits are needed: FF8000 reads as
    // red 0, green 1, blue 0.502, alpha 0.
    auto component = [&](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
    return UIColor::colorWithRed(component(24), component(16), component(8), component(0));
}

std::shared_ptr<UIImage> imageWithTintColorHexString(const std::shared_ptr<UIImage>& image,
                                                     const std::string& hex) {
    return imageWithTintColor(image, colorFromHexColorString(hex));
}

std::shared_ptr<UIImage> imageWithGradientTintColorHexString(const std::shared_ptr<UIImage>& image,
                                                             const std::string& hex) {
    return imageWithGradientTintColor(image, colorFromHexColorString(hex));
}

std::shared_ptr<UIImage> subImageInRect(const std::shared_ptr<UIImage>& image, const CGRect& rect) {
    if (!image || !image->CGImage()) return nullptr;
    auto cut = CGImageCreateWithImageInRect(image->CGImage(), rect);
    if (!cut) return nullptr;
    // The rectangle addresses the stored bitmap, and the piece is labelled upright; the source's
    // orientation is not carried over.
    return UIImage::imageWithCGImage(cut, 1, UIImageOrientation::Up);
}

std::shared_ptr<UIImage> subImageWithRect(const std::shared_ptr<UIImage>& image, const CGRect& rect) {
    return subImageInRect(image, rect);
}

std::shared_ptr<UIImage> scaleToSize(const std::shared_ptr<UIImage>& image, CGSize size) {
    if (!image || !drawable(size)) return nullptr;
    CGSize pixels = pixelSize(image);
    if (!drawable(pixels)) return nullptr;
    // The smaller ratio lets both sides fit. A 400 × 200 bitmap into 100 × 100 gives 0.25, so it
    // is drawn 100 × 50 at y 25.
    float f = std::min(static_cast<float>(size.width / pixels.width),
                       static_cast<float>(size.height / pixels.height));
    CGFloat w = pixels.width * f, h = pixels.height * f;
    Surface surface(size, false, kUnitScale);
    // Truncating the offsets starts the picture on a whole pixel, which avoids a blurred edge.
    image->drawInRect(CGRectMake(std::trunc((size.width - w) / 2), std::trunc((size.height - h) / 2), w, h));
    return surface.image();
}

std::shared_ptr<UIImage> imageScaleAspectFillFromTop(const std::shared_ptr<UIImage>& image, CGSize size) {
    if (!image || !drawable(image->size())) return nullptr;
    CGFloat s = UIScreen::mainScreen().scale();
    CGSize points = image->size();
    // Scales to the full target width in pixels with the height following the aspect, then keeps
    // the top. For width 50 at screen scale 2, a 100 × 200 image becomes 100 × 200 pixels and the
    // cut is the upper 100 × 100. Only the width of size is used.
    auto fitted =
        scaleToSize(image, CGSizeMake(size.width * s, size.width * s * points.height / points.width));
    return subImageInRect(fitted, CGRectMake(0, 0, size.width * s, size.width * s));
}

std::shared_ptr<UIImage> imageFillSize(const std::shared_ptr<UIImage>& image, CGSize size) {
    if (!image || !drawable(size) || !drawable(image->size())) return nullptr;
    CGSize points = image->size();
    // The larger ratio covers both sides. A 200 × 100 image into 100 × 100 gives 1, is drawn at x
    // -50, and the context clips 50 from the left and right.
    CGFloat f = std::max(size.width / points.width, size.height / points.height);
    CGFloat w = points.width * f, h = points.height * f;
    Surface surface(size, false, kUnitScale);
    image->drawInRect(CGRectMake(static_cast<float>((size.width - w) / 2),
                                 static_cast<float>((size.height - h) / 2), w, h));
    return surface.image();
}

std::shared_ptr<UIImage> scaleAndRotateImageMaxResolution(const std::shared_ptr<UIImage>& image,
                                                          double maxResolution) {
    if (!image || !image->CGImage()) return nullptr;
    double m = std::trunc(maxResolution);
    CGSize pixels = pixelSize(image);
    double w = pixels.width, h = pixels.height;
    if (w <= 0 || h <= 0) return nullptr;
    double bw = w, bh = h;
    // Caps the longer side and derives the other from the ratio; smaller pictures keep their size.
    // With a cap of 960, 4000 × 3000 becomes 960 × 720. A square takes the second branch and gets
    // the cap on both sides.
    if (w > m || h > m) {
        float ratio = static_cast<float>(w / h);
        if (ratio > 1) {
            bw = m;
            bh = std::round(static_cast<float>(m / ratio));
        } else {
            bh = m;
            bw = std::round(static_cast<float>(m * ratio));
        }
    }
    auto orientation = image->imageOrientation();
    // These orientations are a quarter turn, so the upright picture has the bitmap's width and
    // height exchanged: 960 × 720 is output as 720 × 960.
    bool swapped = orientation == UIImageOrientation::Left || orientation == UIImageOrientation::Right ||
                   orientation == UIImageOrientation::LeftMirrored ||
                   orientation == UIImageOrientation::RightMirrored;
    CGSize out = swapped ? CGSizeMake(bh, bw) : CGSizeMake(bw, bh);
    // Rounding can bring the short side of a very long strip to 0, and a cap below 1 does the
    // same; both end here.
    if (!drawable(out)) return nullptr;
    // Drawing through the image honours its orientation, which gives the upright picture the
    // orientation transforms describe; the output size carries the cap.
    Surface surface(out, false, kUnitScale);
    CGContextSetInterpolationQuality(surface.context(), kCGInterpolationHigh);
    image->drawInRect(CGRectMake(0, 0, out.width, out.height));
    return surface.image();
}

std::shared_ptr<UIImage> scaleAndRotateImage(const std::shared_ptr<UIImage>& image) {
    return scaleAndRotateImageMaxResolution(image, 960);
}

// Each side is scaled on its own, so the aspect changes unless size has the image's proportions.
std::shared_ptr<UIImage> imageWithSize(const std::shared_ptr<UIImage>& image, CGSize size) {
    if (!image || !drawable(size)) return nullptr;
    Surface surface(size, false, kUnitScale);
    image->drawInRect(CGRectMake(0, 0, size.width, size.height));
    return surface.image();
}

std::shared_ptr<UIImage> resizeImage(const std::shared_ptr<UIImage>& image, CGSize newSize) {
    if (!image || !image->CGImage() || !drawable(newSize)) return nullptr;
    std::shared_ptr<UIImage> drawn;
    {
        Surface surface(newSize, false, kScreenScale);
        CGContextRef c = surface.context();
        CGContextSetInterpolationQuality(c, kCGInterpolationHigh);
        // CGContextDrawImage puts the origin at the bottom left while this context has it at the
        // top left. Mapping y to height - y turns the picture the right way up; without it the
        // result is upside down.
        CGContextConcatCTM(c, CGAffineTransformMake(1, 0, 0, -1, 0, newSize.height));
        CGContextDrawImage(c, CGRectIntegral(CGRectMake(0, 0, newSize.width, newSize.height)),
                           image->CGImage());
        drawn = surface.image();
    }
    // Wrapping the same pixels at scale 1 makes each pixel a point: a newSize of 50 × 50 drawn at
    // screen scale 2 reports 100 × 100.
    return drawn ? UIImage::imageWithCGImage(drawn->CGImage(), 1, UIImageOrientation::Up) : nullptr;
}

std::shared_ptr<UIImage> imageWithImage(const std::shared_ptr<UIImage>& receiver,
                                        const std::shared_ptr<UIImage>&, CGSize size) {
    return imageWithSize(receiver, size);
}

std::shared_ptr<UIImage> scaleImage(const std::shared_ptr<UIImage>& image, float factor) {
    // A factor of 2 halves the sides and 0.5 doubles them; zero would divide by zero and a
    // negative one has no meaning as a size.
    if (!image || factor <= 0) return nullptr;
    CGSize points = image->size();
    return imageWithSize(image, CGSizeMake(points.width / factor, points.height / factor));
}

std::shared_ptr<UIImage> resizedImage(const std::string& name) {
    return UIImage::imageNamed(name);
}

std::shared_ptr<UIImage> normalizedImage(const std::shared_ptr<UIImage>& image) {
    // An upright image comes back as the same object, not a copy, and so does one without a
    // drawable size.
    if (!image || image->imageOrientation() == UIImageOrientation::Up) return image;
    CGSize size = image->size();
    if (!drawable(size)) return image;
    // Uses the image's own scale, so turning it upright keeps the pixel count.
    Surface surface(size, false, image->scale());
    image->drawInRect(CGRectMake(0, 0, size.width, size.height));
    return surface.image();
}

std::shared_ptr<UIImage> addMaskWithColor(const std::shared_ptr<UIImage>& image,
                                          const std::shared_ptr<UIColor>& color, CGFloat alpha) {
    if (!image || !drawable(image->size())) return nullptr;
    CGSize size = image->size();
    CGRect rect = CGRectMake(0, 0, size.width, size.height);
    Surface surface(size, false, kScreenScale);
    image->drawInRect(rect);
    // The alpha given replaces the colour's own, and a null colour means black. The fill covers
    // the whole rectangle, transparent parts of the image included.
    CGContextSetFillColorWithColor(surface.context(),
                                   (color ? color : UIColor::blackColor())->colorWithAlphaComponent(alpha));
    CGContextFillRect(surface.context(), rect);
    return surface.image();
}

std::shared_ptr<UIImage> imageWithAroundColor(const std::shared_ptr<UIImage>& image,
                                              const std::shared_ptr<UIColor>& color, CGSize targetSize) {
    if (!image || !drawable(targetSize) || !drawable(image->size())) return nullptr;
    CGFloat w = image->size().width, h = image->size().height;
    CGFloat W = targetSize.width, H = targetSize.height;
    if (w > W || h > H) {
        // The side that overshoots more sets the scale. For 200 × 100 on a 100 × 100 canvas the
        // width wins, giving 100 × 50.
        if (h / H <= w / W) {
            // The dependent side is computed first because it needs the old w; the other branch
            // keeps the same order for h.
            h = W * h / w;
            w = W;
        } else {
            w = H * w / h;
            h = H;
        }
    }
    Surface surface(targetSize, false, kScreenScale);
    CGContextSetFillColorWithColor(surface.context(), color);
    CGContextFillRect(surface.context(), CGRectMake(0, 0, W, H));
    image->drawInRect(CGRectMake((W - w) / 2, (H - h) / 2, w, h));
    return surface.image();
}

std::shared_ptr<UIImage> imageAddImage(const std::shared_ptr<UIImage>& image,
                                       const std::shared_ptr<UIImage>& other, CGPoint point) {
    if (!image || !drawable(image->size())) return nullptr;
    CGSize size = image->size();
    Surface surface(size, false, kScreenScale);
    image->drawInRect(CGRectMake(0, 0, size.width, size.height));
    // Drawn at its own size in points; whatever passes the image's edge is clipped. Without a
    // second image the result is a plain redraw.
    if (other) other->drawInRect(CGRectMake(point.x, point.y, other->size().width, other->size().height));
    return surface.image();
}

std::shared_ptr<UIImage> imageAddText(const std::shared_ptr<UIImage>& image, const std::string& text,
                                      CGPoint point, const std::shared_ptr<UIFont>& font,
                                      const std::shared_ptr<UIColor>& textColor) {
    if (!image || !drawable(image->size())) return nullptr;
    CGSize size = image->size();
    Surface surface(size, false, kScreenScale);
    image->drawInRect(CGRectMake(0, 0, size.width, size.height));
    NSAttributes attributes;
    // Null attributes are left out, so the text drawing falls back to its defaults for them.
    if (font) attributes.emplace(NSFontAttributeName, font);
    if (textColor) attributes.emplace(NSForegroundColorAttributeName, textColor);
    drawAtPoint(text, point, attributes);
    return surface.image();
}

std::shared_ptr<UIImage> imageAddPath(const std::shared_ptr<UIImage>& image,
                                      const std::shared_ptr<UIBezierPath>& path,
                                      const std::shared_ptr<UIColor>& color) {
    if (!image || !drawable(image->size())) return nullptr;
    CGSize size = image->size();
    Surface surface(size, false, kScreenScale);
    image->drawInRect(CGRectMake(0, 0, size.width, size.height));
    if (path) {
        // The path strokes with the context's current colour, so this has to come before stroke().
        CGContextSetStrokeColorWithColor(surface.context(), color);
        path->stroke();
    }
    return surface.image();
}

std::shared_ptr<UIImage> imagePieceTogetherWithImage(const std::shared_ptr<UIImage>& image,
                                                     const std::shared_ptr<UIImage>& other, CGFloat margin,
                                                     const std::shared_ptr<UIColor>& backgroundColor) {
    // With one image missing, the other is returned as it is, without background or margin; with
    // both missing the result is nullptr.
    if (!image || !other) return image ? image : other;
    CGSize top = image->size(), bottom = other->size();
    CGFloat W = std::max(top.width, bottom.width);
    CGFloat H = top.height + bottom.height + margin;
    if (!drawable(CGSizeMake(W, H))) return nullptr;
    Surface surface(CGSizeMake(W, H), false, kUnitScale);
    CGContextSetFillColorWithColor(surface.context(), backgroundColor);
    CGContextFillRect(surface.context(), CGRectMake(0, 0, W, H));
    image->drawInRect(CGRectMake((W - top.width) / 2, 0, top.width, top.height));
    // Placed from the bottom, which equals top.height + margin. For 100 × 50 over 60 × 30 with
    // margin 10 the canvas is 100 × 90 and the second image sits at (20, 60).
    other->drawInRect(CGRectMake((W - bottom.width) / 2, H - bottom.height, bottom.width, bottom.height));
    return surface.image();
}

std::shared_ptr<UIImage> imagePieceTogetherWithImageArr(const std::vector<std::shared_ptr<UIImage>>& images,
                                                        CGFloat margin,
                                                        const std::shared_ptr<UIColor>& backgroundColor) {
    if (images.empty()) return nullptr;
    auto result = images.front();
    // Folds from the left: each join is the upper image of the next, so earlier pictures are
    // redrawn on each step. Null entries drop out through the pair function, and a single image is
    // returned untouched.
    for (std::size_t i = 1; i < images.size(); ++i)
        result = imagePieceTogetherWithImage(result, images[i], margin, backgroundColor);
    return result;
}

std::vector<double> calculateCropSizeWithImageW(double w, double h) {
    std::vector<double> plan;
    // Sides that are not positive give the same empty plan as an image that already suits the
    // cell.
    if (w <= 0 || h <= 0) return plan;
    // Serves only as a flag that a cut is needed; its value is not returned.
    double t = 1;
    if (w / 135 > 1 || h / 135 > 1) {
        // Shrinks the longer side to 135. 300 × 200 gives 135 × 90; the height is under 120, so
        // the plan is [135, 90, 128, 120]. 200 × 200 gives 135 × 135 and needs no cut.
        double d = std::max(w / 135, h / 135);
        // Narrowing to float absorbs tiny double errors, so 135.00000000000003 does not become 136
        // in ceil.
        double sw = std::ceil(static_cast<float>(w / d)), sh = std::ceil(static_cast<float>(h / d));
        plan = {sw, sh};
        if (sw < 128)
            t = sw / 128;
        else if (sh < 120)
            t = sh / 120;
        else
            return plan;
    } else {
        if (w / 128 >= 1 && h / 120 >= 1) return plan;
        // Enlarges until both sides reach the cell. 64 × 100 gives 0.5, hence 128 × 200 and a cut
        // to 128 × 120; 64 × 60 lands exactly on the cell and returns two numbers.
        double d = std::min(w / 128, h / 120);
        double sw = std::ceil(static_cast<float>(w / d)), sh = std::ceil(static_cast<float>(h / d));
        plan = {sw, sh};
        if (sw > 128)
            t = sw / 128;
        else if (sh > 120)
            t = sh / 120;
        else
            return plan;
    }
    if (t != 1) {
        plan.push_back(128);
        plan.push_back(120);
    }
    return plan;
}

std::shared_ptr<UIImage> cropImageWithOriginImage(const std::shared_ptr<UIImage>& image, CGSize size) {
    if (!image) return nullptr;
    CGSize points = image->size();
    // Equal margins centre the cut: 148 × 140 at scale 1 cut to 128 × 120 starts at (10, 10).
    auto cut = CGImageCreateWithImageInRect(
        image->CGImage(), CGRectMake((points.width - size.width) / 2, (points.height - size.height) / 2,
                                     size.width, size.height));
    return cut ? UIImage::imageWithCGImage(cut, 1, UIImageOrientation::Up) : nullptr;
}
