#pragma once
// The current graphics context of the calling thread, and bitmap image contexts:
//     UIGraphicsBeginImageContextWithOptions(size, false, 0);   // 0: the screen's scale
//     ... draw ...
//     auto image = UIGraphicsGetImageFromCurrentImageContext();
//     UIGraphicsEndImageContext();
// When taking the image is the context's last step, UIGraphicsGetImageAndEndImageContext() does both and
// hands the context's pixels to the image instead of copying them (half the memory for a large bitmap).
// Ending a context that was not begun is logged and ignored.
//
// Threading: the context stack is per thread.
#include <memory>

#include "CGContext.h"

class UIImage;

CGContextRef UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(CGContextRef context);
void UIGraphicsPopContext();

void UIGraphicsBeginImageContext(CGSize size);
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();
// The current image context's image, then the context ends; nullptr (logged) without an image context.
std::shared_ptr<UIImage> UIGraphicsGetImageAndEndImageContext();

void UIRectFill(const CGRect& rect);
