#pragma once
// Edge-inset recipes for a button's image and title: a gap between them, the title left of the image,
// or the image stacked above the title.
//
// Threading: main thread only.
#include "UIButton.h"

void addTitleMarginToImageWithPadding(UIButton& button, CGFloat padding);
void reverseTitleAndImage(UIButton& button);
void verticalImageAndTitleWithPadding(UIButton& button, CGFloat padding);
