#pragma once
// Tabs of controllers: the selected one's view fills the area above the 49-point tab bar (the whole
// view when the tab bar is hidden because the selected navigation stack asks for it). The tab bar lies
// over the selected view and under whatever else is added to the controller's view later (intro pages):
// neither a layout pass nor a tab switch brings the tabs above such a view. A tap on a tab
// asks the delegate (should select), switches with the appearance calls, then tells it (did select).
// Selecting from code tells the delegate nothing.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UITabBar.h"
#include "UIViewController.h"

class UITabBarController;

class UITabBarControllerDelegate {
public:
    virtual ~UITabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(UITabBarController&, const std::shared_ptr<UIViewController>&) {
        return true;
    }
    virtual void didSelectViewController(UITabBarController&, const std::shared_ptr<UIViewController>&) {}
};

class UITabBarController : public UIViewController {
public:
    UITabBarController() = default;

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                            bool animated = false);
    long selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(long index);
    std::shared_ptr<UIViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<UIViewController>& controller);
    const std::shared_ptr<UITabBar>& tabBar();

    std::shared_ptr<UITabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UITabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // A finger taps tab `index`: the delegate may refuse. True when the tab is selected afterwards.
    bool tapTabAtIndex(long index);
    // Hides the tab bar while the selected navigation stack holds a controller that asks for it.
    void updateTabBarVisibility();

    void viewDidLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<UIViewController>> childrenForAppearance() override;

private:
    void select(long index);
    void layoutSelected();
    // Puts the tab bar just above the selected view when it lies below it.
    void keepTabBarAboveSelectedView();

    std::vector<std::shared_ptr<UIViewController>> tabs_;
    long selectedIndex_ = -1;
    std::shared_ptr<UITabBar> tabBar_;
    std::weak_ptr<UITabBarControllerDelegate> delegate_;
};

using UITabBarControllerPtr = std::shared_ptr<UITabBarController>;
