#pragma once
// An image: a bitmap (CGImage) with a scale (pixels per point) and one of the eight orientations.
// Named images come from resources/images/ ("name", "name@2x", .png or .jpg); a missing name gives a
// neutral grey placeholder (logged once per name) rather than nothing, so screens still lay out.
// PNG and JPEG bytes decode; bad bytes give nullptr. JPEG encoding takes a quality from 0.0 to 1.0.
//
// Threading: immutable, safe anywhere; named images are cached behind a lock.
#include <memory>
#include <optional>
#include <string>

#include "CGContext.h"
#include "CGImage.h"
#include "Value.h"

enum class UIImageOrientation {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7
};

class UIImage {
public:
    UIImage(CGImageRef image, CGFloat scale, UIImageOrientation orientation);

    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    static std::shared_ptr<UIImage> imageWithData(const Bytes& data, CGFloat scale = 1);
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    static std::shared_ptr<UIImage> imageWithCGImage(CGImageRef image, CGFloat scale = 1,
                                                     UIImageOrientation orientation = UIImageOrientation::Up);
    // A single-colour image of `size` points (at the screen's scale).
    static std::shared_ptr<UIImage> imageWithColor(const std::shared_ptr<class UIColor>& color, CGSize size);

    // In points, with the orientation applied (Left/Right swap width and height).
    CGSize size() const;
    CGFloat scale() const { return scale_; }
    UIImageOrientation imageOrientation() const { return orientation_; }
    const CGImageRef& CGImage() const { return image_; }
    bool isPlaceholder() const { return placeholder_; }

    // Upright in the current context, honouring the orientation.
    void drawInRect(const CGRect& rect) const;
    void drawInRect(const CGRect& rect, CGBlendMode blendMode, CGFloat alpha) const;
    void drawAtPoint(const CGPoint& point) const;
    void drawAtPoint(const CGPoint& point, CGBlendMode blendMode, CGFloat alpha) const;

    // The named-image directory (resources/images under QUILLON_RESOURCES or the source tree).
    static std::string imagesDirectory();
    // Forgets cached named images (tests that add files).
    static void clearNamedCache();

private:
    CGImageRef image_;
    CGFloat scale_;
    UIImageOrientation orientation_;
    bool placeholder_ = false;
};

using UIImagePtr = std::shared_ptr<UIImage>;

// Quality 0.0 (smallest) to 1.0 (best); out-of-range values are clamped. Empty on failure.
Bytes UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, CGFloat quality);
Bytes UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image);
