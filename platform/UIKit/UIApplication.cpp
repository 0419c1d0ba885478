/*
 * Runs the application object: life-cycle changes move the state and tell the delegate first, then
 * the notification centre's observers. Scheduled local notifications live in a list mirrored to a
 * JSON file in the container; methods that change it load it first, save it, then re-arm a single
 * timer for the earliest due time. When that timer fires, due entries are copied out, the list is
 * moved on and saved, and then the copies are delivered. Answers to registration requests go
 * through the main queue, so they reach the delegate after the requesting call has returned.
 */
#include "UIApplication.h"

#include <algorithm>

#include "Dispatch.h"
#include "LayoutEngine.h"
#include "Log.h"
#include "NSFileManager.h"
#include "NSNotificationCenter.h"
#include "OverlayFocus.h"
#include "UIDevice.h"
#include "UIScreen.h"
#include "UIWindow.h"

namespace {
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme = url.substr(0, colon);
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme;
}
std::string scheduledPath() {
    return stringByAppendingPathComponent(AppContainer::libraryPath(), "LocalNotifications.json");
}
}  // namespace

bool UIApplicationDelegate::openURL(UIApplication& app, const std::string& url, const std::string&,
                                    const Value&) {
    return handleOpenURL(app, url);
}

// A delegate that overrides this form takes over the duty to call the completion; the default
// reports NoData as soon as the older form returns.
void UIApplicationDelegate::didReceiveRemoteNotification(
    UIApplication& app, const Value& userInfo, std::function<void(UIBackgroundFetchResult)> completion) {
    didReceiveRemoteNotification(app, userInfo);
    if (completion) completion(UIBackgroundFetchResult::NoData);
}

UIApplication& UIApplication::sharedApplication() {
    static UIApplication app;
    return app;
}

// Constructor and destructor are defined here because the unique_ptr members need LayoutEngine and
// OverlayFocus as complete types, and the header only declares them.
UIApplication::UIApplication() = default;
UIApplication::~UIApplication() = default;

LayoutEngine& UIApplication::layoutEngine() {
    if (!layoutEngine_) layoutEngine_ = std::make_unique<LayoutEngine>();
    return *layoutEngine_;
}

OverlayFocus& UIApplication::overlayFocus() {
    if (!overlayFocus_) overlayFocus_ = std::make_unique<OverlayFocus>();
    return *overlayFocus_;
}

// The list keeps weak references only, so the caller's token alone keeps the hold alive. Expired
// entries are pruned here, which stops the list growing with each transition.
std::shared_ptr<void> UIApplication::holdInteractionEvents() {
    std::erase_if(interactionHolds_, [](const auto& hold) { return hold.expired(); });
    auto hold = std::make_shared<char>(0);
    interactionHolds_.push_back(hold);
    return hold;
}

bool UIApplication::isIgnoringInteractionEvents() const {
    return std::any_of(interactionHolds_.begin(), interactionHolds_.end(),
                       [](const auto& hold) { return !hold.expired(); });
}

void UIApplication::post(const std::string& name) {
    NSNotificationCenter::defaultCenter().post(name);
}

// A null delegate keeps the one already set, and a window the delegate already has is not
// replaced. The app becomes active even when didFinishLaunching answers false; that answer is only
// passed back to the caller.
bool UIApplication::launch(std::shared_ptr<UIApplicationDelegate> delegate,
                           const UIApplicationLaunchOptions& options) {
    if (delegate) delegate_ = std::move(delegate);
    launched_ = true;
    // Must be cleared before armTimer below, which sets no timer for a terminated app. Likewise
    // the state goes back to Inactive so that becomeActive does not return early on a second
    // launch.
    terminated_ = false;
    state_ = UIApplicationState::Inactive;
    bool ok = true;
    if (delegate_) {
        if (!delegate_->window()) delegate_->setWindow(UIWindow::create(UIScreen::mainScreen().bounds()));
        ok = delegate_->didFinishLaunchingWithOptions(*this, options);
    }
    post(UIApplicationDidFinishLaunchingNotification);
    loadScheduledIfNeeded();
    armTimer();
    becomeActive();
    return ok;
}

void UIApplication::becomeActive() {
    if (state_ == UIApplicationState::Active) return;
    state_ = UIApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::resignActive() {
    if (state_ != UIApplicationState::Active) return;
    state_ = UIApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(UIApplicationWillResignActiveNotification);
}

void UIApplication::enterBackground() {
    // Does nothing unless the app is active, so the delegate hears the resign call before the
    // background call, and an inactive app goes straight to the background.
    resignActive();
    if (state_ == UIApplicationState::Background) return;
    state_ = UIApplicationState::Background;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground() {
    if (state_ != UIApplicationState::Background) return;
    state_ = UIApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(UIApplicationWillEnterForegroundNotification);
    becomeActive();
}

// The flag is set only after the delegate and observers have run, so isRunning still answers true
// for them. Raising the generation then turns a pending timer into a no-op; the stored list is
// left for a later launch.
void UIApplication::terminate() {
    if (!launched_ || terminated_) return;
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(UIApplicationWillTerminateNotification);
    terminated_ = true;
    ++timerGeneration_;
}

void UIApplication::simulateMemoryWarning() {
    post(UIApplicationDidReceiveMemoryWarningNotification);
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const {
    return UIWindow::keyWindow();
}
std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
    return UIWindow::windows();
}

// The scheme arrives here in lower case and the set lookup is exact, so a registered scheme
// matches only if it was registered in lower case.
bool UIApplication::canOpenURL(const std::string& url) const {
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    return scheme == "http" || scheme == "https" || installedSchemes_.count(scheme) > 0;
}

// Opening only records the URL in openedURLs; a refused URL leaves no record.
bool UIApplication::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    openedURLs_.push_back(url);
    return true;
}

bool UIApplication::receiveURL(const std::string& url, const std::string& sourceApplication) {
    return delegate_ ? delegate_->openURL(*this, url, sourceApplication, Value()) : false;
}

void UIApplication::setStatusBarStyle(UIStatusBarStyle style, bool) {
    statusBarStyle_ = style;
}
void UIApplication::setStatusBarHidden(bool hidden, bool) {
    statusBarHidden_ = hidden;
}

void UIApplication::registerUserNotificationSettings(UIUserNotificationType types) {
    notificationTypes_ = types;
    DispatchQueue::main()->async([this, types] {
        if (delegate_) delegate_->didRegisterUserNotificationSettings(*this, types);
    });
}

// Counts as registered at once and is taken back if the queued answer is an error. The error and
// token are read when the block runs, so values set after this call but before then still apply.
void UIApplication::registerForRemoteNotifications() {
    registeredForRemote_ = true;
    DispatchQueue::main()->async([this] {
        if (!delegate_) return;
        if (registrationError_) {
            registeredForRemote_ = false;
            delegate_->didFailToRegisterForRemoteNotificationsWithError(*this, *registrationError_);
            return;
        }
        Bytes token;
        if (deviceToken_) {
            token = *deviceToken_;
        } else {
            // A stable 32-byte stand-in, derived from the identifier for vendor.
            const std::string id = UIDevice::currentDevice().identifierForVendor();
            // Each byte is the identifier's character times 31 plus the position, cut to 8 bits:
            // 'A' (65) at position 0 gives 2015, stored as 223. The identifier must not be empty,
            // since its length is the divisor.
            for (std::size_t i = 0; i < 32; ++i)
                token.push_back(static_cast<std::uint8_t>(id[i % id.size()] * 31 + i));
        }
        delegate_->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
    });
}

void UIApplication::setRemoteNotificationDeviceTokenForTesting(std::optional<Bytes> token) {
    deviceToken_ = std::move(token);
}
void UIApplication::setRemoteNotificationRegistrationErrorForTesting(std::optional<NSError> error) {
    registrationError_ = std::move(error);
}

// An empty completion is replaced by one that does nothing, so delegates may call it without a
// check. With no delegate the completion is not called.
void UIApplication::receiveRemoteNotification(const Value& userInfo,
                                              std::function<void(UIBackgroundFetchResult)> completion) {
    if (!delegate_) return;
    delegate_->didReceiveRemoteNotification(
        *this, userInfo, completion ? completion : [](UIBackgroundFetchResult) {});
}

void UIApplication::performBackgroundFetch(std::function<void(UIBackgroundFetchResult)> completion) {
    if (!delegate_) return;
    delegate_->performFetchWithCompletionHandler(
        *this, completion ? completion : [](UIBackgroundFetchResult) {});
}

// ---- Local notifications ----

void UIApplication::loadScheduledIfNeeded() {
    const std::string& root = AppContainer::root();
    // The list is read once per container root, and again if the root changes. The root is noted
    // before reading, so a missing or unreadable file leaves an empty list instead of being
    // retried on each call.
    if (scheduledRoot_ && *scheduledRoot_ == root) return;
    scheduledRoot_ = root;
    scheduled_.clear();
    auto bytes = NSFileManager::defaultManager().contentsAtPath(scheduledPath());
    if (!bytes) return;
    std::string error;
    auto list = Value::fromJSON(std::string(bytes->begin(), bytes->end()), &error);
    if (!list || !list->isArray()) {
        QLOG_WARN("UIApplication: the scheduled notifications file is unreadable and is ignored: " + error);
        return;
    }
    for (const Value& item : list->array()) {
        if (auto n = UILocalNotification::fromValue(item)) {
            scheduled_.push_back({n, n->absoluteFireDate().value_or(Clock::current().wallNow())});
        }
    }
}

// Only the notification is written, not its due time, which loading works out again from the fire
// date. If the write fails, the list in memory stays as it is.
void UIApplication::saveScheduled() {
    Value list = Value::emptyArray();
    for (const auto& s : scheduled_) list.append(s.notification->toValue());
    if (!NSFileManager::defaultManager().writeAtomically(scheduledPath(), list.toJSON())) {
        QLOG_ERROR("UIApplication: could not store the scheduled notifications");
    }
}

void UIApplication::scheduleLocalNotification(const std::shared_ptr<UILocalNotification>& notification) {
    if (!notification) return;
    // Load before adding: otherwise the save below would overwrite stored entries that had not
    // been read yet.
    loadScheduledIfNeeded();
    auto copy = std::make_shared<UILocalNotification>(*notification);
    const double now = Clock::current().wallNow();
    double due = copy->absoluteFireDate().value_or(now);
    // A repeating notification whose first date has passed fires first at its first repetition at or
    // after now; a one-off one fires at once.
    if (copy->repeats() && copy->fireDate()) {
        // For a daily notification first set for 09:00 two days ago, scheduled at 10:00 today,
        // this steps through yesterday and today and stops at 09:00 tomorrow. A date exactly equal
        // to now is kept and fires with no delay.
        while (due < now) {
            copy->setFireDate(copy->fireDateAfterRepeat(*copy->fireDate()));
            due = copy->absoluteFireDate().value_or(now);
        }
    }
    scheduled_.push_back({copy, due});
    saveScheduled();
    armTimer();
}

// Skips the scheduled list and the timer: a copy is delivered before this returns, and nothing is
// saved.
void UIApplication::presentLocalNotificationNow(const std::shared_ptr<UILocalNotification>& notification) {
    if (notification)
        deliver(std::make_shared<UILocalNotification>(*notification), Clock::current().wallNow());
}

void UIApplication::cancelLocalNotification(const std::shared_ptr<UILocalNotification>& notification) {
    if (!notification) return;
    loadScheduledIfNeeded();
    const Value wanted = notification->toValue();
    auto before = scheduled_.size();
    // Removes every match, so duplicates with equal content go together. The file and timer are
    // touched only if something was removed.
    std::erase_if(scheduled_, [&](const Scheduled& s) {
        return s.notification == notification || s.notification->toValue() == wanted;
    });
    if (scheduled_.size() != before) {
        saveScheduled();
        armTimer();
    }
}

void UIApplication::cancelAllLocalNotifications() {
    loadScheduledIfNeeded();
    scheduled_.clear();
    saveScheduled();
    armTimer();
}

std::vector<std::shared_ptr<UILocalNotification>> UIApplication::scheduledLocalNotifications() {
    loadScheduledIfNeeded();
    std::vector<std::shared_ptr<UILocalNotification>> list;
    for (const auto& s : scheduled_) list.push_back(s.notification);
    return list;
}

// Raising the generation disowns the timer set before: a block holding 5 does nothing once the
// counter is 6. It happens before the early return, so emptying the list also cancels the pending
// timer.
void UIApplication::armTimer() {
    const unsigned long long generation = ++timerGeneration_;
    if (scheduled_.empty() || terminated_) return;
    double due = scheduled_.front().due;
    for (const auto& s : scheduled_) due = std::min(due, s.due);
    // An overdue entry would give a negative delay; due 1000 at time 1030 gives -30, raised to 0.
    const double delay = std::max(0.0, due - Clock::current().wallNow());
    DispatchQueue::main()->after(delay, [this, generation] {
        if (generation == timerGeneration_) fireDue();
    });
}

void UIApplication::fireDue() {
    const double now = Clock::current().wallNow();
    std::vector<std::pair<std::shared_ptr<UILocalNotification>, double>> due;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (it->due > now) {
            ++it;
            continue;
        }
        // The copy is taken before the date moves on, so the delegate sees the occurrence that
        // fired, not the next one.
        due.emplace_back(std::make_shared<UILocalNotification>(*it->notification), it->due);
        if (it->notification->repeats()) {
            // Next occurrence: one calendar step on from the one that fired (a long sleep fires once).
            auto& n = *it->notification;
            double next = n.fireDate().value_or(now);
            // For an hourly entry due at 10:00 when the clock reads 13:30, this steps to 14:00;
            // one delivery goes out, dated 10:00.
            do {
                next = n.fireDateAfterRepeat(next);
                n.setFireDate(next);
                it->due = n.absoluteFireDate().value_or(next);
            } while (it->due <= now);
            ++it;
        } else {
            it = scheduled_.erase(it);
        }
    }
    if (!due.empty()) saveScheduled();
    armTimer();
    // Delivery comes last because the delegate may schedule or cancel from its callback, which
    // changes scheduled_; by now the loop over it is finished and the list is saved.
    for (auto& [notification, date] : due) deliver(notification, date);
}

void UIApplication::deliver(const std::shared_ptr<UILocalNotification>& notification, double date) {
    // Recorded before the check below, so a delivery is listed even when no delegate hears it.
    delivered_.push_back({notification, date});
    // Only a running app hears it; in the background the system shows it instead.
    if (isRunning() && delegate_ && state_ != UIApplicationState::Background) {
        delegate_->didReceiveLocalNotification(*this, notification);
    }
}

void UIApplication::resetForTesting() {
    // Raised rather than set to 0: after a restart from 0 the counter could reach a number that an
    // old pending block still holds, and that block would fire.
    ++timerGeneration_;
    delegate_.reset();
    state_ = UIApplicationState::Inactive;
    launched_ = false;
    terminated_ = false;
    openedURLs_.clear();
    installedSchemes_.clear();
    badgeNumber_ = 0;
    statusBarStyle_ = UIStatusBarStyle::Default;
    statusBarHidden_ = false;
    keyboardVisible_ = false;
    keyboardHeight_ = 0;
    notificationTypes_ = UIUserNotificationTypeNone;
    registeredForRemote_ = false;
    deviceToken_.reset();
    registrationError_.reset();
    // Cleared in memory without saving, so the file keeps its entries; forgetting the root makes
    // the next use read them again.
    scheduled_.clear();
    scheduledRoot_.reset();
    delivered_.clear();
    if (overlayFocus_) overlayFocus_->reset();
    interactionHolds_.clear();
}
