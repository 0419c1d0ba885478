#pragma once
// Attributed text: UTF-8 in and out, ranges counted in UTF-16 units as the platform counts them.
// Attributes are a small map from a name (font, colour, paragraph style, underline, attachment, ...)
// to a value, written the way the platform's dictionaries read:
//     NSAttributedString("分", {{NSFontAttributeName, UIFont::systemFontOfSize(12)},
//                               {NSForegroundColorAttributeName, UIColor::colorWithRGB(238, 107, 82)}});
// Out-of-range arguments are clamped and logged, never a crash.
//
// Threading: not synchronised; build on one thread, then share read-only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "CGGeometry.h"
#include "NSParagraphStyle.h"
#include "NSTextAttachment.h"
#include "UIColor.h"
#include "UIFont.h"

struct NSRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const NSRange&) const = default;
};
inline NSRange NSMakeRange(std::size_t location, std::size_t length) {
    return {location, length};
}
inline constexpr std::size_t NSNotFound = static_cast<std::size_t>(-1);

enum class NSAttributeName {
    Font,
    ForegroundColor,
    BackgroundColor,
    ParagraphStyle,
    UnderlineStyle,
    UnderlineColor,
    StrikethroughStyle,
    Kern,
    BaselineOffset,
    Attachment,
    Link,
    Highlight
};
inline constexpr NSAttributeName NSFontAttributeName = NSAttributeName::Font;
inline constexpr NSAttributeName NSForegroundColorAttributeName = NSAttributeName::ForegroundColor;
inline constexpr NSAttributeName NSBackgroundColorAttributeName = NSAttributeName::BackgroundColor;
inline constexpr NSAttributeName NSParagraphStyleAttributeName = NSAttributeName::ParagraphStyle;
inline constexpr NSAttributeName NSUnderlineStyleAttributeName = NSAttributeName::UnderlineStyle;
inline constexpr NSAttributeName NSUnderlineColorAttributeName = NSAttributeName::UnderlineColor;
inline constexpr NSAttributeName NSStrikethroughStyleAttributeName = NSAttributeName::StrikethroughStyle;
inline constexpr NSAttributeName NSKernAttributeName = NSAttributeName::Kern;
inline constexpr NSAttributeName NSBaselineOffsetAttributeName = NSAttributeName::BaselineOffset;
inline constexpr NSAttributeName NSAttachmentAttributeName = NSAttributeName::Attachment;
inline constexpr NSAttributeName NSLinkAttributeName = NSAttributeName::Link;
// A tappable range (`TextHighlight`), served by the rich-text label.
inline constexpr NSAttributeName TextHighlightAttributeName = NSAttributeName::Highlight;

enum NSUnderlineStyle { NSUnderlineStyleNone = 0, NSUnderlineStyleSingle = 1, NSUnderlineStyleDouble = 9 };

class TextHighlight;

// One attribute value: a font, a colour, a paragraph style, an attachment, a highlight, a number or a
// text.
class AttributeValue {
public:
    template <class T>
    AttributeValue(std::shared_ptr<T> p) {
        if constexpr (std::is_same_v<T, TextHighlight>)
            value_ = std::move(p);
        else if constexpr (std::is_base_of_v<UIFont, T>)
            value_ = std::shared_ptr<UIFont>(std::move(p));
        else if constexpr (std::is_base_of_v<UIColor, T>)
            value_ = std::shared_ptr<UIColor>(std::move(p));
        else if constexpr (std::is_base_of_v<NSParagraphStyle, T>)
            value_ = std::shared_ptr<NSParagraphStyle>(std::move(p));
        else if constexpr (std::is_base_of_v<NSTextAttachment, T>)
            value_ = std::shared_ptr<NSTextAttachment>(std::move(p));
        else
            static_assert(sizeof(T) == 0, "not an attribute value type");
    }
    AttributeValue(double number) : value_(number) {}
    AttributeValue(int number) : value_(static_cast<double>(number)) {}
    AttributeValue(std::string text) : value_(std::move(text)) {}
    AttributeValue(const char* text) : value_(std::string(text)) {}

    std::shared_ptr<UIFont> font() const;
    std::shared_ptr<UIColor> color() const;
    std::shared_ptr<NSParagraphStyle> paragraphStyle() const;
    std::shared_ptr<NSTextAttachment> attachment() const;
    std::shared_ptr<TextHighlight> highlight() const;
    double number() const;  // 0 when not a number
    std::string text() const;
    bool operator==(const AttributeValue& other) const { return value_ == other.value_; }

private:
    std::variant<std::shared_ptr<UIFont>, std::shared_ptr<UIColor>, std::shared_ptr<NSParagraphStyle>,
                 std::shared_ptr<NSTextAttachment>, std::shared_ptr<TextHighlight>, double, std::string>
        value_;
};

using NSAttributes = std::map<NSAttributeName, AttributeValue>;

// Options of boundingRectWithSize, as a bit set.
enum NSStringDrawingOptions : unsigned {
    NSStringDrawingTruncatesLastVisibleLine = 1 << 5,
    NSStringDrawingUsesLineFragmentOrigin = 1 << 0,
    NSStringDrawingUsesFontLeading = 1 << 1,
};

class NSAttributedString {
public:
    struct Run {
        std::size_t length;
        NSAttributes attributes;
    };

    NSAttributedString() = default;
    explicit NSAttributedString(const std::string& text, const NSAttributes& attributes = {});
    virtual ~NSAttributedString() = default;
    static std::shared_ptr<NSAttributedString> attributedStringWithAttachment(
        std::shared_ptr<NSTextAttachment> attachment);

    std::string string() const;
    const std::u16string& characters() const { return text_; }
    std::size_t length() const { return text_.size(); }
    // The attributes at a UTF-16 index, and the range they run over (when `effectiveRange` is given).
    NSAttributes attributesAtIndex(std::size_t index, NSRange* effectiveRange = nullptr) const;
    std::shared_ptr<NSAttributedString> attributedSubstringFromRange(NSRange range) const;
    // Calls `block` for each run of equal attributes that meets `range`, with the clipped range.
    void enumerateAttributesInRange(NSRange range,
                                    const std::function<void(const NSAttributes&, NSRange)>& block) const;
    const std::vector<Run>& runs() const { return runs_; }

    // The size the text takes when laid out in `size` (an unbounded height is usual). The origin is
    // zero; the size is fractional, as the platform returns it (callers ceil it).
    CGRect boundingRectWithSize(CGSize size, unsigned options = NSStringDrawingUsesLineFragmentOrigin) const;
    CGSize size() const;
    // Draws into the current graphics context.
    void drawInRect(const CGRect& rect) const;
    void drawAtPoint(const CGPoint& point) const;

protected:
    NSRange clampRange(NSRange range, const char* operation) const;
    // Ensures a run boundary at `index` and returns the index of the run starting there.
    std::size_t splitAt(std::size_t index);
    void normalise();

    std::u16string text_;
    std::vector<Run> runs_;
};

// Plain-text drawing and measuring with attributes (the platform's string drawing additions).
CGRect boundingRectWithSize(const std::string& text, CGSize size, unsigned options,
                            const NSAttributes& attributes);
CGSize sizeWithAttributes(const std::string& text, const NSAttributes& attributes);
void drawInRect(const std::string& text, const CGRect& rect, const NSAttributes& attributes);
void drawAtPoint(const std::string& text, const CGPoint& point, const NSAttributes& attributes);
