#include "AppDelegate.h"

#include <algorithm>

#include "AppConfig.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "Log.h"
#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"
#include "SocialShareClient.h"
#include "UINavigationController.h"
#include "UIWindow.h"
#include "WeChatLinkClient.h"
#include "ZBAPNSManager.h"
#include "ZBAccountScreenSupport.h"
#include "ZBAppController.h"
#include "ZBApplicationContext.h"
#include "ZBCollegeScreens.h"
#include "ZBDataBaseUtility.h"
#include "ZBDatabaseManager.h"
#include "ZBEnvManager.h"
#include "ZBIMService.h"
#include "ZBImageService.h"
#include "ZBImproveScreens.h"
#include "ZBMessageScreens.h"
#include "ZBNetworkUtil.h"
#include "ZBPracticeReportScreens.h"
#include "ZBPracticeScreens.h"
#include "ZBQuestionScreens.h"
#include "ZBRecordClasses.h"
#include "ZBReportScreens.h"
#include "ZBScoreScreens.h"
#include "ZBServiceClients.h"
#include "ZBServiceConfigUtil.h"
#include "ZBShellNotifications.h"
#include "ZBToast.h"
#include "ZBWrongQuestionScreens.h"
#include "ZVEnv.h"

void AppDelegate::handInLowerLayerServices() {
    ZBImageService::setAttachmentPoster([](const std::string& attachmentId, const Bytes& data,
                                           std::function<void(const std::string&)> success,
                                           std::function<void(long, const std::string&)> failure) {
        IMServerCommunicator::sharedInstance().attachments().postAttachment(
            attachmentId, data, std::move(success), std::move(failure));
    });
}

bool AppDelegate::didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions& options) {
    launchTrace_.clear();
    handInLowerLayerServices();
    ZBLinkRecordClasses();
    // The account screens that the me tab, settings and the debug menu open by name.
    ZBAccountScreens::registerScreens();
    ZBQuestionScreens::registerScreens();
    ZBCollegeScreens::registerScreens();
    ZBScoreScreens::registerScreens();
    ZBMessageScreens::registerScreens();
    ZBWrongQuestionScreens::registerScreens();
    ZBPracticeScreens::registerScreens();
    ZBReportScreens::registerScreens();
    ZBImproveScreens::registerScreens();
    ZBPracticeReportScreens::registerScreens();
    // The platform shows the main window; the login and advertisement windows lie above it.
    if (window()) window()->makeKeyAndVisible();
    // Table views take their left margin of 14 from the app's table classes (ZBTableView).
    launchTrace_.push_back("tableMargins");
    auto& coordinator = ZBAppController::defaultController();
    ZBAppController::installAsShellNavigator();
    coordinator.setupEnvironment();
    launchTrace_.push_back("setupEnvironment");
    ZBApplicationContext::monitorNetworkStatus(
        [](int state) { AuthorizationCenter::defaultCenter().setNetworkState(state); });
    launchTrace_.push_back("monitorNetworkStatus");
    ZBServiceClients::registerThirdPart();
    launchTrace_.push_back("registerThirdPart");
    AuthorizationCenter::defaultCenter().setDelegate(
        std::static_pointer_cast<AuthorizationCenterDelegate>(shared_from_this()));
    AuthorizationCenter::defaultCenter().setMessageLinkDisconnector(&ZBIMService::disconnectIM);
    launchTrace_.push_back("sessionDelegate");
    observeAccountFileSetAside();
    observeAccountFileTaken();
    observeSettingsFile();
    openRecentAccountDatabaseAhead();
    tabBarController_ = coordinator.setupTabBarController(window());
    launchTrace_.push_back("setupTabBarController");
    coordinator.setupLoginModuleWithWindow(window());
    launchTrace_.push_back("setupLoginModule");
    // Before the first hook can run, so that it finds the tab bar.
    coordinator.setupLocalAccountWithTabBarController(tabBarController_);
    launchTrace_.push_back("setupLocalAccount");
    coordinator.setupPlugins();
    launchTrace_.push_back("setupPlugins");
    if (options.localNotification) {
        ZBApplicationContext::sharedInstance().setIsLanuchFromNotification(true);
        openBookFromReminder();
        launchTrace_.push_back("reviewReminderLaunch");
    }
    if (std::dynamic_pointer_cast<ZBTabBarController>(window()->rootViewController())) {
        tabBarController_->showClickJumpWith(options.remoteNotification);
        launchTrace_.push_back("showClickJump");
    }
    return true;
}

void AppDelegate::openBookFromReminder() {
    if (!AuthorizationCenter::defaultCenter().account() || !tabBarController_) return;
    const auto& tabs = tabBarController_->viewControllers();
    auto navigation =
        tabs.empty() ? nullptr : std::dynamic_pointer_cast<UINavigationController>(tabs.front());
    if (navigation) navigation->pushViewController(ZBWrongQuestionScreens::wrongQuestionBook(), false);
}

// The recent account's database file opens on the database queue while the tab bar is built, so that the
// automatic sign-in that follows (setupLocalAccountWithTabBarController) finds it open rather than waiting
// for it (bench_startup: the tab bar's first frame). Nothing is bound to it before that sign-in: until then
// the store sees no account database, as without it.
void AppDelegate::openRecentAccountDatabaseAhead() {
    const Value recent = AuthorizationCenter::defaultCenter().loginWithRecentUsedAccount();
    if (!ZBAppController::canSignInAutomatically(recent)) return;
    const std::optional<std::string> path = ZBDataBaseUtility::databasePath(
        recent["accountId"].stringValue(), AuthorizationCenter::defaultCenter().isDevelopmentInEffect());
    if (!path) return;
    ZBApplicationContext::sharedInstance()
        .interactiveQueuePool()
        ->uniqueQueueWithQueueName("zbdatabase_queue")
        ->async([path = *path] { ZBDatabaseManager::sharedManager().openAhead(path); });
}

void AppDelegate::setUpDatabaseForAccount(const ZBAccount& account) {
    const bool test = AuthorizationCenter::defaultCenter().isDevelopmentInEffect();
    const std::string key = account.userId() + (test ? "|test" : "|production");
    const std::string userId = account.userId();
    // Kept only while the classes are still bound to the account's file on disk (or to the database in
    // memory of this sign-in): a file deleted meanwhile (the account removed from the login screen's
    // list) is made again.
    if (databaseKey_ == key && ZBDataBaseUtility::isSetUpForAccount(userId, test)) return;
    auto queue = ZBApplicationContext::sharedInstance().interactiveQueuePool()->uniqueQueueWithQueueName(
        "zbdatabase_queue");
    ZBDataBaseUtility::SetUp setUp;
    queue->sync([&] { setUp = ZBDataBaseUtility::setUpAccountDatabase(userId, test); });
    databaseKey_ = setUp.bound ? std::optional<std::string>(key) : std::nullopt;
    // The tab bar is built before the automatic sign-in binds the file: its screens read their stored rows
    // again now, after the hook has run (the signed-in account and its settings in place).
    if (setUp.bound)
        DispatchQueue::main()->async(
            [] { NSNotificationCenter::defaultCenter().post(ZBAccountDatabaseReadyNotification); });
    // The person learns why their stored lists start empty; they fill again from the service.
    if (!setUp.movedAside.empty())
        tellAboutAccountDatabase(setUp.anotherAccounts ? anotherAccountsFileToast : databaseRebuiltToast);
    // Screens show what the service answers, but nothing of it stays once the app ends.
    if (setUp.inMemory) tellAboutAccountDatabase(storageUnavailableToast);
    // Nothing is lost: the file is taken once free, and the screens read again then.
    if (setUp.heldByAnother) tellAboutAccountDatabase(databaseInUseToast);
}

void AppDelegate::tellAboutAccountDatabase(const char* text) {
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    DispatchQueue::main()->async([weakSelf, said = std::string(text)] {
        auto self = weakSelf.lock();
        if (!self) return;
        // Two set-asides close together tell the same twice: once is enough, and two panels drawn over each
        // other read as neither.
        const auto& waiting = self->accountNoticesWaiting_;
        if ((self->showsAccountNotice() && self->accountNoticeShown_ == said) ||
            std::find(waiting.begin(), waiting.end(), said) != waiting.end())
            return;
        self->accountNoticesWaiting_.push_back(said);
        if (!self->showsAccountNotice()) self->showNextAccountNotice();
    });
}

bool AppDelegate::showsAccountNotice() const {
    const auto panel = accountNoticePanel_.lock();
    return panel && panel->superview();
}

void AppDelegate::showNextAccountNotice() {
    accountNoticePanel_.reset();
    // On the main window, not the key one: a sign-in on the login screen closes that window at once, and the
    // message with it. Without a window nothing is told.
    while (!accountNoticesWaiting_.empty() && window()) {
        accountNoticeShown_ = accountNoticesWaiting_.front();
        accountNoticesWaiting_.pop_front();
        auto panel = ZBToast::show(accountNoticeShown_, "", window(), accountDatabaseToastDelay);
        if (!panel) continue;
        accountNoticePanel_ = panel;
        std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
        panel->setCompletionBlock([weakSelf, shown = panel.get()] {
            auto self = weakSelf.lock();
            if (self && self->accountNoticePanel_.lock().get() == shown) self->showNextAccountNotice();
        });
        return;
    }
    accountNoticesWaiting_.clear();
}

void AppDelegate::observeAccountFileSetAside() {
    // Posted on the thread whose store operation met the file.
    NSNotificationCenter::defaultCenter().addObserver(
        this, ZBDataBaseUtility::accountFileSetAsideNotification, [this](const NSNotification& notification) {
            tellAboutAccountDatabase(notification.userInfo["anotherAccount"].boolValue()
                                         ? anotherAccountsFileToast
                                         : databaseRebuiltToast);
            // What the screens show came from the file now aside, and the new one holds nothing yet: they ask
            // the service again, as when the app comes back to the foreground, and the notices the file held
            // come again from the message box (the link stays up, so no link-up syncs it).
            std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
            DispatchQueue::main()->async([weakSelf] {
                auto self = weakSelf.lock();
                if (!self) return;
                ZBIMService::syncAgainAfterTheFileWentAside();
                self->refreshEveryScreen();
            });
        });
}

void AppDelegate::observeAccountFileTaken() {
    // Posted on the thread of the queue's look or block that took the file. The screens showed what the
    // empty stand-in held meanwhile and what the service answered (not stored): they read the file again
    // and ask the service again.
    NSNotificationCenter::defaultCenter().addObserver(
        this, ZBDataBaseUtility::accountFileTakenNotification, [this](const NSNotification&) {
            std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
            DispatchQueue::main()->async([weakSelf] {
                auto self = weakSelf.lock();
                if (!self) return;
                NSNotificationCenter::defaultCenter().post(ZBAccountDatabaseReadyNotification);
                self->refreshEveryScreen();
            });
        });
}

void AppDelegate::observeSettingsFile() {
    // Posted on the writing thread.
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    NSNotificationCenter::defaultCenter().addObserver(this, NSUserDefaults::writeFailedNotification,
                                                      [weakSelf](const NSNotification&) {
                                                          if (auto self = weakSelf.lock())
                                                              self->tellAboutSettingsFile();
                                                      });
    tellAboutSettingsFile();
}

void AppDelegate::tellAboutSettingsFile() {
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    DispatchQueue::main()->async([weakSelf] {
        if (!weakSelf.lock()) return;
        const NSUserDefaults::FileTrouble trouble = NSUserDefaults::standardUserDefaults().takeFileTrouble();
        // On the window in front (after a reset, the login window), one message after the other.
        if (trouble.reset) ZBToast::showInfo(settingsResetToast, nullptr, accountDatabaseToastDelay);
        if (!trouble.cannotWrite) return;
        DispatchQueue::main()->after(trouble.reset ? accountDatabaseToastDelay + 0.5 : 0, [] {
            ZBToast::showInfo(settingsNotSavedToast, nullptr, accountDatabaseToastDelay);
        });
    });
}

void AppDelegate::refreshEveryScreen() {
    if (tabBarController_) tabBarController_->changeBadge();
    NSNotificationCenter::defaultCenter().post(ZBDidReturnToForegroundNotification);
}

AppDelegate::~AppDelegate() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void AppDelegate::accountDidSignedIn(const std::shared_ptr<ZBAccount>& account) {
    if (!account) return;
    ZBEnvManager::sharedInstance().setEnvironmentParams();
    ZBNetworkUtil::configNetWorkAdapater();
    setUpDatabaseForAccount(*account);
    connectMessageLink(*account);
    ZBAPNSManager::sharedInstance().registerAPNService();
    const auto credentials = ZBEnvManager::sharedInstance().clientCredentials();
    auto& push = PushServiceClient::sharedInstance();
    if (ZVEnv::isDevelopmentEnv()) {
        push.startWithAppId(credentials.pushDevelopmentAppId, credentials.pushDevelopmentAppKey,
                            credentials.pushDevelopmentAppSecret, weak_from_this());
    } else {
        push.startWithAppId(credentials.pushProductionAppId, credentials.pushProductionAppKey,
                            credentials.pushProductionAppSecret, weak_from_this());
    }
    if (tabBarController_) tabBarController_->changeBadge();
    push.bindAlias(account->userId());
    ZBServiceConfigUtil::configurationAfterStartApp();
}

void AppDelegate::connectMessageLink(const ZBAccount& account, std::function<void()> connected) {
    auto& link = IMServerCommunicator::sharedInstance();
    link.addObserver(std::static_pointer_cast<IMMessageDelegate>(shared_from_this()));
    link.setUser(account.bindingStudentName(), account.userId(), AppConfig::deviceId());
    ZBIMService::imConnect(std::move(connected));
}

void AppDelegate::onSyncMessageRecv(const std::vector<QueryMsgData>& messages) {
    if (!ZBIMService::filterMessageWithArray(messages)) return;
    if (tabBarController_) tabBarController_->changeBadge();
    NSNotificationCenter::defaultCenter().post(ZBRefreshBadgeNotification, shared_from_this());
}

void AppDelegate::accountDidSignedOut(const std::shared_ptr<ZBAccount>& account) {
    // A session in memory ends with the sign-out: the next sign-in tries the account's file again.
    if (ZBDataBaseUtility::isInMemory()) databaseKey_.reset();
    // Every local notification of the app, not only the review reminder.
    UIApplication::sharedApplication().cancelAllLocalNotifications();
    if (account) PushServiceClient::sharedInstance().unbindAlias(account->userId());
}

void AppDelegate::applicationWillEnterForeground(UIApplication&) {
    IMServerCommunicator::sharedInstance().addObserver(
        std::static_pointer_cast<IMMessageDelegate>(shared_from_this()));
    if (auto account = AuthorizationCenter::defaultCenter().account()) connectMessageLink(*account);
    refreshEveryScreen();
}

void AppDelegate::applicationDidEnterBackground(UIApplication&) {
    IMServerCommunicator::sharedInstance().disconnectSocket();
}

void AppDelegate::applicationDidBecomeActive(UIApplication&) {
    SocialShareClient::sharedInstance().applicationDidBecomeActive();
}

void AppDelegate::applicationWillTerminate(UIApplication&) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    const std::string version = AppConfig::version();
    auto stored = defaults.optionalStringForKey("appVersion");
    if (!stored || *stored != version) defaults.setString(version, "appVersion");
    AuthorizationCenter::defaultCenter().updateAccountLocalStore();
    // What changed in the last second (the store writes a second after a change) goes now, signed in or not.
    defaults.synchronize();
}

bool AppDelegate::openURL(UIApplication&, const std::string& url, const std::string&, const Value&) {
    SocialShareClient::sharedInstance().handleOpenURL(url);
    WeChatLinkClient::sharedInstance().handleOpenURL(url);
    return true;
}

bool AppDelegate::handleOpenURL(UIApplication&, const std::string& url) {
    WeChatLinkClient::sharedInstance().handleOpenURL(url);
    return SocialShareClient::sharedInstance().handleOpenURL(url);
}

void AppDelegate::didRegisterUserNotificationSettings(UIApplication&, UIUserNotificationType settings) {
    ZBAPNSManager::sharedInstance().handleRegisterUserNotificationSettings(settings);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const NSError& error) {
    ZBAPNSManager::sharedInstance().handleFailToRegisterForRemoteNotificationsWithError(error);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const Bytes& token) {
    auto& apns = ZBAPNSManager::sharedInstance();
    const std::string text = ZBAPNSManager::formatDeviceToken(token);
    // An empty token names no device: nothing to register, nothing to reconnect for.
    if (text.empty()) return;
    PushServiceClient::sharedInstance().registerDeviceToken(text);
    const std::string previous = apns.currentToken();
    // Held (and stored) before any connect below, so that the connect carries the new token.
    apns.handleRegisterForRemoteNotificationsWithDeviceToken(token);
    auto account = AuthorizationCenter::defaultCenter().account();
    if (!account) return;
    if (text == previous) return connectMessageLink(*account);
    relinkWithCurrentToken(*account);
}

void AppDelegate::relinkWithCurrentToken(const ZBAccount& account) {
    auto& link = IMServerCommunicator::sharedInstance();
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    // Runs on the main queue with the account signed in then, if any.
    auto onMain = [weakSelf](std::function<void(AppDelegate&, const ZBAccount&)> step) {
        DispatchQueue::main()->async([weakSelf, step = std::move(step)] {
            auto self = weakSelf.lock();
            auto current = AuthorizationCenter::defaultCenter().account();
            if (self && current) step(*self, *current);
        });
    };
    if (ZBIMService::isConnectedWithCurrentToken()) return;
    if (link.isServerConnected()) {
        // The link carries the old token: close it in order and connect again once it is down.
        link.setUser(account.bindingStudentName(), account.userId(), AppConfig::deviceId());
        link.disconnect(
            ZBIMService::connectQos,
            [onMain] {
                onMain([](AppDelegate& self, const ZBAccount& now) { self.connectMessageLink(now); });
            },
            [](long, const std::string&) {});
        return;
    }
    // A connect under way takes the new token if its message has not gone out yet; either way it is
    // looked at again once answered. A link that is down connects with it.
    connectMessageLink(account, [onMain] {
        onMain([](AppDelegate& self, const ZBAccount& now) { self.relinkWithCurrentToken(now); });
    });
    // The connect under way may have been answered between the looks above and the call just made, and
    // then took the earlier callback: look again once that answer is through.
    if (link.isServerConnected())
        onMain([](AppDelegate& self, const ZBAccount& now) { self.relinkWithCurrentToken(now); });
}

void AppDelegate::handleReceiveRemoteNotification(UIApplication&, const Value& userInfo) {
    ZBAPNSManager::sharedInstance().handleReceiveRemoteNotification(userInfo);
}

void AppDelegate::didReceiveRemoteNotification(UIApplication& application, const Value& userInfo) {
    handleReceiveRemoteNotification(application, userInfo);
}

void AppDelegate::didReceiveRemoteNotification(UIApplication& application, const Value& userInfo,
                                               std::function<void(UIBackgroundFetchResult)> completion) {
    switch (application.applicationState()) {
        case UIApplicationState::Active:
            handleReceiveRemoteNotification(application, userInfo);
            if (completion) completion(UIBackgroundFetchResult::NoData);
            break;
        case UIApplicationState::Background:
            handleReceiveRemoteNotification(application, userInfo);
            if (completion) completion(UIBackgroundFetchResult::NoData);
            if (window() && std::dynamic_pointer_cast<ZBTabBarController>(window()->rootViewController()))
                tabBarController_->showClickJumpWith(userInfo);
            break;
        case UIApplicationState::Inactive:
            // Nothing is handled, but the system still hears that the work is done.
            if (completion) completion(UIBackgroundFetchResult::NoData);
            break;
    }
}

void AppDelegate::performFetchWithCompletionHandler(UIApplication&,
                                                    std::function<void(UIBackgroundFetchResult)> completion) {
    PushServiceClient::sharedInstance().resume();
    if (completion) completion(UIBackgroundFetchResult::NewData);
}
