#pragma once
// A coloured overlay laid under a navigation bar's content, and its removal: the photo browser gives
// the bar a translucent black look this way, and the picker's other screens take it off again when
// they come back into view. The overlay is kept with the bar (one per bar) until it is removed.
//
// Threading: main thread only.
#include <memory>

#include "UINavigationBar.h"

// The overlay, or nullptr when the bar has none.
std::shared_ptr<UIView> overView(const UINavigationBar& bar);
void setOverView(UINavigationBar& bar, std::shared_ptr<UIView> view);
// Makes the bar's own background transparent and lays an overlay of the colour under its content,
// over the status bar strip too; a second call only changes the colour.
void qp_setBackGroudColor(UINavigationBar& bar, std::shared_ptr<UIColor> color);
// Removes the overlay (if any) and lets the bar draw its bar tint colour again.
void qp_releast(UINavigationBar& bar);
