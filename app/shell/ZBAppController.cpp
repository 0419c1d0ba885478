/*
 * Runs the launch steps on one shared controller and drives the login window through
 * notifications. setupTabBarController and setupLoginModuleWithWindow store the main window, which
 * showLogin, tabBarController and showTutorialPages read later. setupLoginModuleWithWindow has to
 * run before setupLocalAccountWithTabBarController, because the latter asks for the login window
 * by posting a notification that nobody here would hear without the observers. showLogin remembers
 * the root controller it covers, and hideLogin uses it to put the tab bar back on its first tab.
 */
#include "ZBAppController.h"

#include "AppConfig.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "Log.h"
#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIDevice.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "ZBApplicationContext.h"
#include "ZBClockCenter.h"
#include "ZBDebugViewController.h"
#include "ZBEnvManager.h"
#include "ZBLogFormatter.h"
#include "ZBLogInAndOutService.h"
#include "ZBLoginViewController.h"
#include "ZBNavigationController.h"
#include "ZBNetworkUtil.h"
#include "ZBPalette.h"
#include "ZBPracticeListViewController.h"
#include "ZBServiceConfigUtil.h"
#include "ZBShellNotifications.h"
#include "ZVEnv.h"

namespace {
// The shared_ptr itself is on the heap and not deleted, so no static destructor takes the
// controller away at exit while callbacks may still be queued.
std::shared_ptr<ZBAppController>& controllerHolder() {
    static auto* holder = new std::shared_ptr<ZBAppController>();  // lives for the run
    return *holder;
}
}  // namespace

// The constructor is private, so std::make_shared cannot reach it; this struct is the friend the
// header names. The result has to be owned by a shared_ptr, or weak_from_this and shared_from_this
// would not work in the methods below.
struct ZBAppControllerAccess {
    static std::shared_ptr<ZBAppController> make() {
        return std::shared_ptr<ZBAppController>(new ZBAppController());
    }
};

ZBAppController& ZBAppController::defaultController() {
    static std::once_flag once;
    std::call_once(once, [] { controllerHolder() = ZBAppControllerAccess::make(); });
    return *controllerHolder();
}

void ZBAppController::resetForTesting() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // Cleared together with the observers: if it stayed true, the next setupLoginModuleWithWindow
    // would return before registering them again.
    observing_ = false;
    if (loginWindow_) loginWindow_->setHidden(true);
    loginWindow_.reset();
    window_.reset();
    viewControllerBeforeLogin_.reset();
    advertisement_.reset();
    guideView_.reset();
    introView_.reset();
}

void ZBAppController::setupEnvironment() {
    ZVEnv::checkDevelopmentEnv();
    AuthorizationCenter::defaultCenter().loadAnonymousConfig();
    ZBEnvManager::sharedInstance().setEnvironmentParams();
    // The development builds' HTTP traffic monitor is the network layer's request log at debug level.
    if (ZVEnv::isDevelopmentEnv()) Log::setLevel(LogLevel::Debug);
    ZBNetworkUtil::configNetWorkAdapater();
}

void ZBAppController::setupPlugins() {
    ZBLogFormatter::install();
    if (ZVEnv::isDevelopmentEnv()) Log::setLevel(LogLevel::Debug);
}

std::shared_ptr<ZBTabBarController> ZBAppController::setupTabBarController(
    const std::shared_ptr<UIWindow>& window) {
    advertisement_ = ZBAdvertisementService::create();
    // The service keeps this action and the controller keeps the service, so capturing a strong
    // pointer would tie the two into a cycle.
    std::weak_ptr<ZBAppController> weakSelf = weak_from_this();
    advertisement_->showAdvertisemnetImageWithTapAction([weakSelf](
                                                            const std::shared_ptr<UIViewController>& screen) {
        auto self = weakSelf.lock();
        if (!self) return;
        // A null screen means there is nothing to open, and what remains is the release of the
        // service. Otherwise the screen is pushed on the first tab, whichever tab is selected, and
        // is dropped if that tab's controller is not a navigation controller.
        if (screen) {
            if (auto tabBar = self->tabBarController()) {
                auto first = tabBar->viewControllers().empty() ? nullptr : tabBar->viewControllers().front();
                if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(first))
                    navigation->pushViewController(screen, true);
            }
        }
        // Released after the action has run (the action is the service's own member).
        DispatchQueue::main()->async([weakSelf] {
            if (auto self = weakSelf.lock()) self->advertisement_.reset();
        });
    });
    auto tabBar = ZBTabBarController::create();
    window->setRootViewController(tabBar);
    // Fills an empty window_ but keeps one handed over earlier, whereas setupLoginModuleWithWindow
    // replaces it on every call.
    if (!window_) window_ = window;
    return tabBar;
}

// Null without a window, without a root controller, or when the root is of another type, so
// callers test the result before using it.
std::shared_ptr<ZBTabBarController> ZBAppController::tabBarController() const {
    return window_ ? std::dynamic_pointer_cast<ZBTabBarController>(window_->rootViewController()) : nullptr;
}

std::shared_ptr<UITabBarController> ZBAppController::mainTabBarController() const {
    return tabBarController();
}

std::shared_ptr<UIViewController> ZBAppController::makeDebugScreen() const {
    return std::make_shared<ZBDebugViewController>();
}

void ZBAppController::installAsShellNavigator() {
    ZBApplicationContext::sharedInstance().setShellNavigator(defaultController().shared_from_this());
}

// The window is replaced on each call but the observers are added once; a second pair would make
// one notification run showLogin twice. The handlers hold a plain `this`, which relies on the
// controller living for the whole run.
void ZBAppController::setupLoginModuleWithWindow(const std::shared_ptr<UIWindow>& window) {
    window_ = window;
    if (observing_) return;
    observing_ = true;
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, ZBShowLoginPageNotification, [this](const NSNotification&) { showLogin(); });
    center.addObserver(this, ZBHideLoginPageNotification, [this](const NSNotification&) { hideLogin(); });
}

// isString() is tested before string(), so the text is read only from a string value. A name "amy"
// with an empty digest answers false, as does a digest stored as a number.
bool ZBAppController::canSignInAutomatically(const Value& recent) {
    // Without both the name and the password digest there is nothing to sign in with.
    const Value& name = recent["accountLoginName"];
    const Value& password = recent["accountPassword"];
    return !recent.empty() && name.isString() && !name.string().empty() && password.isString() &&
           !password.string().empty();
}

// With a usable recent account, the local sign-in and its cookie are done on the calling thread
// first, and the server login is queued after that, so launch does not wait for the network. The
// callbacks that take an error are empty: a failed chain shows no login window and posts no
// ZBAutoLoginFinishedNotification from here.
void ZBAppController::setupLocalAccountWithTabBarController(
    const std::shared_ptr<ZBTabBarController>& tabBarController) {
    auto& center = AuthorizationCenter::defaultCenter();
    Value recent = center.loginWithRecentUsedAccount();
    const Value& name = recent["accountLoginName"];
    const Value& password = recent["accountPassword"];
    if (canSignInAutomatically(recent)) {
        center.loginWithAccountId(recent["accountId"].stringValue());
        ZBNetworkUtil::setCookieForLocallyLogin();
        std::weak_ptr<ZBTabBarController> weakTabBar = tabBarController;
        // `name` and `password` refer into the local `recent`, which is gone by the time the queue
        // runs the block, so the block gets copies.
        std::string loginName = name.string();
        ZBPasswordDigest digest{password.string()};
        ZBApplicationContext::sharedInstance().defaultQueuePool()->basicQueue()->async(
            [loginName, digest, weakTabBar] {
                ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
                    loginName, digest,
                    [weakTabBar] {
                        // The tab bar is held weakly, so a slow login does not keep it alive; the
                        // steps after this one run even when it is gone.
                        if (auto tabBar = weakTabBar.lock()) tabBar->changeNewVersionWarnning();
                        ZBServiceConfigUtil::configurationAfterStartApp();
                        NSNotificationCenter::defaultCenter().post(ZBAutoLoginFinishedNotification);
                        ZBAdvertisementService::saveImageToFile();
                        ZBApplicationContext::sharedInstance().setIsAutoLogInSuccess(true);
                    },
                    [](const ZBNetWorkError&) {}, [] {}, [](const ZBNetWorkError&) {});
            });
    } else {
        // An empty `recent` simply means no account was used yet, so the warning is kept for an
        // account whose login data is incomplete.
        if (!recent.empty())
            QLOG_WARN("Start-up: the recent account has no stored login; showing the login window");
        tabBarController->setSelectedIndex(0);
        NSNotificationCenter::defaultCenter().post(ZBShowLoginPageNotification);
    }
    // A run killed between a change of the review reminder's settings and its schedule left the two apart:
    // the settings, which the settings screen shows, win.
    ZBClockCenter::defaultCenter().restoreLocalNotification();
    showTutorialPages();
}

// An earlier login window is hidden before it is replaced, so repeated notifications do not stack
// windows. viewControllerBeforeLogin_ is the root of the main window, not of the login window, so
// it is right on a repeated call too.
void ZBAppController::showLogin() {
    auto login = std::make_shared<ZBLoginViewController>();
    auto navigation = ZBNavigationController::create(login);
    viewControllerBeforeLogin_ = window_ ? window_->rootViewController() : nullptr;
    if (loginWindow_) loginWindow_->setHidden(true);
    loginWindow_ = UIWindow::create(UIScreen::mainScreen().bounds());
    loginWindow_->setWindowLevel(UIWindowLevelNormal + 1);
    loginWindow_->setRootViewController(navigation);
    loginWindow_->makeKeyAndVisible();
}

// The tab bar is reset and refreshed before the fade starts, so it is already in its new state
// when it shows through. Without a login window the method stops after that.
void ZBAppController::hideLogin() {
    if (auto tabBar = std::dynamic_pointer_cast<ZBTabBarController>(viewControllerBeforeLogin_)) {
        tabBar->setSelectedIndex(0);
        tabBar->changeNewVersionWarnning();
        tabBar->changeBadge();
    }
    // This local copy, captured by both animation blocks, ties them to one window. If window A is
    // fading and showLogin puts up B, the completion still hides A, finds B in loginWindow_ and
    // leaves it.
    auto window = loginWindow_;
    if (!window) return;
    std::weak_ptr<ZBAppController> weakSelf = weak_from_this();
    UIView::animateWithDuration(
        0.3, [window] { window->setAlpha(0); },
        [weakSelf, window](bool) {
            window->setHidden(true);
            window->setRootViewController(nullptr);
            auto self = weakSelf.lock();
            if (!self) return;
            // A login window shown again meanwhile stays.
            if (self->loginWindow_ == window) self->loginWindow_.reset();
            if (auto tabBar = self->tabBarController()) {
                tabBar->changeBadge();
                tabBar->changeNewVersionWarnning();
            }
        });
}

// Does nothing when the stored "appVersion" equals the running version; a missing or different
// value shows the pages. The method does not write "appVersion" itself.
void ZBAppController::showTutorialPages() {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    auto stored = defaults.optionalStringForKey("appVersion");
    if (stored && *stored == AppConfig::version()) return;

    CGSize screen = UIScreen::mainScreen().bounds().size;
    CGFloat pixelsWide = screen.width * UIScreen::mainScreen().scale();
    CGFloat pixelsHigh = screen.height * UIScreen::mainScreen().scale();
    std::string kind = "big";
    // rfind with position 0 is a prefix test. It comes before the height test, so an iPad gets its
    // own images at any height; elsewhere a 480 point screen takes "small" and a 568 point one
    // "big", giving names such as "Guide_iOS_small_one".
    if (UIDevice::currentDevice().model().rfind("iPad", 0) == 0)
        kind = "iPad";
    else if (screen.height < 568)
        kind = "small";
    std::vector<std::shared_ptr<IntroPage>> pages;
    for (const char* number : {"one", "two", "three"}) {
        auto page = IntroPage::page();
        page->setBgImage(UIImage::imageNamed(std::string("Guide_iOS_") + kind + "_" + number));
        pages.push_back(page);
    }
    CGRect bounds = window_ ? window_->bounds() : UIScreen::mainScreen().bounds();
    introView_ = IntroView::create(bounds, pages);
    auto skipImage = UIImage::imageNamed("Guide_iOS_btn");
    // The 120 by 40 fallback gives the button a size when the image is missing, since the centring
    // below depends on its width.
    auto skip = UIButton::create(CGRectMake(0, 0, skipImage ? skipImage->size().width : 120,
                                            skipImage ? skipImage->size().height : 40));
    skip->setImage(skipImage, UIControlStateNormal);
    introView_->setSkipButton(skip);
    introView_->setShowSkipButtonOnlyOnLastPage(true);
    introView_->pageControl()->setPageIndicatorTintColor(ZBPalette::paleYellow());
    introView_->pageControl()->setCurrentPageIndicatorTintColor(ZBPalette::amber());
    introView_->setDelegate(std::static_pointer_cast<IntroViewDelegate>(shared_from_this()));
    // Both offsets move together, the dots' value staying 29 above the button's: 20 and 49, 50 and
    // 79, 80 and 109. The first tests use points, the last one pixels: 375 by 667 points at scale
    // 2 is 750 by 1334, which takes 50 and 79.
    CGFloat skipY = 80, dotsY = 109;
    if (screen.height < 568) {
        skipY = 20;
        dotsY = 49;
    } else if (screen.height == 568) {
        skipY = 50;
        dotsY = 79;
    } else if ((pixelsWide == 750 && pixelsHigh == 1334) || (pixelsWide == 640 && pixelsHigh == 1136)) {
        skipY = 50;
        dotsY = 79;
    }
    introView_->setSkipButtonY(skipY);
    introView_->setPageControlY(dotsY);
    // Equal margins centre the button: on a 375 point screen a 120 point button gets 127.5 on each
    // side.
    introView_->setSkipButtonSideMargin((screen.width - skip->frame().size.width) / 2);

    // The pages go into the root view of the key window, or into the window itself when it has no
    // root controller. After showLogin the key window can be the login window. With no window at
    // all nothing is shown, yet the default below is still written.
    auto key = UIWindow::keyWindow();
    if (!key) key = window_;
    std::shared_ptr<UIView> host;
    if (key)
        host = key->rootViewController() ? key->rootViewController()->view()
                                         : std::static_pointer_cast<UIView>(key);
    if (host) introView_->showInView(host, 0.3);
    defaults.setString("no", "kIsFirstShowVLTWelcomPage");
    defaults.synchronize();
}

// Reached through the delegate set in showTutorialPages, so a launch that skips the pages does not
// set the flag here.
void ZBAppController::introDidFinish(IntroView&) {
    ZBApplicationContext::sharedInstance().setIsTutorialFinished(true);
}

// Built on first request and then reused, so the frame is the screen's size at that moment. The
// escape action is a plain function, so the guide holds no reference back to this controller.
const std::shared_ptr<ZBGuideView>& ZBAppController::guideView() {
    if (!guideView_) {
        guideView_ = ZBGuideView::create();
        guideView_->setFrame(UIScreen::mainScreen().bounds());
        // Every step of the first-use guide ends with the one key: Escape on any of them ends the guide for
        // the account, as the last step's tap does.
        guideView_->setEscapeAction(&ZBPracticeListViewController::storeGuideDone);
    }
    return guideView_;
}
