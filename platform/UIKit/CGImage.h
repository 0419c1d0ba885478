#pragma once
// A bitmap in pixels: 32-bit premultiplied ARGB in native byte order (what Cairo draws into), rows of
// `bytesPerRow` bytes. Shared and immutable once made.
//
// Threading: immutable, safe anywhere.
#include <cstdint>
#include <memory>
#include <vector>

#include "CGGeometry.h"

class CGImage {
public:
    CGImage(int width, int height, std::vector<std::uint8_t> pixels, int bytesPerRow, bool opaque = false);
    int width() const { return width_; }
    int height() const { return height_; }
    int bytesPerRow() const { return bytesPerRow_; }
    bool isOpaque() const { return opaque_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The pixel at (x, y) as straight (un-premultiplied) RGBA bytes; zeros outside the image.
    void pixelAt(int x, int y, std::uint8_t rgba[4]) const;

private:
    int width_, height_, bytesPerRow_;
    bool opaque_;
    std::vector<std::uint8_t> pixels_;
};

using CGImageRef = std::shared_ptr<CGImage>;

// The part of `image` inside `rect` (in pixels), or nullptr when they do not meet.
CGImageRef CGImageCreateWithImageInRect(const CGImageRef& image, const CGRect& rect);
inline std::size_t CGImageGetWidth(const CGImageRef& image) {
    return image ? image->width() : 0;
}
inline std::size_t CGImageGetHeight(const CGImageRef& image) {
    return image ? image->height() : 0;
}
