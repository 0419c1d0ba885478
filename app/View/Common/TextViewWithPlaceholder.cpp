/*
 * Lays a label over an empty text view as its placeholder. `drawRect` makes the label once, and
 * the other methods find it by its tag; before the first drawing they find none and change nothing
 * on screen. `textChanged` then follows the edits.
 */
#include "TextViewWithPlaceholder.h"

#include "NSNotificationCenter.h"
#include "UILabel.h"

TextViewWithPlaceholder::TextViewWithPlaceholder(const CGRect& frame) : UITextView(frame) {
    // Any text view's edit makes this one look at its own placeholder again (no sender filter).
    NSNotificationCenter::defaultCenter().addObserver(this, UITextViewTextDidChangeNotification,
                                                      [this](const NSNotification&) { textChanged(); });
    // Redraws when the bounds change instead of stretching the old content, so `drawRect` runs
    // again.
    setContentMode(UIViewContentMode::Redraw);
}

TextViewWithPlaceholder::~TextViewWithPlaceholder() {
    // The observer block holds a bare `this`, so it must not outlive the view.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<UIView> TextViewWithPlaceholder::placeholderLabel() {
    return viewWithTag(kPlaceholderTag);
}

void TextViewWithPlaceholder::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    if (!text().empty()) return;
    // Without a label yet, the stored text is enough: `drawRect` gives it to the label.
    if (auto label = std::dynamic_pointer_cast<UILabel>(placeholderLabel())) {
        label->setText(placeholder_);
        label->setHidden(false);
    }
}

void TextViewWithPlaceholder::textChanged() {
    if (placeholder_.empty()) return;
    if (auto label = placeholderLabel()) label->setHidden(!text().empty());
}

void TextViewWithPlaceholder::drawRect(const CGRect& rect) {
    UITextView::drawRect(rect);
    if (!hasPlaceholderLabel_) {
        auto label = UILabel::create(CGRectMake(6, 6, bounds().size.width - 16, 20));
        label->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
        label->setNumberOfLines(0);
        label->setFont(font());
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextColor(placeholderColor_);
        label->setText(placeholder_);
        // Starts hidden; the check after this block shows it only for empty text and a non-empty
        // placeholder.
        label->setHidden(true);
        label->setTag(kPlaceholderTag);
        addSubview(label);
        hasPlaceholderLabel_ = true;
    }
    if (text().empty() && !placeholder_.empty()) placeholderLabel()->setHidden(false);
}

void TextViewWithPlaceholder::setContentInset(const UIEdgeInsets& insets) {
    UIScrollView::setContentInset(UIEdgeInsetsMake(insets.top, insets.left, 2, insets.right));
}
