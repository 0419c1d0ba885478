/*
 * Reads single pixels and cuts out parts of bitmaps held as rows of 32-bit premultiplied pixels.
 * The caller hands the constructor a buffer holding `height` rows of `bytesPerRow` bytes. A pixel
 * read undoes the premultiplication, while a crop copies its rows into a new, tightly packed image
 * and leaves the source alone.
 */
#include "CGImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CGImage::CGImage(int width, int height, std::vector<std::uint8_t> pixels, int bytesPerRow, bool opaque)
    : width_(width),
      height_(height),
      bytesPerRow_(bytesPerRow),
      opaque_(opaque),
      pixels_(std::move(pixels)) {}

void CGImage::pixelAt(int x, int y, std::uint8_t rgba[4]) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
        return;
    }
    std::uint32_t p;
    // Loaded as one native-order word, the pixel has alpha in its top byte on either endianness.
    std::memcpy(&p, &pixels_[std::size_t(y) * bytesPerRow_ + std::size_t(x) * 4], 4);
    std::uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    if (a != 0 && a != 255) {
        // Adding a / 2 rounds to nearest: alpha 128 with stored red 64 gives (16320 + 64) / 128 =
        // 128.
        r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
    }
    rgba[0] = std::uint8_t(r);
    rgba[1] = std::uint8_t(g);
    rgba[2] = std::uint8_t(b);
    rgba[3] = std::uint8_t(a);
}

CGImageRef CGImageCreateWithImageInRect(const CGImageRef& image, const CGRect& rect) {
    if (!image) return nullptr;
    CGRect bounds = CGRectMake(0, 0, image->width(), image->height());
    CGRect crop = CGRectIntegral(CGRectIntersection(CGRectStandardize(rect), bounds));
    // Tested before the int casts, as a null rect has an infinite origin.
    if (CGRectIsNull(crop) || crop.size.width < 1 || crop.size.height < 1) return nullptr;
    int x0 = int(crop.origin.x), y0 = int(crop.origin.y), w = int(crop.size.width), h = int(crop.size.height);
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[std::size_t(y) * w * 4],
                    &image->pixels()[std::size_t(y0 + y) * image->bytesPerRow() + std::size_t(x0) * 4],
                    std::size_t(w) * 4);
    return std::make_shared<CGImage>(w, h, std::move(pixels), w * 4, image->isOpaque());
}
