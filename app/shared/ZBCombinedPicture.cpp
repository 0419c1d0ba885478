/*
 * Turns a list of picture addresses into one joined picture and hands it to the view with its
 * content mode and height. show looks in the image cache first; on a miss it downloads the
 * pictures, has stitch draw them with their marks, stores the sheet if no picture failed, and
 * applies it if the view still wants it. The cache key ties these steps together, so callers
 * should build it with keyFor from the same addresses and marks they pass to show.
 */
#include "ZBCombinedPicture.h"

#include <algorithm>
#include <cmath>

#include "RemoteImageCache.h"
#include "RemoteImageLoader.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "UIScreen.h"
#include "ZBEnvManager.h"
#include "ZBImageService.h"

namespace {

constexpr const char* kPlaceholderName = "error_placeholder_picture_default_full";

// The picture as its pixels: one point per pixel.
std::shared_ptr<UIImage> atPixelSize(const std::shared_ptr<UIImage>& image) {
    // Callers rely on null here to skip a picture that has no bitmap.
    if (!image || !image->CGImage()) return nullptr;
    if (image->scale() == 1) return image;
    return UIImage::imageWithCGImage(image->CGImage(), 1, image->imageOrientation());
}

RemoteImageCache& cache() {
    return RemoteImageLoader::sharedLoader().imageCache();
}

}  // namespace

CGFloat ZBCombinedPicture::displayWidth() {
    return UIScreen::mainScreen().bounds().size.width - 28;
}

ZBCombinedPicture::Result ZBCombinedPicture::placeholderResult() {
    return {UIImage::imageNamed(kPlaceholderName), UIViewContentMode::Center, kPlaceholderHeight};
}

ZBCombinedPicture::Result ZBCombinedPicture::resultForImage(const std::shared_ptr<UIImage>& image) {
    if (!image) return placeholderResult();
    const CGSize size = image->size();
    // Written as a negated comparison so that NaN is turned away as well, which keeps the division
    // below valid.
    if (!(size.width > 0) || !(size.height > 0)) return placeholderResult();
    // On a screen 375 points wide the display width is 347, so a 1000 by 500 picture gets a height
    // of 173.5.
    return {image, UIViewContentMode::ScaleToFill, size.height / size.width * displayWidth()};
}

bool ZBCombinedPicture::isFailedPicture(const std::shared_ptr<UIImage>& image) {
    // Compares object identity, not content: only the very image that imageNamed returns for the
    // placeholder counts as failed.
    return !image || image == UIImage::imageNamed(kPlaceholderName);
}

std::shared_ptr<UIImage> ZBCombinedPicture::stitch(const std::vector<std::shared_ptr<UIImage>>& images,
                                                   const std::vector<ZBTeacherMarks>& marks, CGFloat margin,
                                                   bool mask) {
    std::vector<std::shared_ptr<UIImage>> pictures;
    std::vector<const ZBTeacherMarks*> pictureMarks;
    for (std::size_t k = 0; k < images.size(); ++k) {
        auto picture = atPixelSize(images[k]);
        if (!picture) continue;
        pictures.push_back(picture);
        // Marks are looked up by the original index, so skipping an unusable picture does not
        // shift later marks onto the wrong one. A short or empty marks list leaves the rest
        // unmarked.
        pictureMarks.push_back(k < marks.size() ? &marks[k] : nullptr);
    }
    if (pictures.empty()) return nullptr;
    // Margins lie only between pictures. For 800 by 600 above 1000 by 400 with margin 2, the sheet
    // is 1000 by 1002; the first is drawn at x 100, y 0 and the second at x 0, y 602.
    double width = 0, height = margin * static_cast<double>(pictures.size() - 1);
    for (const auto& picture : pictures) {
        width = std::max<double>(width, picture->size().width);
        height += picture->size().height;
    }
    if (!(width > 0) || !(height > 0)) return nullptr;
    // Over the codec's limit the marked sheet is drawn smaller as a whole.
    const double scale = std::min({1.0, kMaxSide / width, kMaxSide / height});
    const CGSize canvas =
        CGSizeMake(std::max(1.0, std::floor(width * scale)), std::max(1.0, std::floor(height * scale)));
    UIGraphicsBeginImageContextWithOptions(canvas, true, 1);
    CGContextRef context = UIGraphicsGetCurrentContext();
    CGContextSetFillColorWithColor(context, UIColor::whiteColor());
    CGContextFillRect(context, CGRectMake(0, 0, canvas.width, canvas.height));
    // From here on, coordinates are in unscaled sheet pixels, so pictures, marks and veil shrink
    // together.
    CGContextScaleCTM(context, scale, scale);
    double y = 0;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        const CGSize size = pictures[k]->size();
        const double x = (width - size.width) / 2;
        pictures[k]->drawInRect(CGRectMake(x, y, size.width, size.height));
        if (pictureMarks[k] && !pictureMarks[k]->empty()) {
            // Moves the origin to the picture's corner, so marks use its own pixel coordinates,
            // and clips them to it; restoring the state keeps both from affecting the next
            // picture.
            CGContextSaveGState(context);
            CGContextTranslateCTM(context, x, y);
            CGContextClipToRect(context, CGRectMake(0, 0, size.width, size.height));
            pictureMarks[k]->drawInContext(context);
            CGContextRestoreGState(context);
        }
        y += size.height + margin;
    }
    if (mask) {
        CGContextSetFillColorWithColor(context, UIColor::blackColor()->colorWithAlphaComponent(kMaskAlpha));
        CGContextFillRect(context, CGRectMake(0, 0, width, height));
    }
    return UIGraphicsGetImageAndEndImageContext();  // the sheet's pixels, not a copy of them
}

std::string ZBCombinedPicture::answerBannerURL() {
    return ZBEnvManager::sharedInstance().pictureBaseURL() + "/pic/sys/answer_banner.png";
}

bool ZBCombinedPicture::masksAnswer(const std::vector<std::string>& urls) {
    return !(urls.size() == 1 && urls.front() == answerBannerURL());
}

std::string ZBCombinedPicture::keyFor(const std::vector<std::string>& urls, const std::string& marksDigest) {
    auto key = ZBImageService::getCacheUrlStringWithArray(urls).value_or("");
    // An empty key stays empty even with marks, since show takes it to mean that nothing is
    // cached.
    if (key.empty() || marksDigest.empty()) return key;
    return key + "?marks=" + marksDigest;
}

void ZBCombinedPicture::show(const std::vector<std::string>& urls, const std::string& key,
                             std::vector<ZBTeacherMarks> marks, bool mask, StillShown stillShown,
                             Apply apply) {
    if (urls.empty()) {
        apply(placeholderResult());
        return;
    }
    if (!key.empty()) {
        // A cache hit applies before show returns and does not ask stillShown.
        if (auto cached = cache().imageFromCacheForKey(key)) {
            apply(resultForImage(cached));
            return;
        }
    }
    ZBImageService::downLoadImagesWithUrlStrings(
        urls,
        [key, marks = std::move(marks), mask, stillShown = std::move(stillShown),
         apply = std::move(apply)](const std::optional<std::vector<std::shared_ptr<UIImage>>>& pictures) {
            std::shared_ptr<UIImage> combined;
            bool complete = false;
            if (pictures && !pictures->empty()) {
                combined = stitch(*pictures, marks, kMargin, mask);
                // One failed picture is enough to keep the sheet out of the cache, so the next
                // showing downloads again.
                complete = std::none_of(pictures->begin(), pictures->end(), isFailedPicture);
            }
            // Kept under the key it was started for, whatever the view shows now.
            if (combined && complete && !key.empty()) cache().storeImage(combined, key, false);
            if (stillShown && !stillShown()) return;
            apply(combined ? resultForImage(combined) : placeholderResult());
        });
}
