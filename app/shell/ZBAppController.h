#pragma once
// ZBAppController: the start-up coordinator, one per process (defaultController). The application
// delegate calls its steps in a fixed order at launch: environment, the tab bar with the splash
// advertisement, the login window's observers, the automatic sign-in with the most recent account (or the
// login window) and the review reminder's schedule brought into step with its settings, the intro pages,
// logging. It owns the login window (a second window one level above the
// main one, shown on ZBShowLoginPageNotification and faded out on ZBHideLoginPageNotification) and the
// app-wide guide overlay. It is what screens below the shell ask of it (ZBShellNavigator), installed in the
// application context at launch.
//
// A recent account whose stored login name or password digest is missing is not signed in over the
// network: the login window is shown instead.
//
// Threading: main thread only, except the start of the automatic sign-in's login chain, which runs on a
// basic queue of the default pool (its callbacks come back on the main queue).
#include <memory>

#include "IntroView.h"
#include "UIWindow.h"
#include "ZBAdvertisementService.h"
#include "ZBGuideView.h"
#include "ZBShellNavigator.h"
#include "ZBTabBarController.h"

class ZBAppController : public IntroViewDelegate,
                        public ZBShellNavigator,
                        public std::enable_shared_from_this<ZBAppController> {
public:
    static ZBAppController& defaultController();
    // Makes the default controller the application context's shell navigator.
    static void installAsShellNavigator();

    void setupEnvironment();
    void setupPlugins();
    // Starts the splash advertisement and makes a new tab bar the window's root; answers that tab bar.
    std::shared_ptr<ZBTabBarController> setupTabBarController(const std::shared_ptr<UIWindow>& window);
    void setupLoginModuleWithWindow(const std::shared_ptr<UIWindow>& window);
    void setupLocalAccountWithTabBarController(const std::shared_ptr<ZBTabBarController>& tabBarController);
    // Whether the session centre's recent account (loginWithRecentUsedAccount) has the login name and the
    // password digest the automatic sign-in needs.
    static bool canSignInAutomatically(const Value& recent);

    void showLogin();
    void hideLogin();
    void showTutorialPages();
    void introDidFinish(IntroView& introView) override;

    const std::shared_ptr<UIWindow>& window() const { return window_; }
    const std::shared_ptr<UIWindow>& loginWindow() const { return loginWindow_; }
    const std::shared_ptr<ZBAdvertisementService>& advertisement() const { return advertisement_; }
    const std::shared_ptr<IntroView>& introView() const { return introView_; }
    const std::shared_ptr<ZBGuideView>& guideView() override;
    // The main tab bar (the root of `window`), or none.
    std::shared_ptr<ZBTabBarController> tabBarController() const;
    std::shared_ptr<UITabBarController> mainTabBarController() const override;
    std::shared_ptr<UIViewController> makeDebugScreen() const override;

    // Tests: forgets windows, observers and the advertisement, as at process start.
    void resetForTesting();

private:
    ZBAppController() = default;
    friend struct ZBAppControllerAccess;

    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIWindow> loginWindow_;
    std::shared_ptr<UIViewController> viewControllerBeforeLogin_;
    std::shared_ptr<ZBAdvertisementService> advertisement_;
    std::shared_ptr<ZBGuideView> guideView_;
    std::shared_ptr<IntroView> introView_;
    bool observing_ = false;
};
