#pragma once
// ZBShellNavigator: what a screen below the shell asks of it — the app-wide first-use guide overlay, the
// main tab bar (to select a tab), a new debug menu. The shell implements it and installs it in the
// application context at launch, so features and the account reach these without naming the shell.
//
// Threading: main thread only.
#include <memory>

class UITabBarController;
class UIViewController;
class ZBGuideView;

class ZBShellNavigator {
public:
    virtual ~ZBShellNavigator() = default;

    // The guide overlay, made on first use.
    virtual const std::shared_ptr<ZBGuideView>& guideView() = 0;
    // The main tab bar (the root of the main window), or none.
    virtual std::shared_ptr<UITabBarController> mainTabBarController() const = 0;
    // A new debug menu.
    virtual std::shared_ptr<UIViewController> makeDebugScreen() const = 0;
};
