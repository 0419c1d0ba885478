/*
 * Sets up a navigation stack that is its own delegate, so that it hears when a screen has been
 * shown: on old systems a push above the root raises a flag that blocks further pushes, and the
 * next shown screen lowers it.
 */
#include "ZBNavigationController.h"

#include <cstdlib>

#include "UIDevice.h"

std::shared_ptr<ZBNavigationController> ZBNavigationController::create(
    const std::shared_ptr<UIViewController>& root) {
    auto navigation = std::make_shared<ZBNavigationController>();
    navigation->initWithRootViewController(root);
    // Reads the leading number only: "7.1.2" gives 7.1 and counts as old, "10.3" gives 10.3 and
    // does not.
    navigation->isSystemUnder8_ =
        std::strtof(UIDevice::currentDevice().systemVersion().c_str(), nullptr) < 8.0f;
    navigation->setDelegate(std::static_pointer_cast<UINavigationControllerDelegate>(navigation));
    return navigation;
}

void ZBNavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller,
                                                bool animated) {
    if (!controller) return;
    if (isSystemUnder8_ && shouldIgnorePushingViewControllers_) return;
    // Tested before the push, while the stack is still empty for a root, which therefore keeps the
    // tab bar.
    if (!viewControllers().empty()) controller->setHidesBottomBarWhenPushed(true);
    UINavigationController::pushViewController(controller, animated);
    if (isSystemUnder8_ && viewControllers().size() >= 2) shouldIgnorePushingViewControllers_ = true;
}

void ZBNavigationController::didShowViewController(UINavigationController&,
                                                   const std::shared_ptr<UIViewController>&, bool) {
    if (isSystemUnder8_) shouldIgnorePushingViewControllers_ = false;
}
