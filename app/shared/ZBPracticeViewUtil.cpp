/*
 * Both layoutContent overloads end in appendItems, which walks the items once and appends either
 * plain characters or an attachment whose box attachmentSize has fixed before its picture is
 * loaded. pictureView then starts the load through fetchImage or loadImage, which look at the
 * replaceable loader in customLoading before turning to the remote one. appendItems, tapURLs and
 * plainText skip the same null or valueless items, so they agree on what is present. The loader
 * slot and the placeholder cache are unlocked statics shared by all calls.
 */
#include "ZBPracticeViewUtil.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "NSMutableAttributedString.h"
#include "NSTextAttachment.h"
#include "RemoteImageLoader.h"
#include "TextHighlight.h"
#include "UIColor.h"
#include "UIImage+Ext.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "ZBPalette.h"

namespace {

constexpr CGFloat kMargins = 28;  // twice the problem screens' side margin
constexpr CGFloat kOtherTypeScale = 0.25;
constexpr CGFloat kTappableOtherWidth = 80;
constexpr CGFloat kLineFontSize = 14;
constexpr int kBlendModeMultiply = 1;

bool isText(const ZBPracticeProblemItem& item) {
    return item.type() == "text";
}
bool isImageOrTable(const ZBPracticeProblemItem& item) {
    return item.type() == "image" || item.type() == "table";
}

// A delivered size as the renderer reads it: single precision, and 0 for anything not a finite,
// non-negative number.
CGFloat sizeValue(const Value& number) {
    // A number delivered as a string counts as 0 here. Narrowing to float comes before the finite
    // test, so a double beyond float's range, such as 1e39, turns infinite and ends as 0 too.
    if (!number.isInteger() && !number.isReal()) return 0;
    const float value = static_cast<float>(number.doubleValue());
    return std::isfinite(value) && value > 0 ? static_cast<CGFloat>(value) : 0;
}

// Returns a reference to the one shared slot, so setImageLoading can assign through it and the
// next load sees the change.
std::optional<ZBPracticeViewUtil::ImageLoading>& customLoading() {
    static std::optional<ZBPracticeViewUtil::ImageLoading> loading;
    return loading;
}

// The completion may run before this returns, as it does for a refused address; pictureView
// depends on noticing that.
void fetchImage(const std::string& url, ZBPracticeViewUtil::ImageCompletion completion) {
    if (!ZBPracticeViewUtil::isWebURL(url)) {
        completion(nullptr);
        return;
    }
    // The two functions of a custom loading are tested separately: one that sets only `load` still
    // fetches through the remote loader.
    if (customLoading() && customLoading()->fetch) {
        customLoading()->fetch(url, std::move(completion));
        return;
    }
    RemoteImageLoader::sharedLoader().downloadImageWithURL(url, std::move(completion));
}

void loadImage(const std::shared_ptr<UIImageView>& view, const std::string& url,
               std::shared_ptr<UIImage> placeholder) {
    // Set before the address is checked or any loader runs, so each path out of here starts from
    // the placeholder.
    view->setImage(placeholder);
    if (!ZBPracticeViewUtil::isWebURL(url)) return;  // the placeholder stays, as on a failed load
    if (customLoading() && customLoading()->load) {
        customLoading()->load(view, url, std::move(placeholder));
        return;
    }
    setImageWithURL(view, url, std::move(placeholder));
}

// The grey placeholder of a box size. Boxes repeat their sizes (a stem shown again, pictures of one
// size), so the drawn placeholders are kept by size, up to a few megabytes of pixels (then the list
// starts afresh; a larger one is drawn each time); images are immutable, so views share them.
std::shared_ptr<UIImage> placeholderOfSize(CGSize size) {
    constexpr std::size_t kKeptBytes = 8u << 20, kLargestKept = 2u << 20;
    static const auto asset = UIImage::imageNamed("error_placeholder_picture_default_full");
    static std::map<std::pair<CGFloat, CGFloat>, std::shared_ptr<UIImage>> drawn;
    static std::size_t drawnBytes = 0;
    const auto key = std::make_pair(size.width, size.height);  // finite: attachmentSize bounds them
    if (auto found = drawn.find(key); found != drawn.end()) return found->second;
    auto placeholder = imageWithAroundColor(asset, ZBPalette::backgroundGrey(), size);
    const std::size_t bytes =
        placeholder && placeholder->CGImage() ? placeholder->CGImage()->pixels().size() : 0;
    if (bytes > kLargestKept) return placeholder;
    // With 7 MiB kept, a new 1.5 MiB placeholder would make 8.5, so the map is emptied and the
    // count restarts at 1.5. Views already showing a dropped placeholder hold their own reference
    // to it.
    if (drawnBytes + bytes > kKeptBytes) {
        drawn.clear();
        drawnBytes = 0;
    }
    drawn.emplace(key, placeholder);
    drawnBytes += bytes;
    return placeholder;
}

// The image view of one picture item, loading its picture.
std::shared_ptr<UIImageView> pictureView(const ZBPracticeProblemItem& item, CGSize size) {
    auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, size.width, size.height));
    const std::string url = item.value().value_or("");
    if (!isImageOrTable(item)) {
        loadImage(view, url, placeholderOfSize(size));
        return view;
    }
    // The placeholder shows only while the picture is on its way, so a fetch that answers at once (a
    // refused address, a loader with the picture at hand) never has one drawn.
    const bool tint = item.type() == "image";
    // The flag is shared, not a local captured by reference, because the completion may run long
    // after this function has returned. The weak view lets a picture be released while its
    // download is still pending.
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<UIImageView> weakView = view;
    fetchImage(url, [weakView, tint, answered](std::shared_ptr<UIImage> image) {
        *answered = true;
        auto view = weakView.lock();
        if (!view) return;
        if (image && tint)
            image = imageWithTintColor(image, ZBPalette::backgroundLight(), kBlendModeMultiply);
        view->setImage(std::move(image));
    });
    // Tested only after fetchImage has returned: setting the placeholder without the test would
    // cover a picture that was delivered during the call.
    if (!*answered) view->setImage(placeholderOfSize(size));
    return view;
}

void appendItems(const ZBPracticeProblemItems& items, long headIndent, NSMutableAttributedString& attributed,
                 const ZBPracticeViewUtil::ImageTapHandel* tapHandel) {
    // One tap list shared by every picture's action.
    std::shared_ptr<const std::vector<std::string>> urls;
    // Built from the whole list before the loop, so an index reported by a tap counts all tappable
    // pictures, including those after the tapped one.
    if (tapHandel)
        urls = std::make_shared<const std::vector<std::string>>(ZBPracticeViewUtil::tapURLs(items));
    for (const auto& item : items) {
        // An item without a value has nothing to show and no address to report.
        if (!item || !item->value()) continue;
        if (isText(*item)) {
            attributed.appendAttributedString(NSAttributedString(*item->value()));
            continue;
        }
        const CGSize size =
            ZBPracticeViewUtil::attachmentSize(*item, UIScreen::mainScreen().bounds().size.width, headIndent);
        auto attachment = NSTextAttachment::attachmentWithView(pictureView(*item, size), size, kLineFontSize);
        // Taken before the append so that the highlight covers the attachment alone: with 5
        // characters before and 6 after, the range is (5, 1).
        const std::size_t start = attributed.length();
        attributed.appendAttributedString(*NSAttributedString::attributedStringWithAttachment(attachment));
        if (!tapHandel) continue;
        auto highlight = std::make_shared<TextHighlight>();
        highlight->setColor(UIColor::redColor());
        // The action owns copies of the address and the handler, since `tapHandel` points at a
        // parameter that is gone by the time of a tap. A picture whose address is not in the list
        // still gets the highlight, but its tap finds nothing and calls nobody.
        highlight->setTapAction([urls, url = *item->value(), handel = *tapHandel](UIView&, NSRange) {
            auto found = std::find(urls->begin(), urls->end(), url);
            if (found != urls->end()) handel(*urls, static_cast<long>(found - urls->begin()));
        });
        attributed.addAttribute(TextHighlightAttributeName, highlight,
                                NSMakeRange(start, attributed.length() - start));
    }
}

}  // namespace

// Affects loads started from now on; those already handed to a loader carry on there.
void ZBPracticeViewUtil::setImageLoading(std::optional<ImageLoading> loading) {
    customLoading() = std::move(loading);
}

bool ZBPracticeViewUtil::isWebURL(const std::string& url) {
    auto hasPrefix = [&](const char* prefix) {
        const std::size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            // The cast matters because std::tolower is undefined for negative values, which plain
            // char can give for non-ASCII bytes.
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return hasPrefix("http://") || hasPrefix("https://");
}

CGFloat ZBPracticeViewUtil::maximumHeight() {
    return 3 * UIScreen::mainScreen().bounds().size.height;
}

// On a 375-wide screen with indent 20 the limit is 327. An "image" of 654 x 200 becomes 327 x 100,
// while another type of that size is first quartered to 163.5 x 50 and fits as it is.
CGSize ZBPracticeViewUtil::attachmentSize(const ZBPracticeProblemItem& item, CGFloat screenWidth,
                                          long headIndent) {
    // An indent wider than the screen gives a limit of 0, not a negative width.
    const CGFloat limit = std::max<CGFloat>(0, screenWidth - kMargins - static_cast<CGFloat>(headIndent));
    const CGFloat width = sizeValue(item.width()), height = sizeValue(item.height());
    const CGFloat scale = isImageOrTable(item) ? 1 : kOtherTypeScale;
    CGSize size{width * scale, height * scale};
    // The delivered width and height serve for the ratio because the type's scale cancels out. The
    // division never meets a zero width: exceeding a limit of at least 0 needs a positive one.
    if (size.width > limit) size = {limit, limit * height / width};
    // Only the height is cut, so a very tall picture keeps its width and its box no longer has the
    // picture's proportions.
    size.height = std::min(size.height, maximumHeight());
    return size;
}

std::vector<std::string> ZBPracticeViewUtil::tapURLs(const ZBPracticeProblemItems& items) {
    std::vector<std::string> urls;
    for (const auto& item : items) {
        if (!item || !item->value() || isText(*item)) continue;
        // The delivered width is compared, not the quartered one shown: a width of 80 is left out,
        // while 84 is listed though it shows 21 wide. Repeated addresses are kept, each with its
        // own place.
        if (isImageOrTable(*item) || sizeValue(item->width()) > kTappableOtherWidth)
            urls.push_back(*item->value());
    }
    return urls;
}

std::string ZBPracticeViewUtil::plainText(const ZBPracticeProblemItems& items) {
    std::string text;
    for (const auto& item : items) {
        if (!item || !item->value()) continue;
        // The mark is one character but three UTF-8 bytes, so byte offsets into this string are
        // not character positions.
        text += isText(*item) ? *item->value() : std::string("\xEF\xBF\xBC");
    }
    return text;
}

void ZBPracticeViewUtil::layoutContent(const ZBPracticeProblemItems& layoutContent, long headIndent,
                                       NSMutableAttributedString& attributed) {
    appendItems(layoutContent, headIndent, attributed, nullptr);
}

void ZBPracticeViewUtil::layoutContent(const ZBPracticeProblemItems& layoutContent, long headIndent,
                                       NSMutableAttributedString& attributed, ImageTapHandel imageTapHandel) {
    appendItems(layoutContent, headIndent, attributed, &imageTapHandel);
}
