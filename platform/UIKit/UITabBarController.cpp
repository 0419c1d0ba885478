/*
 * Switches between child controllers and keeps the selected one's view and the tab bar in place.
 * Taps come from the bar through tapTabAtIndex, which consults the delegate; selection from code
 * goes straight to select. Both end in select, which swaps the views, pairs the appearance calls
 * and tells the bar, and layoutSelected then sizes the result. tabs_ and the bar's items share the
 * same order, so one index serves both.
 */
#include "UITabBarController.h"

#include <algorithm>

#include "UINavigationController.h"

const std::shared_ptr<UITabBar>& UITabBarController::tabBar() {
    if (!tabBar_) {
        // Stored before view() is touched below, so a nested call to tabBar() finds this bar and
        // does not make a second one.
        tabBar_ = std::make_shared<UITabBar>();
        std::weak_ptr<UIViewController> weak = sharedController();
        tabBar_->setOnTap([weak](long index) {
            if (auto tab = std::static_pointer_cast<UITabBarController>(weak.lock()))
                tab->tapTabAtIndex(index);
        });
        view()->addSubview(tabBar_);
        // layoutSelected returns early while there is no bar, so a view laid out before this point
        // gets its frames now.
        layoutSelected();
    }
    return tabBar_;
}

std::vector<std::shared_ptr<UIViewController>> UITabBarController::childrenForAppearance() {
    if (auto selected = selectedViewController()) return {selected};
    return {};
}

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const {
    return selectedIndex_ >= 0 && selectedIndex_ < static_cast<long>(tabs_.size()) ? tabs_[selectedIndex_]
                                                                                   : nullptr;
}

void UITabBarController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                            bool) {
    std::erase(controllers, nullptr);
    auto old = selectedViewController();
    // The old tab's disappearance is completed here, while tabs_ still holds it; select below then
    // has no tab to leave.
    if (old && isOnScreen()) {
        old->beginAppearanceTransition(false, false);
        old->endAppearanceTransition();
    }
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    for (auto& c : tabs_) c->removeFromParentViewController();
    tabs_ = std::move(controllers);
    std::vector<std::shared_ptr<UITabBarItem>> items;
    for (auto& c : tabs_) {
        addChildViewController(c);
        items.push_back(c->tabBarItem());
    }
    tabBar()->setItems(items);
    // Without this reset, select(0) would return at once when tab 0 was selected before, and the
    // new first view would never be inserted.
    selectedIndex_ = -1;
    if (!tabs_.empty()) select(0);
}

void UITabBarController::setSelectedIndex(long index) {
    if (index < 0 || index >= static_cast<long>(tabs_.size())) return;
    select(index);
}

void UITabBarController::setSelectedViewController(const std::shared_ptr<UIViewController>& controller) {
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i] == controller) select(static_cast<long>(i));
    }
}

void UITabBarController::select(long index) {
    if (index == selectedIndex_) return;
    // Looked up before selectedIndex_ changes, because selectedViewController reads that index.
    auto from = selectedViewController();
    selectedIndex_ = index;
    auto to = selectedViewController();
    // Read once, so each begin call below has its matching end call even if a callback changes
    // what is on screen.
    const bool onScreen = isOnScreen();
    if (to) to->view();  // loads first, as the platform does
    if (onScreen && from) from->beginAppearanceTransition(false, false);
    // Beneath the tab bar, and beneath anything laid over the tabs from outside (intro pages): a tab
    // switch never uncovers the tabs.
    if (to) view()->insertSubviewBelow(to->view(), tabBar());
    if (onScreen && to) to->beginAppearanceTransition(true, false);
    if (from && from->isViewLoaded()) from->view()->removeFromSuperview();
    if (onScreen && from) from->endAppearanceTransition();
    if (onScreen && to) to->endAppearanceTransition();
    tabBar()->setSelectedIndex(index);
    layoutSelected();
}

bool UITabBarController::tapTabAtIndex(long index) {
    if (index < 0 || index >= static_cast<long>(tabs_.size())) return false;
    auto target = tabs_[index];
    auto d = delegate();
    if (d && !d->shouldSelectViewController(*this, target)) return false;
    // Tapping the tab that is already selected changes nothing here, yet the delegate is still
    // asked before and told after.
    select(index);
    if (d) d->didSelectViewController(*this, target);
    return true;
}

void UITabBarController::updateTabBarVisibility() {
    layoutSelected();
}

void UITabBarController::viewDidLayoutSubviews() {
    layoutSelected();
}

void UITabBarController::layoutSelected() {
    if (!isViewLoaded() || !tabBar_) return;
    const CGRect b = view()->bounds();
    bool hidden = false;
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(selectedViewController())) {
        const auto& stack = nav->viewControllers();
        // Starts at 1 because the root was not pushed. One controller above it that asks is
        // enough, even when it is not the top one.
        for (std::size_t i = 1; i < stack.size(); ++i)
            hidden = hidden || stack[i]->hidesBottomBarWhenPushed();
    }
    tabBar_->setHidden(hidden);
    tabBar_->setFrame({{0, b.size.height - UITabBar::kHeight}, {b.size.width, UITabBar::kHeight}});
    keepTabBarAboveSelectedView();
    if (auto selected = selectedViewController()) {
        // In a view 667 points high the content gets 667 - 49 = 618 points, or the full 667 while
        // the bar is hidden.
        const CGFloat height = hidden ? b.size.height : b.size.height - UITabBar::kHeight;
        selected->view()->setFrame({{0, 0}, {b.size.width, height}});
    }
}

void UITabBarController::keepTabBarAboveSelectedView() {
    auto selected = selectedViewController();
    if (!selected || !selected->isViewLoaded()) return;
    const auto& content = selected->view();
    const auto& views = view()->subviews();
    const auto bar = std::find(views.begin(), views.end(), tabBar_);
    // Subviews are listed from back to front, so a bar found before the content lies beneath it.
    const auto below = std::find(views.begin(), views.end(), content);
    // Only the order of its own two views: a view laid over the controller's from outside stays on top.
    if (bar != views.end() && below != views.end() && bar < below)
        view()->insertSubviewAbove(tabBar_, content);
}
