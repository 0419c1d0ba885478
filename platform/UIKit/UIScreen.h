#pragma once
// The one screen: 375 x 667 points at scale 2 (750 x 1334 pixels).
//
// Threading: immutable, safe anywhere.
#include "CGGeometry.h"

class UIScreen {
public:
    static UIScreen& mainScreen();
    CGRect bounds() const { return {{0, 0}, {375, 667}}; }
    CGFloat scale() const { return 2; }
    CGFloat nativeScale() const { return 2; }
    // The size in pixels.
    CGSize nativeBounds() const { return {750, 1334}; }
};
