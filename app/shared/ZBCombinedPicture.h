#pragma once
// ZBCombinedPicture: how the question views show a list of picture addresses as one picture. The
// pictures are downloaded together (ZBImageService), joined top to bottom at their own pixel size, each
// centred on the widest with 2 pixels of white between them, with the teacher's marks of each picture
// drawn in the same pass, darkened by a black veil of alpha 0.07 (not the service's answer banner shown
// alone), and scaled down as a whole when the result would pass the codec's side limit. The result is
// kept in the image cache under the list's key, so that a second showing and the big-image album find it
// without downloading or drawing again; a picture that failed stands as the placeholder in its place and
// such a result is shown but not kept. The view shows the picture at its display width (screen width
// − 28), with the height in proportion; nothing at all (or a kept picture of no width) gives the
// placeholder centred in a 90-point area.
//
// A showing takes everything it draws (addresses, key, marks) when it starts, and its result reaches
// the view only while the view still shows what it was started for.
//
// Threading: main thread only; downloads complete on the main queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "UIImage.h"
#include "UIView.h"
#include "ZBTeacherMarks.h"

class ZBCombinedPicture {
public:
    struct Result {
        std::shared_ptr<UIImage> image;
        UIViewContentMode contentMode = UIViewContentMode::Center;
        CGFloat height = 0;  // of the picture area, in points
    };
    using Apply = std::function<void(const Result&)>;
    using StillShown = std::function<bool()>;

    static constexpr CGFloat kPlaceholderHeight = 90;
    static constexpr CGFloat kMargin = 2;
    static constexpr double kMaskAlpha = 0.07;
    static constexpr int kMaxSide = 16384;

    // Screen width − 28.
    static CGFloat displayWidth();
    static Result placeholderResult();
    // The result for a picture: scale-to-fill at the display width; a picture without width gives the
    // placeholder result.
    static Result resultForImage(const std::shared_ptr<UIImage>& image);

    // Shows `urls` through `apply`: at once when the key is cached, else after the downloads. `marks`
    // holds one entry per picture (or none for no marks).
    static void show(const std::vector<std::string>& urls, const std::string& key,
                     std::vector<ZBTeacherMarks> marks, bool mask, StillShown stillShown, Apply apply);

    // Joins the pictures (pixel size, scale 1) with each picture's marks drawn on it, then the veil.
    static std::shared_ptr<UIImage> stitch(const std::vector<std::shared_ptr<UIImage>>& images,
                                           const std::vector<ZBTeacherMarks>& marks, CGFloat margin,
                                           bool mask);

    // The service's answer banner ("<picture base>/pic/sys/answer_banner.png").
    static std::string answerBannerURL();
    // False only for a sheet made of the banner alone.
    static bool masksAnswer(const std::vector<std::string>& urls);
    // The cache key of a list (ZBImageService), with the marks' digest added when there are marks.
    static std::string keyFor(const std::vector<std::string>& urls, const std::string& marksDigest = "");
    // True when the picture is the download service's stand-in for a failed picture.
    static bool isFailedPicture(const std::shared_ptr<UIImage>& image);
};
