/*
 * Sets line spacing by giving a label's attributed text a new paragraph style, built from the
 * plain text or from a copy of the attributed one.
 */
#include <algorithm>

#include "NSMutableAttributedString.h"
#include "NSParagraphStyle.h"
#include "UILabel+LineSpace.h"

namespace {
std::shared_ptr<NSMutableParagraphStyle> spacingStyle(CGFloat spacing, const std::shared_ptr<UIFont>& font) {
    auto style = std::make_shared<NSMutableParagraphStyle>();
    CGFloat extra = font ? font->lineHeight() - font->ascender() : 0;
    // Line height 24, ascender 19: asking for 8 sets 3, asking for 4 sets 0. Without a font
    // nothing is subtracted.
    style->setLineSpacing(std::max<CGFloat>(0, spacing - extra));
    return style;
}
}  // namespace

void addLineSpace(UILabel& label, CGFloat spacing) {
    std::string text = label.text();
    if (text.empty()) return;
    NSAttributes attributes{{NSFontAttributeName, label.font()},
                            {NSForegroundColorAttributeName, label.textColor()},
                            {NSParagraphStyleAttributeName, spacingStyle(spacing, label.font())}};
    // Rebuilt from plain text, so other attributes are dropped.
    label.setAttributedText(std::make_shared<NSAttributedString>(text, attributes));
}

void addAttributedStringLineSpace(UILabel& label, CGFloat spacing, const std::shared_ptr<UIFont>& font) {
    auto current = label.attributedText();
    if (!current || current->length() == 0) return;
    auto copy = std::make_shared<NSMutableAttributedString>(*current);
    // Replaces an existing paragraph style whole, its alignment included.
    copy->addAttribute(NSParagraphStyleAttributeName, spacingStyle(spacing, font),
                       NSMakeRange(0, copy->length()));
    label.setAttributedText(copy);
}
