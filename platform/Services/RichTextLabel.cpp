#include "RichTextLabel.h"

#include <algorithm>

#include "NSMutableAttributedString.h"
#include "NSTextAttachment.h"
#include "TextHighlight.h"
#include "UIGraphics.h"
#include "UITouch.h"

RichTextLabel::RichTextLabel(const CGRect& frame) : UILabel(frame) {
    setNumberOfLines(0);
}

void RichTextLabel::setVerticalAlignment(RichTextVerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    setNeedsDisplay();
    setNeedsLayout();
}

void RichTextLabel::setText(const std::string& text) {
    UILabel::setText(text);
    textChanged();
}

void RichTextLabel::setAttributedText(std::shared_ptr<NSAttributedString> text) {
    UILabel::setAttributedText(std::move(text));
    textChanged();
}

void RichTextLabel::textChanged() {
    highlights_.clear();
    touched_.reset();
    if (auto text = attributedText()) {
        text->enumerateAttributesInRange(
            {0, text->length()}, [&](const NSAttributes& attributes, NSRange range) {
                auto found = attributes.find(TextHighlightAttributeName);
                if (found == attributes.end()) return;
                auto highlight = found->second.highlight();
                if (!highlight) return;
                // Neighbouring runs of one highlight make one range.
                if (!highlights_.empty() && highlights_.back().highlight == highlight &&
                    highlights_.back().range.location + highlights_.back().range.length == range.location)
                    highlights_.back().range.length += range.length;
                else
                    highlights_.push_back({range, highlight});
            });
    }
    if (!highlights_.empty()) setUserInteractionEnabled(true);
    setNeedsLayout();
}

CGRect RichTextLabel::textRectForBounds(const CGRect& bounds, long lines) {
    CGRect text = UILabel::textRectForBounds(bounds, lines);
    CGFloat height = std::min(text.size.height, bounds.size.height);
    switch (verticalAlignment_) {
        case RichTextVerticalAlignment::Top:
            return CGRectMake(text.origin.x, bounds.origin.y, text.size.width, height);
        case RichTextVerticalAlignment::Bottom:
            return CGRectMake(text.origin.x, CGRectGetMaxY(bounds) - height, text.size.width, height);
        case RichTextVerticalAlignment::Center:
            break;
    }
    return text;
}

CGRect RichTextLabel::drawingRect() {
    const CGRect b = bounds();
    if (verticalAlignment_ == RichTextVerticalAlignment::Center) return b;
    // The base draws centred in the rect it gets: hand it a rect exactly as high as the text.
    const CGRect text = textRectForBounds(b, numberOfLines());
    return CGRectMake(b.origin.x, text.origin.y, b.size.width, text.size.height);
}

void RichTextLabel::drawTextInRect(const CGRect& rect) {
    CGRect target = rect;
    if (verticalAlignment_ != RichTextVerticalAlignment::Center) {
        const CGRect text = textRectForBounds(rect, numberOfLines());
        target = CGRectMake(rect.origin.x, text.origin.y, rect.size.width, text.size.height);
    }
    auto text = attributedText();
    if (!touched_ || !text) {
        UILabel::drawTextInRect(target);
        return;
    }
    // The touched range in the highlight's colours, on a copy of the text.
    auto shown = std::make_shared<NSMutableAttributedString>(*text);
    if (touched_->color())
        shown->addAttribute(NSForegroundColorAttributeName, touched_->color(), touchedRange_);
    if (touched_->backgroundColor())
        shown->addAttribute(NSBackgroundColorAttributeName, touched_->backgroundColor(), touchedRange_);
    TextEngine::Layout layout = drawingLayout(target);
    layout.text = shown.get();
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context || target.size.width <= 0 || target.size.height <= 0) return;
    CGContextSaveGState(context);
    if (!isEnabled()) CGContextSetAlpha(context, 0.5);
    TextEngine::draw(*context, layout, target.origin);
    CGContextRestoreGState(context);
}

std::vector<TextEngine::AttachmentPlacement> RichTextLabel::attachmentPlacements() {
    const CGRect rect = drawingRect();
    if (!attributedText() || rect.size.width <= 0 || rect.size.height <= 0) return {};
    return TextEngine::attachmentPlacements(drawingLayout(rect), rect.origin);
}

std::vector<CGRect> RichTextLabel::rectsForRange(NSRange range) {
    const CGRect rect = drawingRect();
    if (!attributedText() || rect.size.width <= 0 || rect.size.height <= 0) return {};
    return TextEngine::rectsForRange(drawingLayout(rect), range.location, range.length, rect.origin);
}

void RichTextLabel::layoutSubviews() {
    UILabel::layoutSubviews();
    // The views of the current attachments at their rects; views of earlier texts leave.
    std::vector<std::shared_ptr<UIView>> placed;
    for (const auto& placement : attachmentPlacements()) {
        const auto& view = placement.attachment->view();
        if (!view) continue;
        if (view->superviewPointer() != this) addSubview(view);
        view->setFrame(placement.rect);
        view->setHidden(false);
        placed.push_back(view);
    }
    for (const auto& view : attachmentViews_)
        if (std::find(placed.begin(), placed.end(), view) == placed.end() && view->superviewPointer() == this)
            view->removeFromSuperview();
    attachmentViews_ = std::move(placed);
}

const RichTextLabel::Highlighted* RichTextLabel::highlightAtPoint(const CGPoint& point) {
    for (const auto& highlighted : highlights_)
        for (const auto& rect : rectsForRange(highlighted.range))
            if (CGRectContainsPoint(rect, point)) return &highlighted;
    return nullptr;
}

void RichTextLabel::setTouched(const Highlighted* highlighted) {
    auto highlight = highlighted ? highlighted->highlight : nullptr;
    if (highlight == touched_) return;
    touched_ = highlight;
    if (highlighted) touchedRange_ = highlighted->range;
    setNeedsDisplay();
}

void RichTextLabel::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    const Highlighted* highlighted =
        touches.empty() ? nullptr : highlightAtPoint(touches.front()->locationInView(weakSelf().lock()));
    if (!highlighted) {
        UILabel::touchesBegan(touches, event);
        return;
    }
    setTouched(highlighted);
}

void RichTextLabel::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    // A touch on a highlight stays with it until it ends (where it ends decides).
    if (!touched_) UILabel::touchesMoved(touches, event);
}

void RichTextLabel::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    if (!touched_) {
        UILabel::touchesEnded(touches, event);
        return;
    }
    auto highlight = touched_;
    const NSRange range = touchedRange_;
    setTouched(nullptr);
    // The action runs when the finger lifts on the same highlight.
    const Highlighted* under =
        touches.empty() ? nullptr : highlightAtPoint(touches.front()->locationInView(weakSelf().lock()));
    if (under && under->highlight == highlight && highlight->tapAction())
        highlight->tapAction()(*this, range);
}

void RichTextLabel::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    if (!touched_) {
        UILabel::touchesCancelled(touches, event);
        return;
    }
    setTouched(nullptr);
}
