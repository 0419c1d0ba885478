/*
 * Keeps paragraph settings as plain values that the text engine reads through the base class's
 * getters when it builds a layout. The mutable subclass writes the same protected fields and adds
 * none, so it serves wherever the base is expected. An attribute value shares the style's pointer,
 * so a setter called after attaching changes the style for all texts holding it. Layouts are
 * cached by these values, so the next request sees the change.
 */
#pragma once
// Paragraph layout of attributed text: alignment, line spacing, paragraph spacing, indents and the
// line-break mode. NSParagraphStyle is read-only; NSMutableParagraphStyle adds the setters.
// The text engine applies the style of a paragraph's first character to the whole paragraph.
//
// Threading: not synchronised; build on one thread, then share read-only.
#include <memory>

#include "CGGeometry.h"

enum class NSTextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };
inline constexpr NSTextAlignment NSTextAlignmentLeft = NSTextAlignment::Left;
inline constexpr NSTextAlignment NSTextAlignmentCenter = NSTextAlignment::Center;
inline constexpr NSTextAlignment NSTextAlignmentRight = NSTextAlignment::Right;
inline constexpr NSTextAlignment NSTextAlignmentJustified = NSTextAlignment::Justified;
inline constexpr NSTextAlignment NSTextAlignmentNatural = NSTextAlignment::Natural;

// The text engine wraps by character only for ByCharWrapping. The truncating modes add an ellipsis
// only with a bounded width and a line or height limit.
enum class NSLineBreakMode {
    ByWordWrapping = 0,
    ByCharWrapping = 1,
    ByClipping = 2,
    ByTruncatingHead = 3,
    ByTruncatingTail = 4,
    ByTruncatingMiddle = 5
};
inline constexpr NSLineBreakMode NSLineBreakByWordWrapping = NSLineBreakMode::ByWordWrapping;
inline constexpr NSLineBreakMode NSLineBreakByCharWrapping = NSLineBreakMode::ByCharWrapping;
inline constexpr NSLineBreakMode NSLineBreakByClipping = NSLineBreakMode::ByClipping;
inline constexpr NSLineBreakMode NSLineBreakByTruncatingHead = NSLineBreakMode::ByTruncatingHead;
inline constexpr NSLineBreakMode NSLineBreakByTruncatingTail = NSLineBreakMode::ByTruncatingTail;
inline constexpr NSLineBreakMode NSLineBreakByTruncatingMiddle = NSLineBreakMode::ByTruncatingMiddle;

class NSParagraphStyle {
public:
    virtual ~NSParagraphStyle() = default;
    // The text engine falls back to this style when no run carries one.
    static std::shared_ptr<NSParagraphStyle> defaultParagraphStyle();

    NSTextAlignment alignment() const { return alignment_; }
    CGFloat lineSpacing() const { return lineSpacing_; }
    CGFloat paragraphSpacing() const { return paragraphSpacing_; }
    CGFloat firstLineHeadIndent() const { return firstLineHeadIndent_; }
    CGFloat headIndent() const { return headIndent_; }
    CGFloat minimumLineHeight() const { return minimumLineHeight_; }
    CGFloat maximumLineHeight() const { return maximumLineHeight_; }
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }

protected:
    NSTextAlignment alignment_ = NSTextAlignment::Natural;
    CGFloat lineSpacing_ = 0;
    CGFloat paragraphSpacing_ = 0;
    // The two indents are absolute, not added together: 24 here with headIndent_ 10 starts the
    // first line at 24 and the others at 10; 0 with 10 gives a hanging indent.
    CGFloat firstLineHeadIndent_ = 0;
    CGFloat headIndent_ = 0;
    // The text engine fixes the line height only when minimum and maximum are equal and above 0,
    // so set both.
    CGFloat minimumLineHeight_ = 0;
    CGFloat maximumLineHeight_ = 0;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByWordWrapping;
};

class NSMutableParagraphStyle : public NSParagraphStyle {
public:
    NSMutableParagraphStyle() = default;
    // Copies the values, so later setters leave `other` unchanged.
    explicit NSMutableParagraphStyle(const NSParagraphStyle& other) : NSParagraphStyle(other) {}
    void setAlignment(NSTextAlignment v) { alignment_ = v; }
    void setLineSpacing(CGFloat v) { lineSpacing_ = v; }
    void setParagraphSpacing(CGFloat v) { paragraphSpacing_ = v; }
    void setFirstLineHeadIndent(CGFloat v) { firstLineHeadIndent_ = v; }
    void setHeadIndent(CGFloat v) { headIndent_ = v; }
    void setMinimumLineHeight(CGFloat v) { minimumLineHeight_ = v; }
    void setMaximumLineHeight(CGFloat v) { maximumLineHeight_ = v; }
    void setLineBreakMode(NSLineBreakMode v) { lineBreakMode_ = v; }
};
