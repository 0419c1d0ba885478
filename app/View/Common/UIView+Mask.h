#pragma once
// A translucent colour layer laid over a view's bounds as they are at the call (it does not follow later
// size changes; each call adds one more). The question views dim their pictures with it.
//
// Threading: main thread only.
#include <memory>

#include "UIView.h"

// Black at 0.07.
void addMask(UIView& view);
void addMaskWithAlpha(UIView& view, CGFloat alpha);
void addMaskWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat alpha);
