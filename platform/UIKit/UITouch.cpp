/*
 * Converts a touch's stored window coordinates into a view's own, and hands them back unconverted
 * when the view is null or the window is gone.
 */
#include "UITouch.h"

#include "UIWindow.h"

CGPoint UITouch::locationInView(const std::shared_ptr<UIView>& view) const {
    auto window = window_.lock();
    if (!view || !window) return location_;
    return view->convertPointFromView(location_, window);
}

CGPoint UITouch::previousLocationInView(const std::shared_ptr<UIView>& view) const {
    auto window = window_.lock();
    if (!view || !window) return previousLocation_;
    return view->convertPointFromView(previousLocation_, window);
}
