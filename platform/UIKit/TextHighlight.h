#pragma once
// A tappable range of attributed text (the value of `TextHighlightAttributeName`): while a finger rests
// on the range it shows in `color` (and on `backgroundColor`, when set); a touch that ends on it runs
// `tapAction` with the label and the highlighted range. `RichTextLabel` does the touching.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "NSAttributedString.h"

class UIColor;
class UIView;

class TextHighlight {
public:
    using TapAction = std::function<void(UIView& label, NSRange range)>;

    const std::shared_ptr<UIColor>& color() const { return color_; }
    void setColor(std::shared_ptr<UIColor> color) { color_ = std::move(color); }
    const std::shared_ptr<UIColor>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::shared_ptr<UIColor> color) { backgroundColor_ = std::move(color); }
    const TapAction& tapAction() const { return tapAction_; }
    void setTapAction(TapAction action) { tapAction_ = std::move(action); }

private:
    std::shared_ptr<UIColor> color_;
    std::shared_ptr<UIColor> backgroundColor_;
    TapAction tapAction_;
};
