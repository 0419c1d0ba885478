#pragma once
// Decoding and encoding of PNG and JPEG (libpng and libjpeg behind it, in ImageCodec.cpp).
// Decoding never exits or throws on bad input: it answers nullptr.
//
// Threading: safe from any thread.
#include <string>

#include "CGImage.h"
#include "Value.h"

namespace ImageCodec {
struct Decoded {
    CGImageRef image;
    int exifOrientation = 1;  // 1..8 as stored in a JPEG's EXIF block
};
Decoded decode(const Bytes& data);
Bytes encodePNG(const CGImage& image);
Bytes encodeJPEG(const CGImage& image, int quality /* 0..100 */);
}  // namespace ImageCodec
