/*
 * Shows text by keeping one attributed string and handing it to TextEngine for both measuring and
 * drawing. Plain text is kept beside it, so that a new font or colour can rebuild the string,
 * while caller-supplied attributed text is copied and edited instead. Setters that can alter the
 * size go through changed(), which drops the cached measurements; purely visual ones only ask for
 * a redraw. Measuring and drawing build separate layouts, so a setting that affects size has to
 * reach both.
 */
#include "UILabel.h"

#include <cmath>

#include "NSMutableAttributedString.h"
#include "TextEngine.h"
#include "UIGraphics.h"

UILabel::UILabel(const CGRect& frame) : UIView(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(nullptr);
}

std::string UILabel::text() const {
    return attributedText_ ? attributedText_->string() : std::string();
}

void UILabel::setText(const std::string& text) {
    plain_ = true;
    plainText_ = text;
    rebuildFromPlainText();
}

// Empty text is stored as a null string, which measuring and drawing take as nothing to show. For
// attributed text this returns before changed(), so callers cannot rely on it to invalidate.
void UILabel::rebuildFromPlainText() {
    if (!plain_) return;
    attributedText_ = plainText_.empty()
                          ? nullptr
                          : std::make_shared<NSAttributedString>(
                                plainText_, NSAttributes{{NSFontAttributeName, font_},
                                                         {NSForegroundColorAttributeName, textColor_}});
    changed();
}

void UILabel::setAttributedText(std::shared_ptr<NSAttributedString> text) {
    plain_ = false;
    attributedText_ = std::move(text);
    // Taken before the next line drops an empty string, so plainText_ matches what was passed in.
    plainText_ = attributedText_ ? attributedText_->string() : std::string();
    if (attributedText_ && attributedText_->length() == 0) attributedText_ = nullptr;
    changed();
}

void UILabel::setFont(std::shared_ptr<UIFont> font) {
    // Null falls back to the 17 point system font, so later uses of font_ need no check.
    font_ = font ? std::move(font) : UIFont::systemFontOfSize(17);
    if (!plain_ && attributedText_) {
        // Edits a copy because the caller may share the original. The new font covers the whole
        // length and replaces any fonts set on parts of it.
        auto copy = std::make_shared<NSMutableAttributedString>(*attributedText_);
        copy->addAttribute(NSFontAttributeName, font_, {0, copy->length()});
        attributedText_ = copy;
    }
    rebuildFromPlainText();
    // Needed for attributed text, where the rebuild above does nothing.
    changed();
}

void UILabel::setTextColor(std::shared_ptr<UIColor> color) {
    textColor_ = color ? std::move(color) : UIColor::blackColor();
    if (!plain_ && attributedText_) {
        auto copy = std::make_shared<NSMutableAttributedString>(*attributedText_);
        copy->addAttribute(NSForegroundColorAttributeName, textColor_, {0, copy->length()});
        attributedText_ = copy;
    }
    rebuildFromPlainText();
    // Colour does not affect size, so attributed text keeps its cached measurements.
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}
void UILabel::setNumberOfLines(long lines) {
    // Negative counts become 0, which means no line limit.
    numberOfLines_ = std::max(0L, lines);
    changed();
}
void UILabel::setLineBreakMode(NSLineBreakMode mode) {
    lineBreakMode_ = mode;
    changed();
}
void UILabel::setPreferredMaxLayoutWidth(CGFloat width) {
    preferredMaxLayoutWidth_ = std::max(0.0, width);
    changed();
}
void UILabel::setEnabled(bool enabled) {
    enabled_ = enabled;
    setNeedsDisplay();
}
void UILabel::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}
void UILabel::setHighlightedTextColor(std::shared_ptr<UIColor> color) {
    highlightedTextColor_ = std::move(color);
    setNeedsDisplay();
}

void UILabel::changed() {
    measured_.clear();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

// Results are cached by exact width and line count. Text and font are not part of the key, so
// changing either must clear measured_ through changed(). Sizes round up to whole points, less a
// tiny tolerance: 20.3 becomes 21, but 20.0000001 stays 20 and does not gain a point from
// floating-point noise.
CGSize UILabel::measure(CGFloat width, long lines) const {
    if (!attributedText_) return {0, 0};
    for (const auto& m : measured_)
        if (m.width == width && m.lines == lines) return m.size;
    TextEngine::Layout layout;
    // The layout borrows this pointer, so attributedText_ must stay in place until the engine call
    // is done.
    layout.text = attributedText_.get();
    layout.width = width;
    layout.maximumLines = int(lines);
    layout.lineBreakMode =
        lines == 1 ? std::optional<NSLineBreakMode>(NSLineBreakMode::ByWordWrapping) : std::nullopt;
    layout.defaultFont = font_;
    CGSize size = TextEngine::measure(layout);
    // Whole points up, as the platform's label sizes come out, so that text never clips by a fraction.
    CGSize result{std::ceil(size.width - 1e-6), std::ceil(size.height - 1e-6)};
    // Holds at most eight sizes; the oldest goes first.
    if (measured_.size() >= 8) measured_.erase(measured_.begin());
    measured_.push_back({width, lines, result});
    return result;
}

CGSize UILabel::sizeThatFits(const CGSize& size) {
    // A one-line label ignores the offered width and reports its natural one, passing 0 for no
    // limit.
    CGFloat width = size.width > 0 && numberOfLines_ != 1 ? size.width : 0;
    CGSize fit = measure(width, numberOfLines_);
    return fit;
}

CGSize UILabel::intrinsicContentSize() {
    if (!attributedText_) return {0, 0};
    CGFloat width = numberOfLines_ != 1 ? preferredMaxLayoutWidth_ : 0;
    return measure(width, numberOfLines_);
}

// True for a multi-line label with no preferred width: its height is not settled until layout
// gives it a width.
bool UILabel::intrinsicHeightDependsOnWidth() const {
    return numberOfLines_ != 1 && preferredMaxLayoutWidth_ <= 0;
}

CGSize UILabel::intrinsicContentSizeForWidth(CGFloat width) {
    if (!attributedText_) return {0, 0};
    if (!intrinsicHeightDependsOnWidth()) return intrinsicContentSize();
    // At least 1, because 0 would be read as no width limit.
    return measure(std::max(1.0, width), numberOfLines_);
}

CGRect UILabel::textRectForBounds(const CGRect& bounds, long lines) {
    CGSize size = measure(bounds.size.width, lines);
    size.width = std::min(size.width, bounds.size.width);
    size.height = std::min(size.height, bounds.size.height);
    return {bounds.origin, size};
}

void UILabel::drawRect(const CGRect& rect) {
    drawTextInRect(rect);
}

// Shared by drawing and caretRectAtEnd, so that the caret lands where the text is drawn. It
// borrows the string just as measure does.
TextEngine::Layout UILabel::drawingLayout(const CGRect& rect) const {
    TextEngine::Layout layout;
    layout.text = attributedText_.get();
    layout.width = rect.size.width;
    layout.maximumLines = int(numberOfLines_);
    layout.lineBreakMode = lineBreakMode_;
    layout.alignment = alignment_;
    layout.defaultFont = font_;
    layout.defaultColor = highlighted_ && highlightedTextColor_ ? highlightedTextColor_ : textColor_;
    // With no line limit, the rect's height is what bounds the text; otherwise the line count
    // does.
    if (numberOfLines_ == 0) layout.height = rect.size.height;
    // Centred vertically; text taller than the rect starts at its top.
    layout.centerInHeight = rect.size.height;
    return layout;
}

CGRect UILabel::caretRectAtEnd() const {
    const CGRect b = bounds();
    if (b.size.width <= 0 || b.size.height <= 0) return {b.origin, {0, 0}};
    return TextEngine::caretRectAtEnd(drawingLayout(b), b.origin);
}

void UILabel::drawTextInRect(const CGRect& rect) {
    if (!attributedText_ || rect.size.width <= 0 || rect.size.height <= 0) return;
    const TextEngine::Layout layout = drawingLayout(rect);
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) return;
    // The saved state keeps the disabled label's half alpha from reaching whatever is drawn next
    // in this context.
    CGContextSaveGState(context);
    if (!enabled_) CGContextSetAlpha(context, 0.5);
    TextEngine::draw(*context, layout, rect.origin);
    CGContextRestoreGState(context);
}

// An explicitly set label wins; otherwise the shown text is read out.
std::string UILabel::accessibilityLabel() const {
    std::string explicitLabel = UIView::accessibilityLabel();
    return explicitLabel.empty() ? text() : explicitLabel;
}

std::vector<std::pair<std::string, std::string>> UILabel::inspectionAttributes() const {
    // Dereferenced without a check, which holds because setTextColor and setFont replace null with
    // a default. The point size is rounded, so 16.5 is reported as 17.
    return {{"textColor", textColor_->hexString()},
            {"font", std::to_string(int(std::lround(font_->pointSize()))) + (font_->isBold() ? " bold" : "")},
            {"lines", std::to_string(numberOfLines_)}};
}
