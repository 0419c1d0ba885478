#pragma once
// AuthorizationCenter: the one session object. It holds the signed-in ZBAccount and its preference
// record, reports every account that is set (and the sign-out) to its delegate, and keeps per-device
// state in the user defaults: the stack of accounts signed in on this device ("AccountStack", oldest
// first, the marker "Device" on top after a logout) and one stored record per account
// ("AccountLocalStore_AccountId:<userId>") from which it signs in again without the network. It also
// carries the development switch, the network state, the product page address and the per-account notice
// version, and the session's relogin (ZBReloginCoordinator), which both roads to the API share. It is the
// session the request policy sees (ZBSession), installed there when the centre is made.
//
// Secrets: the stored records keep the keys `password`, `userInputPassword` and `cookieProperty` empty;
// their values (the password's MD5 text and the session cookie) go to ZBAccountCredentialStore, an
// owner-only file, and are merged back when a record is read. Records are keyed by user id only; nothing
// is stored without a signed-in account with a valid user id.
//
// Threading: the plain accessors are safe from any thread (guarded, the records handed out as shared
// pointers). The store operations (stack, records, sign-in, logout) run on the main thread, as every
// caller does; the delegate is called on the thread that sets the account.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBAccount.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBReloginCoordinator.h"
#include "ZBSession.h"

class AuthorizationCenterDelegate {
public:
    virtual ~AuthorizationCenterDelegate() = default;
    virtual void accountDidSignedIn(const std::shared_ptr<ZBAccount>& account) = 0;
    virtual void accountDidSignedOut(const std::shared_ptr<ZBAccount>& account) = 0;
};

class AuthorizationCenter : public ZBSession {
public:
    // The stack's marker of a device whose last session ended signed out.
    static const std::string deviceMarker;     // "Device"
    static const std::string accountStackKey;  // "AccountStack"
    static const std::string developmentKey;   // "kZBAuthorCenterIsDevelopment"
    // "AccountLocalStore_AccountId:<userId>"
    static std::string accountLocalStoreKey(const std::string& userId);

    static AuthorizationCenter& defaultCenter();

    // ---- The session.
    std::shared_ptr<ZBAccount> account() const;
    // A non-null account is reported to the delegate, every time; null reports nothing.
    void setAccount(std::shared_ptr<ZBAccount> account);
    std::shared_ptr<ZBAccountPerferenceSetting> accountPerferenceSetting() const;
    void setAccountPerferenceSetting(std::shared_ptr<ZBAccountPerferenceSetting> setting);

    std::shared_ptr<AuthorizationCenterDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<AuthorizationCenterDelegate>& delegate);

    // The session's relogin: one login for the requests of both roads to the API that meet a relogin code.
    ZBReloginCoordinator& relogin() override { return relogin_; }

    // ---- The session as the request policy sees it (ZBSession): the current account's and preference
    // record's values.
    std::optional<LoginCredentials> loginCredentials() const override;
    std::string signedInUserId() const override;
    Value sessionCookie() const override;
    void setSessionCookie(const Value& properties) override;
    std::string signedInRegionCode() const override;
    void setSignedInAllowRank(bool allow) override;

    // ---- Automatic and local sign-in, sign-out.
    // {"accountId", "accountLoginName", "accountPassword" (the MD5 text)} of the top of the stack; an
    // entry without a stored value is left out. Empty when the stack is empty or "Device" is on top.
    Value loginWithRecentUsedAccount() const;
    // Signs in from the stored record of the id (no network): the id goes on top, the delegate hears
    // the account, then the preference record is set. Nothing happens without a record holding "account".
    void loginWithAccountId(const std::string& accountId);
    // Stores the account, puts "Device" on top, tells the delegate, clears the session, drops the
    // account's freshness cache and closes the message link.
    void logout();

    // ---- Stored records and the account stack.
    // Stores the current account and preference record under the account's user id and puts the id on
    // top. Does nothing without a signed-in account with a valid user id.
    void updateAccountLocalStore();
    // Forgets a stacked account: its stored record, its credentials and its stack entry. An id that is
    // not in the stack changes nothing.
    void removeAccountWithAccountId(const std::string& accountId);
    // The stack, oldest first (empty when absent or unreadable).
    std::vector<std::string> listAllAccountId() const;
    // Puts the id on top (no write when it is on top already).
    void updateAccountInStackWithAccountId(const std::string& accountId);
    // Takes the id's first entry out.
    void removeAccountInStackWithAccountId(const std::string& accountId);
    // A stored field of the account's record (null when the record, the entry or the value is absent).
    Value fetchAccountProperty(const std::string& name, const std::string& accountId) const;
    Value fetchAccountPerferenceSettingProperty(const std::string& name, const std::string& accountId) const;
    // The login drop-down: parallel lists "userInputLoginName" and "userInputPassword" (MD5 texts), and
    // "accountId" naming each row's account, oldest first ("" for a missing value); null with an empty
    // stack.
    Value fetchUserInputLoginNameAndInputPassword() const;

    // ---- Review reminder.
    // Writes the default reminder (weekly at 20:00 with sound) into the current preference record.
    void configLocalNotificationDefaultSetting();
    // When the preference record has no reminder row yet: the default reminder, then the review
    // reminder's scheduling (see setReviewReminderScheduler). Answers whether it did so.
    bool configDefaultReviewReminderIfNeeded();
    // What schedules the review reminder (the wrong-question book's clock centre installs it).
    void setReviewReminderScheduler(std::function<void()> scheduler);
    // What closes the message link at logout (the message-link service installs it).
    void setMessageLinkDisconnector(std::function<void()> disconnector);

    // ---- App-wide state.
    // The notice version of the signed-in account; none when absent or signed out.
    std::optional<std::string> noticeLatestVersion() const;
    // Stored for the signed-in account; nothing is stored when signed out.
    void setNoticeLatestVersion(const std::string& version);

    // The user's switch to the test environment, as stored (a plain getter).
    bool isDevelopment() const;
    // Sets and stores the switch.
    void setIsDevelopment(bool development);
    // Reads the stored switch (false when absent).
    void loadAnonymousConfig();
    // Whether the test environment is in effect: the switch counts only in a development build.
    bool isDevelopmentInEffect() const;

    // 0 no network or not yet known, 1 mobile data, 2 Wi-Fi.
    long networkState() const override;
    void setNetworkState(long state);
    std::string productConfigURL() const;
    void setProductConfigURL(std::string url);

private:
    AuthorizationCenter() = default;
    void storeAccountStack(const std::vector<std::string>& stack);
    // Puts the current account's record (secrets left out) into the user defaults, which write it soon.
    void storeAccountRecord();
    // The stored record's dictionary of `entry` ("account" or "accountPerferenceSetting"), null when absent.
    Value storedEntry(const std::string& entry, const std::string& accountId) const;

    mutable std::mutex mutex_;
    std::shared_ptr<ZBAccount> account_;
    std::shared_ptr<ZBAccountPerferenceSetting> accountPerferenceSetting_;
    std::weak_ptr<AuthorizationCenterDelegate> delegate_;
    bool isDevelopment_ = false;
    long networkState_ = 0;
    std::string productConfigURL_;
    std::function<void()> reviewReminderScheduler_;
    std::function<void()> messageLinkDisconnector_;
    ZBReloginCoordinator relogin_;
};
