#pragma once
// The navigation controller of each tab's screens and of the login flow. Screens draw their own bars,
// so it adds only stack behaviour: a screen pushed onto a non-empty stack hides the tab bar, and on
// systems older than 8.0 a push arriving while the previous push is still being shown is dropped.
//
// Threading: main thread only.
#include <memory>

#include "UINavigationController.h"

class ZBNavigationController : public UINavigationController, public UINavigationControllerDelegate {
public:
    // The platform's set-up with the root, then the system check; the controller is its own delegate.
    static std::shared_ptr<ZBNavigationController> create(const std::shared_ptr<UIViewController>& root);

    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) override;
    void didShowViewController(UINavigationController&, const std::shared_ptr<UIViewController>&,
                               bool) override;

    bool isSystemUnder8() const { return isSystemUnder8_; }
    void setIsSystemUnder8(bool value) { isSystemUnder8_ = value; }
    bool shouldIgnorePushingViewControllers() const { return shouldIgnorePushingViewControllers_; }
    void setShouldIgnorePushingViewControllers(bool value) { shouldIgnorePushingViewControllers_ = value; }

private:
    bool isSystemUnder8_ = false;
    bool shouldIgnorePushingViewControllers_ = false;
};
