/*
 * Finds, decodes, caches and re-encodes images. Encoded bytes go through ImageCodec::decode, and
 * the bitmap that comes back is wrapped with a scale and the orientation mapped from its EXIF
 * number. Named lookups add a search over file name variants and a cache shared by all threads
 * behind one lock. On the way out, the JPEG and PNG functions first redraw a rotated or mirrored
 * image upright, since the encoders are given pixels only.
 */
#include "UIImage.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "ImageCodec.h"
#include "Log.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "UIKitResources.h"

// A zero, negative or NaN scale becomes 1, because size() divides by it.
UIImage::UIImage(CGImageRef image, CGFloat scale, UIImageOrientation orientation)
    : image_(std::move(image)), scale_(scale > 0 ? scale : 1), orientation_(orientation) {}

namespace {
// Guards both containers below. imageNamed holds it through file reading and decoding, so nothing
// it calls may come back to imageNamed or clearNamedCache: the mutex is not recursive.
std::mutex namedMutex;
std::map<std::string, std::shared_ptr<UIImage>> namedCache;
std::set<std::string> reportedMissing;

// Gives nullopt only when the file cannot be opened; an empty file gives empty Bytes, which is
// left to the decoder to judge.
std::optional<Bytes> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Any value outside 2 to 8, 1 included, means Up, so the pixels are shown as they are stored.
UIImageOrientation orientationFromExif(int exif) {
    switch (exif) {
        case 2:
            return UIImageOrientation::UpMirrored;
        case 3:
            return UIImageOrientation::Down;
        case 4:
            return UIImageOrientation::DownMirrored;
        case 5:
            return UIImageOrientation::LeftMirrored;
        case 6:
            return UIImageOrientation::Right;
        case 7:
            return UIImageOrientation::RightMirrored;
        case 8:
            return UIImageOrientation::Left;
        default:
            return UIImageOrientation::Up;
    }
}

std::shared_ptr<UIImage> placeholderImage() {
    // A neutral light grey square of 24 x 24 points at scale 2.
    const int side = 48;
    std::vector<std::uint8_t> pixels(std::size_t(side) * side * 4);
    // Four bytes a pixel: 48 x 48 x 4 = 9216 bytes in all. The colour bytes are equal, so their
    // order does not matter.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 0xCC;
        pixels[i + 3] = 0xFF;
    }
    return std::make_shared<UIImage>(std::make_shared<CGImage>(side, side, std::move(pixels), side * 4, true),
                                     2, UIImageOrientation::Up);
}
}  // namespace

std::string UIImage::imagesDirectory() {
    return UIKitResources::directory() + "/images";
}

// Images already handed out stay alive through their shared pointers. Names that were missing are
// looked up on disk, and logged, again.
void UIImage::clearNamedCache() {
    std::lock_guard lock(namedMutex);
    namedCache.clear();
    reportedMissing.clear();
}

// Never returns nullptr. Callers asking for the same name share one UIImage. The cache key is the
// name as given, so "icon" and "icon.png" are separate entries even when they lead to the same
// file.
std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    std::lock_guard lock(namedMutex);
    if (auto it = namedCache.find(name); it != namedCache.end()) return it->second;
    std::shared_ptr<UIImage> image;
    // A name that tries to leave the images folder is treated as missing.
    bool safe = !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
    if (safe) {
        std::string base = imagesDirectory() + "/" + name;
        // The length test keeps a bare ".png" from counting as an extension with an empty stem.
        bool hasExtension = name.size() > 4 && (name.ends_with(".png") || name.ends_with(".jpg"));
        std::string stem = hasExtension ? base.substr(0, base.size() - 4) : base;
        std::string extension = hasExtension ? base.substr(base.size() - 4) : "";
        std::vector<std::pair<std::string, CGFloat>> candidates;
        for (const char* ext : {".png", ".jpg"}) {
            if (!extension.empty() && extension != ext) continue;
            candidates.emplace_back(stem + "@2x" + ext, 2);
            candidates.emplace_back(stem + ext, 1);
            candidates.emplace_back(stem + "@3x" + ext, 3);
        }
        // The first candidate that decodes wins. A file that cannot be opened is passed over
        // silently, while one that fails to decode is logged and the search goes on.
        for (const auto& [path, scale] : candidates) {
            if (auto bytes = readFile(path)) {
                auto decoded = ImageCodec::decode(*bytes);
                if (decoded.image) {
                    image = std::make_shared<UIImage>(decoded.image, scale,
                                                      orientationFromExif(decoded.exifOrientation));
                    break;
                }
                QLOG_WARN("image file could not be decoded: " + path);
            }
        }
    }
    if (!image) {
        if (reportedMissing.insert(name).second)
            QLOG_WARN("missing image \"" + name + "\"; using a placeholder");
        image = placeholderImage();
        // Set while the image is still local; once it is in the cache other threads may hold it,
        // and it must not change.
        image->placeholder_ = true;
    }
    // Placeholders are cached too, so a file added later is not noticed until clearNamedCache
    // runs.
    namedCache[name] = image;
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithData(const Bytes& data, CGFloat scale) {
    auto decoded = ImageCodec::decode(data);
    if (!decoded.image) return nullptr;
    return std::make_shared<UIImage>(decoded.image, scale, orientationFromExif(decoded.exifOrientation));
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes) return nullptr;
    CGFloat scale = path.find("@2x.") != std::string::npos   ? 2
                    : path.find("@3x.") != std::string::npos ? 3
                                                             : 1;
    return imageWithData(*bytes, scale);
}

std::shared_ptr<UIImage> UIImage::imageWithCGImage(CGImageRef image, CGFloat scale,
                                                   UIImageOrientation orientation) {
    if (!image) return nullptr;
    return std::make_shared<UIImage>(std::move(image), scale, orientation);
}

std::shared_ptr<UIImage> UIImage::imageWithColor(const std::shared_ptr<UIColor>& color, CGSize size) {
    // Scale 0 selects the screen's scale. The context begun here is ended by the call that takes
    // the image, so an early return between the two would leave it on the thread's stack.
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), color);
    CGContextFillRect(UIGraphicsGetCurrentContext(), {{0, 0}, size});
    return UIGraphicsGetImageAndEndImageContext();
}

CGSize UIImage::size() const {
    if (!image_) return {0, 0};
    // Pixels divided by scale, then swapped for the sideways orientations: a 200 x 100 pixel
    // bitmap at scale 2 is 100 x 50 points when Up and 50 x 100 when Right.
    CGSize s{image_->width() / scale_, image_->height() / scale_};
    switch (orientation_) {
        case UIImageOrientation::Left:
        case UIImageOrientation::Right:
        case UIImageOrientation::LeftMirrored:
        case UIImageOrientation::RightMirrored:
            return {s.height, s.width};
        default:
            return s;
    }
}

// Bakes the orientation into the pixels. An Up image returns its own bitmap without a redraw.
// Others are drawn at their own scale, which keeps the pixel count: 200 x 100 pixels at scale 2
// and Right becomes a 50 x 100 point context, so 100 x 200 pixels.
static CGImageRef uprightBitmap(const UIImage& image) {
    if (image.imageOrientation() == UIImageOrientation::Up) return image.CGImage();
    UIGraphicsBeginImageContextWithOptions(image.size(), false, image.scale());
    image.drawInRect({{0, 0}, image.size()});
    auto upright = UIGraphicsGetImageAndEndImageContext();
    return upright ? upright->CGImage() : nullptr;
}

Bytes UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, CGFloat quality) {
    if (!image || !image->CGImage()) return {};
    // NaN would pass through the clamp, and rounding it has no defined result, so it counts as
    // best quality.
    if (std::isnan(quality)) quality = 1;
    // Turns the fraction into a percentage: 0.85 becomes 85. Quality 0 gives 0 here and is raised
    // to 1 when passed to the encoder.
    int q = int(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    auto bitmap = uprightBitmap(*image);
    return bitmap ? ImageCodec::encodeJPEG(*bitmap, std::max(1, q)) : Bytes{};
}

Bytes UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image) {
    if (!image || !image->CGImage()) return {};
    auto bitmap = uprightBitmap(*image);
    return bitmap ? ImageCodec::encodePNG(*bitmap) : Bytes{};
}
