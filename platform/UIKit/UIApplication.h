#pragma once
// The application object: its delegate and life cycle (launch, active, background, terminate), URL
// opening, the icon badge, the status bar, registration for notifications (a stand-in hands out the
// device token), local notifications and background fetch.
//
// Local notifications are kept in the app container (they belong to the system and outlive the
// process) and delivered on the run-loop clock: while the app runs, to the delegate's
// didReceiveLocalNotification; always, to the delivered list that tests and a later launch read.
// A repeating notification scheduled with a first date already past fires first at its first repetition
// at or after now; a one-off one with a past date fires at once.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "NSError.h"
#include "UILocalNotification.h"
#include "Value.h"

class LayoutEngine;
class OverlayFocus;
class UIApplication;
class UIWindow;

enum class UIApplicationState { Active, Inactive, Background };
enum class UIStatusBarStyle { Default, LightContent };
enum class UIBackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };

// Notification types, valued as the platform's bits.
using UIUserNotificationType = unsigned;
inline constexpr UIUserNotificationType UIUserNotificationTypeNone = 0;
inline constexpr UIUserNotificationType UIUserNotificationTypeBadge = 1;
inline constexpr UIUserNotificationType UIUserNotificationTypeSound = 2;
inline constexpr UIUserNotificationType UIUserNotificationTypeAlert = 4;

// What the app was launched for (the platform's launch-options dictionary, keyed by
// UIApplicationLaunchOptionsLocalNotificationKey, …RemoteNotificationKey and …URLKey).
struct UIApplicationLaunchOptions {
    std::shared_ptr<UILocalNotification> localNotification;
    std::optional<Value> remoteNotification;
    std::optional<std::string> url;
};

// Names of the notifications posted with the delegate calls.
inline const std::string UIApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline const std::string UIApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline const std::string UIApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline const std::string UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline const std::string UIApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline const std::string UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline const std::string UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

// The delegate: every call optional.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    // The main window, set by the application before didFinishLaunching.
    const std::shared_ptr<UIWindow>& window() const { return window_; }
    void setWindow(std::shared_ptr<UIWindow> window) { window_ = std::move(window); }

    virtual bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) {
        return true;
    }
    virtual void applicationWillResignActive(UIApplication&) {}
    virtual void applicationDidEnterBackground(UIApplication&) {}
    virtual void applicationWillEnterForeground(UIApplication&) {}
    virtual void applicationDidBecomeActive(UIApplication&) {}
    virtual void applicationWillTerminate(UIApplication&) {}
    // The newer form; by default it answers with handleOpenURL.
    virtual bool openURL(UIApplication& app, const std::string& url, const std::string& sourceApplication,
                         const Value& annotation);
    virtual bool handleOpenURL(UIApplication&, const std::string&) { return false; }
    virtual void didRegisterUserNotificationSettings(UIApplication&, UIUserNotificationType) {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const Bytes&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const NSError&) {}
    // The newer form; by default it calls the older one and reports no data.
    virtual void didReceiveRemoteNotification(UIApplication& app, const Value& userInfo,
                                              std::function<void(UIBackgroundFetchResult)> completion);
    virtual void didReceiveRemoteNotification(UIApplication&, const Value&) {}
    virtual void didReceiveLocalNotification(UIApplication&, const std::shared_ptr<UILocalNotification>&) {}
    virtual void performFetchWithCompletionHandler(UIApplication&,
                                                   std::function<void(UIBackgroundFetchResult)> completion) {
        completion(UIBackgroundFetchResult::NoData);
    }

private:
    std::shared_ptr<UIWindow> window_;
};

class UIApplication {
public:
    static UIApplication& sharedApplication();
    ~UIApplication();
    UIApplication(const UIApplication&) = delete;
    UIApplication& operator=(const UIApplication&) = delete;

    // The layout engine of the application's views (LayoutEngine.h).
    LayoutEngine& layoutEngine();
    // Where the focus goes back to when an alert or a sheet goes (OverlayFocus.h).
    OverlayFocus& overlayFocus();

    // The delegate is held strongly, as the process holds it.
    const std::shared_ptr<UIApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    UIApplicationState applicationState() const { return state_; }
    bool isRunning() const { return launched_ && !terminated_; }

    // Life cycle, driven by main() and by tests: launch gives the delegate a screen-sized main window,
    // calls didFinishLaunching, then makes the app active.
    bool launch(std::shared_ptr<UIApplicationDelegate> delegate,
                const UIApplicationLaunchOptions& options = {});
    void resignActive();     // active → inactive
    void enterBackground();  // resigns first when active
    void enterForeground();  // background → inactive → active
    void becomeActive();
    void terminate();
    void simulateMemoryWarning();

    // The key window and every window shown, front to back by level.
    std::shared_ptr<UIWindow> keyWindow() const;
    std::vector<std::shared_ptr<UIWindow>> windows() const;

    // URLs. Other apps' schemes count as installed only when registered (tests do, per scheme);
    // "http" and "https" always open (the browser).
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void registerInstalledScheme(const std::string& scheme) { installedSchemes_.insert(scheme); }
    void unregisterInstalledScheme(const std::string& scheme) { installedSchemes_.erase(scheme); }
    // Another app hands a URL to us: the delegate's openURL.
    bool receiveURL(const std::string& url, const std::string& sourceApplication = "");

    long applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(long number) { badgeNumber_ = number < 0 ? 0 : number; }
    UIStatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(UIStatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false);

    // The keyboard (UIKeyboard answers from here). Text is typed on the computer's own keys, so by default
    // the keyboard covers nothing of the screen: its height is 0. A test that plays a phone's on-screen
    // keyboard gives it a height.
    bool isKeyboardVisible() const { return keyboardVisible_; }
    void setKeyboardVisible(bool visible) { keyboardVisible_ = visible; }
    double keyboardHeight() const { return keyboardHeight_; }
    void setKeyboardHeightForTesting(double height) { keyboardHeight_ = height < 0 ? 0 : height; }

    // Interaction is ignored while a hold lives (the platform's begin/endIgnoringInteractionEvents): a
    // window then takes no new touch and the wheel scrolls nothing; typed keys still arrive. A screen
    // sliding in or out holds it for its transition. A hold is a token, released when the last copy of
    // it goes, so a transition whose end never runs cannot leave the screen untouchable for good.
    std::shared_ptr<void> holdInteractionEvents();
    bool isIgnoringInteractionEvents() const;

    // Notification registration. The answers reach the delegate on the main queue.
    void registerUserNotificationSettings(UIUserNotificationType types);
    UIUserNotificationType currentUserNotificationSettings() const { return notificationTypes_; }
    void registerForRemoteNotifications();
    void unregisterForRemoteNotifications() { registeredForRemote_ = false; }
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    // The stand-in's answer to registerForRemoteNotifications: a token (by default 32 bytes derived from
    // the identifier for vendor), or an error.
    void setRemoteNotificationDeviceTokenForTesting(std::optional<Bytes> token);
    void setRemoteNotificationRegistrationErrorForTesting(std::optional<NSError> error);
    // A remote notification arrives while the app runs.
    void receiveRemoteNotification(const Value& userInfo,
                                   std::function<void(UIBackgroundFetchResult)> completion = nullptr);

    // Local notifications. The scheduled object is copied; the list answers copies with the next fire date.
    void scheduleLocalNotification(const std::shared_ptr<UILocalNotification>& notification);
    void presentLocalNotificationNow(const std::shared_ptr<UILocalNotification>& notification);
    // Cancels the scheduled notification equal in content to `notification` (or the very copy that the
    // scheduled list answered).
    void cancelLocalNotification(const std::shared_ptr<UILocalNotification>& notification);
    void cancelAllLocalNotifications();
    std::vector<std::shared_ptr<UILocalNotification>> scheduledLocalNotifications();
    struct Delivery {
        std::shared_ptr<UILocalNotification> notification;
        double date;  // wall clock, epoch seconds
    };
    const std::vector<Delivery>& deliveredLocalNotifications() const { return delivered_; }

    // Background fetch.
    void setMinimumBackgroundFetchInterval(double seconds) { minimumFetchInterval_ = seconds; }
    double minimumBackgroundFetchInterval() const { return minimumFetchInterval_; }
    void performBackgroundFetch(std::function<void(UIBackgroundFetchResult)> completion = nullptr);

    // Tests: back to a fresh, not launched application (the scheduled list is read again from the
    // container when next used).
    void resetForTesting();

private:
    UIApplication();
    struct Scheduled {
        std::shared_ptr<UILocalNotification> notification;
        double due;  // absolute, epoch seconds
    };
    void loadScheduledIfNeeded();
    void saveScheduled();
    void armTimer();
    void fireDue();
    void deliver(const std::shared_ptr<UILocalNotification>& notification, double date);
    void post(const std::string& name);

    std::unique_ptr<LayoutEngine> layoutEngine_;
    std::unique_ptr<OverlayFocus> overlayFocus_;
    std::shared_ptr<UIApplicationDelegate> delegate_;
    UIApplicationState state_ = UIApplicationState::Inactive;
    bool launched_ = false;
    bool terminated_ = false;
    std::vector<std::string> openedURLs_;
    std::set<std::string> installedSchemes_;
    long badgeNumber_ = 0;
    UIStatusBarStyle statusBarStyle_ = UIStatusBarStyle::Default;
    bool statusBarHidden_ = false;
    bool keyboardVisible_ = false;
    double keyboardHeight_ = 0;
    UIUserNotificationType notificationTypes_ = UIUserNotificationTypeNone;
    bool registeredForRemote_ = false;
    std::optional<Bytes> deviceToken_;
    std::optional<NSError> registrationError_;
    double minimumFetchInterval_ = 0;
    std::vector<std::weak_ptr<void>> interactionHolds_;

    std::vector<Scheduled> scheduled_;
    std::optional<std::string> scheduledRoot_;  // the container the list was read from
    std::vector<Delivery> delivered_;
    unsigned long long timerGeneration_ = 0;
};
