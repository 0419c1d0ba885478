#pragma once
// AppDelegate: the platform's entry into the app. It runs the launch steps in their fixed order (what the
// lower layers are handed, table margins, environment, reachability, outside clients, session-centre
// delegate, tab bar and splash advertisement, login window, automatic sign-in and intro pages, logging, the
// review-reminder launch, the launch notification), hands the application's events to the services that
// act on them, and, as the session centre's delegate, runs the app-wide hooks of every sign-in
// (environment, request configuration, account database, remote-notification registration, push client,
// badge, alias, server configuration, message link) and sign-out (local notifications cancelled, alias
// unbound; the session centre drops the message link). The message link also closes in the background,
// comes back in the foreground, and reconnects when the push token changes.
//
// The account database is set up once per user and environment: a second sign-in of the same account
// (the automatic sign-in's second hook) keeps the open database while its file is still there and bound,
// and the set-up runs on the "zbdatabase_queue", so no database work of the first hook runs on a closed
// file. A session whose file could not serve runs in memory until its sign-out; the person is told once.
//
// Threading: main thread only (every platform event and session-centre hook arrives there).
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AuthorizationCenter.h"
#include "IMServerCommunicator.h"
#include "PushServiceClient.h"
#include "UIApplication.h"
#include "ZBTabBarController.h"

class MBProgressHUD;

class AppDelegate : public UIApplicationDelegate,
                    public AuthorizationCenterDelegate,
                    public PushServiceClientDelegate,
                    public IMMessageDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static std::shared_ptr<AppDelegate> create() { return std::make_shared<AppDelegate>(); }
    ~AppDelegate() override;
    // What the layers below the features are handed at launch: the message link's object store, through
    // which the image service uploads.
    static void handInLowerLayerServices();

    bool didFinishLaunchingWithOptions(UIApplication& application,
                                       const UIApplicationLaunchOptions& options) override;
    void applicationWillResignActive(UIApplication&) override {}
    void applicationDidEnterBackground(UIApplication& application) override;
    void applicationWillEnterForeground(UIApplication& application) override;
    void applicationDidBecomeActive(UIApplication& application) override;
    void applicationWillTerminate(UIApplication& application) override;
    bool openURL(UIApplication& application, const std::string& url, const std::string& sourceApplication,
                 const Value& annotation) override;
    bool handleOpenURL(UIApplication& application, const std::string& url) override;
    void didRegisterUserNotificationSettings(UIApplication& application,
                                             UIUserNotificationType settings) override;
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication& application,
                                                          const NSError& error) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                          const Bytes& token) override;
    void didReceiveRemoteNotification(UIApplication& application, const Value& userInfo) override;
    void didReceiveRemoteNotification(UIApplication& application, const Value& userInfo,
                                      std::function<void(UIBackgroundFetchResult)> completion) override;
    void performFetchWithCompletionHandler(UIApplication& application,
                                           std::function<void(UIBackgroundFetchResult)> completion) override;

    // What a person is told when the account's database was damaged and a new one made (at sign-in, or when
    // the file was replaced while the app ran).
    static constexpr const char* databaseRebuiltToast = "本地数据已损坏，已重新建立";
    // The same when the file found in the account's place was another account's: nothing is wrong with it,
    // it is kept aside whole.
    static constexpr const char* anotherAccountsFileToast = "本地数据属于其他账号，已另行保存并重新建立";
    // What a person is told at sign-in when the account's database cannot be kept on this device (the
    // container cannot be written): the session runs in memory.
    static constexpr const char* storageUnavailableToast = "本机存储不可用，数据不会保存在本设备";
    // What a person is told at sign-in when another program holds the account's database: what they do is
    // kept and saved into it once that program lets go.
    static constexpr const char* databaseInUseToast = "本地数据正被其他程序使用，记录已暂存，待其释放后保存";
    // What a person is told at launch when the settings file could not be read: it is kept aside, and the
    // app starts with none (signed out).
    static constexpr const char* settingsResetToast = "本地设置已损坏，已另行保存并恢复默认";
    // What a person is told when the settings cannot be written: what changes lasts until the app ends.
    static constexpr const char* settingsNotSavedToast = "本地设置无法保存，退出后更改不会保留";

    void accountDidSignedIn(const std::shared_ptr<ZBAccount>& account) override;
    void accountDidSignedOut(const std::shared_ptr<ZBAccount>& account) override;
    // The message box's synced messages: stored as notices; when any passed the filter, the tab bar
    // recounts its badge and ZBRefreshBadgeNotification goes out (with the delegate as object).
    void onSyncMessageRecv(const std::vector<QueryMsgData>& messages) override;

    const std::shared_ptr<ZBTabBarController>& tabBarController() const { return tabBarController_; }
    // The launch steps as they ran, by name (start-up diagnostics and tests).
    const std::vector<std::string>& launchTrace() const { return launchTrace_; }

private:
    void handleReceiveRemoteNotification(UIApplication& application, const Value& userInfo);
    void setUpDatabaseForAccount(const ZBAccount& account);
    // A file put in place of the account's open database, or written over it, that is damaged or another
    // account's is moved aside for a new one (ZBDataBaseUtility): the person is told which it was, and every
    // screen refreshes (refreshEveryScreen).
    void observeAccountFileSetAside();
    // A file the queue judged and took as the account's own (held by another program at the sign-in, or
    // written by one and still the account's, whole): every screen reads again and refreshes, telling
    // nothing.
    void observeAccountFileTaken();
    // The tab bar recounts its badge and ZBDidReturnToForegroundNotification goes out, on which every screen
    // that shows the service's data asks for it again: on the way back to the foreground, and after the
    // account's file was set aside.
    void refreshEveryScreen();
    // Shows the text on the main window, from any thread. One notice at a time: one that comes while another
    // shows waits for it to go, and one saying what shows or waits already is not said again.
    void tellAboutAccountDatabase(const char* text);
    // Main thread: whether a notice about the account database shows, and showing the next one waiting.
    bool showsAccountNotice() const;
    void showNextAccountNotice();
    // The settings file's troubles (NSUserDefaults::takeFileTrouble), each told once on the window in
    // front: what the read before the launch found, and writes that start failing during the run.
    void observeSettingsFile();
    void tellAboutSettingsFile();
    // Longer than a plain toast: a sentence the person needs to read, shown as the sign-in's window closes.
    static constexpr float accountDatabaseToastDelay = 2.5f;
    void openRecentAccountDatabaseAhead();
    // A tapped review reminder: a new wrong-question book on the first tab (nothing when signed out).
    void openBookFromReminder();
    // Observer first, so that no sync of the coming link goes unobserved; then the identity and connect.
    // `connected` runs on the link's thread once the connect (this one or one under way) is answered.
    void connectMessageLink(
        const ZBAccount& account, std::function<void()> connected = [] {});
    // Brings the link onto the push token held now: a link up with another token is closed in order and
    // connected again; a connect still unanswered may have sent the old token, so it is checked again once
    // answered; a link that is down connects.
    void relinkWithCurrentToken(const ZBAccount& account);

    std::shared_ptr<ZBTabBarController> tabBarController_;
    std::vector<std::string> launchTrace_;
    std::optional<std::string> databaseKey_;  // "<userId>|<test environment>" of the open database
    // The account database's notices (main thread): the one on screen, its panel, and those waiting for it.
    std::string accountNoticeShown_;
    std::weak_ptr<MBProgressHUD> accountNoticePanel_;
    std::deque<std::string> accountNoticesWaiting_;
};
