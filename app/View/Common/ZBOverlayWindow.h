#pragma once
// The window of an overlay that keeps itself alive through it (an alert, a bottom menu): the overlay
// holds its window and the window holds the overlay while it is shown. Once the window is hidden, by
// the overlay closing or by anyone else, nothing is shown any more, so it lets go of its views and the
// pair can be freed.
//
// Threading: main thread only.
#include <memory>

#include "UIWindow.h"

class ZBOverlayWindow : public UIWindow {
public:
    using UIWindow::UIWindow;
    static std::shared_ptr<ZBOverlayWindow> create(const CGRect& frame) {
        return std::make_shared<ZBOverlayWindow>(frame);
    }

    void setHidden(bool hidden) override {
        // Letting go of the overlay may free it, and with it the overlay's hold on this window.
        auto keep = weak_from_this().lock();
        UIWindow::setHidden(hidden);
        if (!hidden) return;
        auto views = subviews();  // a copy: each removal edits the list
        for (const auto& view : views) view->removeFromSuperview();
    }
};
