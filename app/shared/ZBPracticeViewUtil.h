#pragma once
// ZBPracticeViewUtil: renders a list of rich-stem items into attributed text for a rich-text label. Text
// items are appended as plain characters (never read as markup); picture items ("image", "table" or any
// other word) become inline attachments of a fixed size holding a live image view that loads its picture
// later. No font, colour or spacing is set: the caller styles the finished text.
//
// Sizes, at the width limit L = screen width - 28 - headIndent: an "image" or "table" keeps its delivered
// size, scaled down to L when wider; another type shows at a quarter of its delivered size, scaled down to
// L when wider. Negative, non-finite or missing sizes count as 0 and no box is higher than three screens,
// so hostile sizes never make a huge picture or placeholder. Only http and https addresses are fetched.
// An "image" is tinted by the grey 250 (multiply, keeping its transparency); a failed "image" or "table"
// fetch leaves the box empty, another type keeps the grey placeholder. The placeholder shows only while
// a picture is on its way (a fetch answering at once gets none); boxes of one size share one.
//
// The tap variant makes every picture tappable: a tap on one whose address is in the tap list (every
// "image" and "table", and other pictures wider than 80) calls the handler with the list and the index of
// the first entry equal to it.
//
// How pictures are fetched is a seam (`setImageLoading`), so tests, the fuzz target and the benchmark run
// without the network.
//
// Threading: main thread only; so are the loads' completions and the taps.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "ZBPracticeProblemItem.h"

class NSMutableAttributedString;
class UIImage;
class UIImageView;

class ZBPracticeViewUtil {
public:
    using ImageTapHandel = std::function<void(const std::vector<std::string>& urls, long index)>;
    using ImageCompletion = std::function<void(std::shared_ptr<UIImage>)>;

    // The two ways a picture is loaded: a shared fetch by address (completion on the main thread with the
    // picture or nullptr), and an image view's load with a placeholder that stays on failure.
    struct ImageLoading {
        std::function<void(const std::string& url, ImageCompletion completion)> fetch;
        std::function<void(const std::shared_ptr<UIImageView>& view, const std::string& url,
                           std::shared_ptr<UIImage> placeholder)>
            load;
    };
    // None puts the remote-image loader back.
    static void setImageLoading(std::optional<ImageLoading> loading);

    static void layoutContent(const ZBPracticeProblemItems& layoutContent, long headIndent,
                              NSMutableAttributedString& attributed);
    static void layoutContent(const ZBPracticeProblemItems& layoutContent, long headIndent,
                              NSMutableAttributedString& attributed, ImageTapHandel imageTapHandel);

    // The size rule for one picture item at a screen width.
    static CGSize attachmentSize(const ZBPracticeProblemItem& item, CGFloat screenWidth, long headIndent);
    // The addresses a tap reports, in item order.
    static std::vector<std::string> tapURLs(const ZBPracticeProblemItems& items);
    // The plain text the items render to: text values, and U+FFFC for each picture with a value.
    static std::string plainText(const ZBPracticeProblemItems& items);
    // Whether an address may be fetched (http or https).
    static bool isWebURL(const std::string& url);
    // The highest box a picture gets.
    static CGFloat maximumHeight();
};
