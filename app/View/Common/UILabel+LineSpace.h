#pragma once
// Line spacing measured from the font's ascender: the platform adds line spacing after each line's full
// height, of which the part below the ascender already separates lines, so that part is subtracted and
// the visible gap is the number asked for. A negative result counts as none.
//
// Threading: main thread only.
#include <memory>

#include "UIFont.h"
#include "UILabel.h"

// The label's text with its current font and colour and the spacing, over the whole text. A label
// without text is left as it is.
void addLineSpace(UILabel& label, CGFloat spacing);
// Adds the spacing (computed with `font`) to the label's attributed text, keeping every other attribute.
void addAttributedStringLineSpace(UILabel& label, CGFloat spacing, const std::shared_ptr<UIFont>& font);
