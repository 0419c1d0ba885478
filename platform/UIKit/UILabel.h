#pragma once
// A label: plain text in one font, colour and alignment, or attributed text; a number of lines
// (0: as many as needed) with tail truncation by default; text centred vertically in its bounds.
// Its intrinsic size is the text's size (wrapped at preferredMaxLayoutWidth, or at the width the layout
// gives it when that is 0 and lines are not limited to one). Setting font, colour or alignment after
// attributed text applies them to the whole text, as the platform does.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "NSAttributedString.h"
#include "UIView.h"

namespace TextEngine {
struct Layout;
}

class UILabel : public UIView {
public:
    explicit UILabel(const CGRect& frame = CGRectZero);
    static std::shared_ptr<UILabel> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<UILabel>(frame);
    }

    std::string text() const;
    // Virtual so that subclasses can follow every change of the text.
    virtual void setText(const std::string& text);
    std::shared_ptr<NSAttributedString> attributedText() const { return attributedText_; }
    virtual void setAttributedText(std::shared_ptr<NSAttributedString> text);
    std::shared_ptr<UIFont> font() const { return font_; }
    void setFont(std::shared_ptr<UIFont> font);
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<UIColor> color);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    long numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(long lines);
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode);
    CGFloat preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(CGFloat width);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    std::shared_ptr<UIColor> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::shared_ptr<UIColor> color);

    // Where the text goes inside `bounds` when limited to `lines` (0: no limit).
    virtual CGRect textRectForBounds(const CGRect& bounds, long lines);
    // Draws the text in `rect`; override to inset or decorate (call the base to draw).
    virtual void drawTextInRect(const CGRect& rect);
    void drawRect(const CGRect& rect) override;
    // Where a caret after the last character stands, in the label's bounds as drawRect draws the text
    // (an empty label: where its first character would go): zero width, the line's height.
    CGRect caretRectAtEnd() const;

    CGSize sizeThatFits(const CGSize& size) override;
    CGSize intrinsicContentSize() override;
    bool intrinsicHeightDependsOnWidth() const override;
    CGSize intrinsicContentSizeForWidth(CGFloat width) override;
    std::string accessibilityLabel() const override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

protected:
    // The text engine's layout for drawing the text in `rect`.
    TextEngine::Layout drawingLayout(const CGRect& rect) const;

private:
    void rebuildFromPlainText();
    void changed();
    CGSize measure(CGFloat width, long lines) const;
    // Measurements are cached per (width, lines) until the text or its look changes.
    struct Measured {
        CGFloat width;
        long lines;
        CGSize size;
    };
    mutable std::vector<Measured> measured_;

    std::shared_ptr<NSAttributedString> attributedText_;
    bool plain_ = true;  // the text came from setText (rebuilt when font/colour change)
    std::string plainText_;
    std::shared_ptr<UIFont> font_ = UIFont::systemFontOfSize(17);
    std::shared_ptr<UIColor> textColor_ = UIColor::blackColor();
    std::shared_ptr<UIColor> highlightedTextColor_;
    NSTextAlignment alignment_ = NSTextAlignment::Natural;
    long numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByTruncatingTail;
    CGFloat preferredMaxLayoutWidth_ = 0;
    bool enabled_ = true;
    bool highlighted_ = false;
};

using UILabelPtr = std::shared_ptr<UILabel>;
