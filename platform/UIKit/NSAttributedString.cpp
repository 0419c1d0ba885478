/*
 * Holds styled text as UTF-16 characters beside a list of runs, each a length and its attributes,
 * and measures or draws it through TextEngine. The run lengths must add up to the length of the
 * text, and empty text has no runs. All positions and ranges count UTF-16 units, so a character
 * outside the basic plane takes two. Edits follow one pattern: clamp the range, split runs at its
 * ends, change the whole runs between, then merge equal neighbours with normalise. Ranges that
 * reach too far are logged and cut back rather than treated as errors.
 */
#include "NSAttributedString.h"

#include <algorithm>
#include <cmath>

#include "Log.h"
#include "NSMutableAttributedString.h"
#include "TextEngine.h"
#include "UIImage.h"
#include "Utf.h"

// ---- AttributeValue --------------------------------------------------------------------------

std::shared_ptr<UIFont> AttributeValue::font() const {
    // Each typed getter answers an empty value (null, 0 or "") when another type is stored, so a
    // caller cannot tell a mismatch from a stored empty value.
    auto p = std::get_if<std::shared_ptr<UIFont>>(&value_);
    return p ? *p : nullptr;
}
std::shared_ptr<TextHighlight> AttributeValue::highlight() const {
    auto p = std::get_if<std::shared_ptr<TextHighlight>>(&value_);
    return p ? *p : nullptr;
}
std::shared_ptr<UIColor> AttributeValue::color() const {
    auto p = std::get_if<std::shared_ptr<UIColor>>(&value_);
    return p ? *p : nullptr;
}
std::shared_ptr<NSParagraphStyle> AttributeValue::paragraphStyle() const {
    auto p = std::get_if<std::shared_ptr<NSParagraphStyle>>(&value_);
    return p ? *p : nullptr;
}
std::shared_ptr<NSTextAttachment> AttributeValue::attachment() const {
    auto p = std::get_if<std::shared_ptr<NSTextAttachment>>(&value_);
    return p ? *p : nullptr;
}
double AttributeValue::number() const {
    auto p = std::get_if<double>(&value_);
    return p ? *p : 0.0;
}
std::string AttributeValue::text() const {
    auto p = std::get_if<std::string>(&value_);
    return p ? *p : std::string();
}

// Every caller shares this one object, made on first use; changing it through the returned pointer
// would change it for all of them.
std::shared_ptr<NSParagraphStyle> NSParagraphStyle::defaultParagraphStyle() {
    static const auto style = std::make_shared<NSParagraphStyle>();
    return style;
}

std::shared_ptr<NSTextAttachment> NSTextAttachment::attachmentWithView(std::shared_ptr<UIView> view,
                                                                       CGSize size, CGFloat fontSize) {
    auto attachment = std::make_shared<NSTextAttachment>();
    attachment->setView(std::move(view));
    // NaN, infinite and negative sizes become 0, so they cannot spread into the bounds computed
    // below.
    auto finite = [](CGFloat v) { return std::isfinite(v) && v > 0 ? v : 0; };
    size = {finite(size.width), finite(size.height)};
    // The box's middle on the middle of the font's glyphs (between ascender and descender).
    const auto metrics = TextEngine::fontMetrics(finite(fontSize), false);
    // With ascender 15 and descender -5 the middle is 5; a view 20 high then gets y = 5 - 10 = -5
    // and spans -5 to 15, exactly the height of the glyphs.
    const CGFloat middle = (metrics.ascender + metrics.descender) / 2;
    attachment->setBounds({{0, middle - size.height / 2}, size});
    return attachment;
}

// Bounds count as set as soon as either dimension is non-zero. With both at zero their origin is
// ignored too, and the image's own size at the origin is used.
CGRect NSTextAttachment::effectiveBounds() const {
    if (bounds_.size.width != 0 || bounds_.size.height != 0) return bounds_;
    if (image_) return {{0, 0}, image_->size()};
    return CGRectZero;
}

// ---- NSAttributedString ----------------------------------------------------------------------

NSAttributedString::NSAttributedString(const std::string& text, const NSAttributes& attributes)
    : text_(utf8ToUtf16(text)) {
    // Empty text gets no run, so the attributes passed with it are not kept.
    if (!text_.empty()) runs_.push_back({text_.size(), attributes});
}

std::shared_ptr<NSAttributedString> NSAttributedString::attributedStringWithAttachment(
    std::shared_ptr<NSTextAttachment> attachment) {
    auto result = std::make_shared<NSAttributedString>();
    // The object replacement character stands in the text for the attachment, giving it one
    // position that can be indexed, copied and deleted like a letter.
    result->text_ = u"\uFFFC";
    result->runs_.push_back({1, {{NSAttachmentAttributeName, std::move(attachment)}}});
    return result;
}

// Converts the whole text on each call; offsets into the UTF-8 result do not match the ranges used
// elsewhere in this class.
std::string NSAttributedString::string() const {
    return utf16ToUtf8(text_);
}

NSRange NSAttributedString::clampRange(NSRange range, const char* operation) const {
    std::size_t n = text_.size();
    // Subtracting from n, after checking the location, avoids the overflow that location + length
    // could have with a huge length. For text of length 5, {3, 10} becomes {3, 2} and {9, 1}
    // becomes {5, 0}.
    if (range.location > n || range.length > n - range.location) {
        QLOG_WARN(std::string("attributed text: range out of bounds in ") + operation + " (" +
                  std::to_string(range.location) + ", " + std::to_string(range.length) + ") of length " +
                  std::to_string(n) + "; clamped");
        std::size_t location = std::min(range.location, n);
        return {location, std::min(range.length, n - location)};
    }
    return range;
}

// Walks the runs from the start, so the cost grows with their number. An index at or past the end
// answers no attributes and an empty range at that index; the warning is left out for empty text.
NSAttributes NSAttributedString::attributesAtIndex(std::size_t index, NSRange* effectiveRange) const {
    std::size_t start = 0;
    for (const auto& run : runs_) {
        if (index < start + run.length) {
            if (effectiveRange) *effectiveRange = {start, run.length};
            return run.attributes;
        }
        start += run.length;
    }
    if (effectiveRange) *effectiveRange = {index, 0};
    if (index >= text_.size() && !text_.empty())
        QLOG_WARN("attributed text: attributesAtIndex past the end (" + std::to_string(index) + ")");
    return {};
}

// Calls the block once for each run that overlaps the range, with the run cut to it. Runs of 4 and
// 6 with range {2, 5} give {2, 2} and {4, 3}, positions in the whole string. The block must not
// edit this string, since the loop is walking its runs.
void NSAttributedString::enumerateAttributesInRange(
    NSRange range, const std::function<void(const NSAttributes&, NSRange)>& block) const {
    range = clampRange(range, "enumerateAttributesInRange");
    std::size_t start = 0, end = range.location + range.length;
    for (const auto& run : runs_) {
        std::size_t runEnd = start + run.length;
        std::size_t a = std::max(start, range.location), b = std::min(runEnd, end);
        if (a < b) block(run.attributes, {a, b - a});
        start = runEnd;
        if (start >= end) break;
    }
}

std::shared_ptr<NSAttributedString> NSAttributedString::attributedSubstringFromRange(NSRange range) const {
    range = clampRange(range, "attributedSubstringFromRange");
    auto result = std::make_shared<NSAttributedString>();
    result->text_ = text_.substr(range.location, range.length);
    // The pieces arrive in order and cut to the range, so their lengths add up to the length of
    // the copied text.
    enumerateAttributesInRange(range, [&](const NSAttributes& attributes, NSRange r) {
        result->runs_.push_back({r.length, attributes});
    });
    return result;
}

// Makes a run begin at `index` and answers that run's position, or the number of runs for the end
// of the text. Runs of 4 and 6 split at 6 become 4, 2, 4 and the answer is 2. An index already on
// a boundary changes nothing. The two halves have equal attributes, so callers finish with
// normalise.
std::size_t NSAttributedString::splitAt(std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (index == start) return i;
        if (index < start + runs_[i].length) {
            Run tail{start + runs_[i].length - index, runs_[i].attributes};
            runs_[i].length = index - start;
            runs_.insert(runs_.begin() + static_cast<long>(i) + 1, tail);
            return i + 1;
        }
        start += runs_[i].length;
    }
    return runs_.size();
}

// Drops empty runs and joins neighbours with equal attributes. Without it each edit would leave
// its splits behind, and the effective ranges from attributesAtIndex would be cut shorter than the
// styling is.
void NSAttributedString::normalise() {
    std::vector<Run> merged;
    for (auto& run : runs_) {
        if (run.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().length += run.length;
        else
            merged.push_back(std::move(run));
    }
    runs_ = std::move(merged);
}

CGRect NSAttributedString::boundingRectWithSize(CGSize size, unsigned options) const {
    TextEngine::Layout layout;
    layout.text = this;
    layout.width = size.width;
    layout.height = size.height;
    // Without the line-fragment option the text is measured as a single line, whatever height is
    // given.
    if (!(options & NSStringDrawingUsesLineFragmentOrigin)) layout.maximumLines = 1;
    layout.truncateLastLine = (options & NSStringDrawingTruncatesLastVisibleLine) != 0;
    CGSize used = TextEngine::measure(layout);
    return {{0, 0}, used};
}

// With no options set this is the size of a single line.
CGSize NSAttributedString::size() const {
    return boundingRectWithSize({0, 0}, 0).size;
}

void NSAttributedString::drawInRect(const CGRect& rect) const {
    TextEngine::Layout layout;
    // The layout refers to this string without owning it, so it may only be used while the string
    // is alive, as within this call.
    layout.text = this;
    layout.width = rect.size.width;
    layout.height = rect.size.height;
    TextEngine::drawInCurrentContext(layout, rect.origin);
}

void NSAttributedString::drawAtPoint(const CGPoint& point) const {
    TextEngine::Layout layout;
    layout.text = this;
    // Only the text and the line count are set here; width and height stay at the layout's
    // defaults, since a point gives no box to fit.
    layout.maximumLines = 0;
    TextEngine::drawInCurrentContext(layout, point);
}

CGRect boundingRectWithSize(const std::string& text, CGSize size, unsigned options,
                            const NSAttributes& attributes) {
    // The temporary string lives until the full expression ends, which covers the engine's use of
    // its pointer; the other plain-string helpers rely on the same.
    return NSAttributedString(text, attributes).boundingRectWithSize(size, options);
}
CGSize sizeWithAttributes(const std::string& text, const NSAttributes& attributes) {
    return NSAttributedString(text, attributes).size();
}
void drawInRect(const std::string& text, const CGRect& rect, const NSAttributes& attributes) {
    NSAttributedString(text, attributes).drawInRect(rect);
}
void drawAtPoint(const std::string& text, const CGPoint& point, const NSAttributes& attributes) {
    NSAttributedString(text, attributes).drawAtPoint(point);
}

// ---- NSMutableAttributedString ---------------------------------------------------------------

void NSMutableAttributedString::appendAttributedString(const NSAttributedString& other) {
    insertAttributedString(other, text_.size());
}

void NSMutableAttributedString::insertAttributedString(const NSAttributedString& other, std::size_t index) {
    // Inserting exactly at the end is valid and is how appending works; only an index beyond it is
    // logged and moved back.
    if (index > text_.size()) {
        QLOG_WARN("attributed text: insert past the end (" + std::to_string(index) + "); appended");
        index = text_.size();
    }
    std::vector<Run> inserted = other.runs();  // copy first: `other` may be this very string
    std::u16string chars = other.characters();
    // The split turns a character index into a run index, so new runs go in between the halves of
    // the run they interrupt. Text and runs must both receive the insertion, or their lengths no
    // longer agree.
    std::size_t at = splitAt(index);
    text_.insert(index, chars);
    runs_.insert(runs_.begin() + static_cast<long>(at), inserted.begin(), inserted.end());
    normalise();
}

// Plain text takes the style of the first character it replaces. At the end of the text it takes
// that of the character before: for "abc", {3, 0} reads index 2. In an empty string there is
// nothing to take, so it gets no attributes.
void NSMutableAttributedString::replaceCharactersInRange(NSRange range, const std::string& text) {
    range = clampRange(range, "replaceCharactersInRange");
    NSAttributes attributes;
    if (range.location < text_.size())
        attributes = attributesAtIndex(range.location);
    else if (range.location > 0)
        attributes = attributesAtIndex(range.location - 1);
    NSAttributedString replacement(text, attributes);
    replaceCharactersInRange(range, replacement);
}

void NSMutableAttributedString::replaceCharactersInRange(NSRange range, const NSAttributedString& other) {
    // Clamping here, before the deletion, keeps the location valid for the insertion: it is at
    // most the old length less the deleted part.
    range = clampRange(range, "replaceCharactersInRange");
    NSAttributedString copy = other;  // `other` may be this very string
    deleteCharactersInRange(range);
    insertAttributedString(copy, range.location);
}

void NSMutableAttributedString::deleteCharactersInRange(NSRange range) {
    range = clampRange(range, "deleteCharactersInRange");
    if (range.length == 0) return;
    // The start is split first: a later split at the end only adds a run after `first`, so that
    // index stays right. Deleting {2, 5} from runs of 4 and 6 gives 2, 2, 3, 3 with first 1 and
    // last 3, leaving 2 and 3.
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.location + range.length);
    runs_.erase(runs_.begin() + static_cast<long>(first), runs_.begin() + static_cast<long>(last));
    text_.erase(range.location, range.length);
    normalise();
}

void NSMutableAttributedString::setAttributedString(const NSAttributedString& other) {
    // The copy keeps the source intact while text and runs are overwritten, even when `other` is
    // this string.
    NSAttributedString copy = other;
    text_ = copy.characters();
    runs_ = copy.runs();
}

void NSMutableAttributedString::addAttribute(NSAttributeName name, const AttributeValue& value,
                                             NSRange range) {
    addAttributes({{name, value}}, range);
}

// Merges into what is there: a name already present gets the new value, and other attributes stay.
void NSMutableAttributedString::addAttributes(const NSAttributes& attributes, NSRange range) {
    range = clampRange(range, "addAttributes");
    if (range.length == 0) return;
    // Once both ends are split, the runs from first up to last cover exactly the range, so whole
    // runs can be changed without touching text outside it.
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.location + range.length);
    for (std::size_t i = first; i < last; ++i)
        for (const auto& [name, value] : attributes) runs_[i].attributes.insert_or_assign(name, value);
    normalise();
}

// Replaces the attributes outright, unlike addAttributes: names missing from the new set are gone
// from the range, and an empty set clears it.
void NSMutableAttributedString::setAttributes(const NSAttributes& attributes, NSRange range) {
    range = clampRange(range, "setAttributes");
    if (range.length == 0) return;
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.location + range.length);
    for (std::size_t i = first; i < last; ++i) runs_[i].attributes = attributes;
    normalise();
}

// Runs in the range that lack the name are left as they are. Taking an attribute away can make
// neighbours equal, which the final normalise joins into one run.
void NSMutableAttributedString::removeAttribute(NSAttributeName name, NSRange range) {
    range = clampRange(range, "removeAttribute");
    if (range.length == 0) return;
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.location + range.length);
    for (std::size_t i = first; i < last; ++i) runs_[i].attributes.erase(name);
    normalise();
}
