#pragma once
// The rich-text label: a label for attributed text that wraps at a preferred width and can align its
// text to the top (or bottom) of its bounds instead of centring it, for explanatory texts placed in a
// fixed-height area.
//
// It also serves what the attributed text carries beyond the plain label: attachments holding a view
// (`NSTextAttachment::view`) are placed as subviews at their rects on every layout, so a live view
// (an image view whose picture arrives later) shows in the text; and highlights
// (`TextHighlightAttributeName`) take touches: the touched range shows the highlight's colours and a
// touch that ends on it runs its tap action. Text with highlights turns user interaction on.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "NSAttributedString.h"
#include "TextEngine.h"
#include "UILabel.h"

class TextHighlight;

enum class RichTextVerticalAlignment { Center, Top, Bottom };

class RichTextLabel : public UILabel {
public:
    explicit RichTextLabel(const CGRect& frame = CGRectZero);
    static std::shared_ptr<RichTextLabel> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<RichTextLabel>(frame);
    }

    RichTextVerticalAlignment verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(RichTextVerticalAlignment alignment);

    void setText(const std::string& text) override;
    void setAttributedText(std::shared_ptr<NSAttributedString> text) override;

    // Where the attachments stand (label coordinates), as drawn.
    std::vector<TextEngine::AttachmentPlacement> attachmentPlacements();
    // The rects (label coordinates) of a UTF-16 range as drawn; none past the text's end.
    std::vector<CGRect> rectsForRange(NSRange range);
    // The highlight a finger rests on now, if any.
    std::shared_ptr<TextHighlight> touchedHighlight() const { return touched_; }

    CGRect textRectForBounds(const CGRect& bounds, long lines) override;
    void drawTextInRect(const CGRect& rect) override;
    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    struct Highlighted {
        NSRange range;
        std::shared_ptr<TextHighlight> highlight;
    };
    // The rect the base label draws the text in.
    CGRect drawingRect();
    void textChanged();
    // The highlight whose range covers the point (label coordinates).
    const Highlighted* highlightAtPoint(const CGPoint& point);
    void setTouched(const Highlighted* highlighted);

    RichTextVerticalAlignment verticalAlignment_ = RichTextVerticalAlignment::Center;
    std::vector<Highlighted> highlights_;
    std::vector<std::shared_ptr<UIView>> attachmentViews_;
    std::shared_ptr<TextHighlight> touched_;
    NSRange touchedRange_;
};
