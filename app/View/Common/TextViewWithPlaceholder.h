#pragma once
// The multi-line text view of the note composer: a grey placeholder shows while it is empty. The
// placeholder label is made at the first drawing (with the view's font and placeholder colour at that
// moment) and is then shown or hidden by edits (the text-did-change notification of any text view),
// by setPlaceholder and by drawing; text set from code does not hide a shown placeholder. The bottom
// content inset is always 2.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UITextView.h"
#include "ZBPalette.h"

class TextViewWithPlaceholder : public UITextView {
public:
    explicit TextViewWithPlaceholder(const CGRect& frame = CGRectZero);
    ~TextViewWithPlaceholder() override;
    static std::shared_ptr<TextViewWithPlaceholder> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<TextViewWithPlaceholder>(frame);
    }

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const std::shared_ptr<UIColor>& placeholderColor() const { return placeholderColor_; }
    // Does not recolour a label that already exists.
    void setPlaceholderColor(std::shared_ptr<UIColor> color) { placeholderColor_ = std::move(color); }
    const std::shared_ptr<UIColor>& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::shared_ptr<UIColor> color) { separatorColor_ = std::move(color); }

    void textChanged();
    void drawRect(const CGRect& rect) override;
    void setContentInset(const UIEdgeInsets& insets) override;

    static constexpr long kPlaceholderTag = 999;

private:
    std::shared_ptr<UIView> placeholderLabel();
    std::string placeholder_;
    std::shared_ptr<UIColor> placeholderColor_ = ZBPalette::neutralGrey();
    std::shared_ptr<UIColor> separatorColor_;
    bool hasPlaceholderLabel_ = false;
};
