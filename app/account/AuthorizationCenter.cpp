/*
 * Keeps the signed-in account and its preference record in memory and mirrors them on the device,
 * so that a later run can restore the session from storage. Saving runs from
 * updateAccountLocalStore through the credential store and storeAccountRecord to the account
 * stack; reading back goes through storedEntry, which loginWithAccountId and the fetch methods
 * share. The last stack entry decides which account, if any, is offered for automatic sign-in. The
 * fields in memory are guarded by mutex_, which is not recursive, so methods copy what they need
 * under it and release it before calling a delegate, a callback or another accessor.
 */
#include "AuthorizationCenter.h"

#include <algorithm>
#include <utility>

#include "Log.h"
#include "NSKeyedArchiver.h"
#include "NSUserDefaults.h"
#include "PLXFireworkAdapter.h"
#include "ZBAccountCredentialStore.h"
#include "ZBEnvManager.h"
#include "ZBNetworkUtil.h"

namespace {

// Top-level keys inside each archived account record. Records already on a device use these exact
// texts, misspelling included; with a changed text storedEntry would find nothing in them.
const std::string accountEntry = "account";
const std::string settingEntry = "accountPerferenceSetting";

// An empty result covers only missing data. The archive may still hold a value of another type, so
// callers check for an array or dictionary themselves.
std::optional<Value> unarchived(const NSUserDefaults& defaults, const std::string& key) {
    auto data = defaults.dataForKey(key);
    if (!data) return std::nullopt;
    // Data that cannot be unarchived counts as absent.
    return NSKeyedUnarchiver::unarchiveObjectWithData(*data);
}

// The record's fields, a null marker leaving its field as a new record has it.
void restore(ZBModel& record, const Value& dictionary) {
    for (const auto& [key, value] : dictionary.dictionary()) {
        // Secrets are stored as null, so a restored record keeps its initial password and cookie
        // until the caller adds the ones from the credential store.
        if (!value.isNull()) record.setValue(value, key);
    }
}

// The secrets are kept apart; the record holds their keys with null.
ValueDictionary withoutSecrets(ValueDictionary dictionary, std::initializer_list<const char*> keys) {
    // The dictionary was taken by value, so blanking the keys leaves the live account or
    // preference object as it is.
    for (const char* key : keys) dictionary[key] = Value();
    return dictionary;
}

}  // namespace

const std::string AuthorizationCenter::deviceMarker = "Device";
const std::string AuthorizationCenter::accountStackKey = "AccountStack";
const std::string AuthorizationCenter::developmentKey = "kZBAuthorCenterIsDevelopment";

// Writing, reading and removing a record all build the key here, so user id "42" always means
// "AccountLocalStore_AccountId:42".
std::string AuthorizationCenter::accountLocalStoreKey(const std::string& userId) {
    return "AccountLocalStore_AccountId:" + userId;
}

AuthorizationCenter& AuthorizationCenter::defaultCenter() {
    // The static's initializer runs once, even when several threads arrive together. Code inside
    // it must use the pointer and not defaultCenter(), because re-entering an initialization in
    // progress is undefined. The object is never deleted, which keeps the captured pointer valid,
    // and the session pointer gets an empty deleter so that releasing its last copy does not
    // destroy the centre.
    static AuthorizationCenter* center = [] {
        auto* made = new AuthorizationCenter();  // lives for the run
        // The environment picks its test set by this centre's development switch.
        ZBEnvManager::sharedInstance().setDevelopmentSwitch([made] { return made->isDevelopment(); });
        // The request policy signs in again, keeps the cookie and reads the account through this centre.
        ZBNetworkUtil::setSession(std::shared_ptr<ZBSession>(made, [](ZBSession*) {}));
        return made;
    }();
    return *center;
}

// ---- The session.

std::shared_ptr<ZBAccount> AuthorizationCenter::account() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return account_;
}

void AuthorizationCenter::setAccount(std::shared_ptr<ZBAccount> account) {
    std::shared_ptr<AuthorizationCenterDelegate> delegate;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        account_ = account;
        // The centre holds the delegate weakly; this strong copy keeps it alive until the call
        // below has returned.
        delegate = delegate_.lock();
    }
    // Told outside the lock: the delegate reads the centre again.
    if (account && delegate) delegate->accountDidSignedIn(account);
}

std::shared_ptr<ZBAccountPerferenceSetting> AuthorizationCenter::accountPerferenceSetting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return accountPerferenceSetting_;
}

void AuthorizationCenter::setAccountPerferenceSetting(std::shared_ptr<ZBAccountPerferenceSetting> setting) {
    std::shared_ptr<ZBAccountPerferenceSetting> previous;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The old record is taken out under the lock, so its handler can be removed after the lock
        // is released.
        previous = std::exchange(accountPerferenceSetting_, setting);
    }
    if (previous && previous != setting) previous->setChangeHandler(nullptr);
    // A flag or reminder changed during the run is stored at once (the user defaults reach the file within
    // a second), not only at the run's clean end: a killed run keeps what the person did.
    if (setting) {
        // The handler captures a raw pointer, since a shared one held by the record's own handler
        // would keep the record alive. The pointer is only compared, never dereferenced:
        // storeAccountRecord writes whichever record is current, so a change in a replaced record
        // must not trigger it. The check takes mutex_, so a preference record must not be changed
        // while that lock is held.
        setting->setChangeHandler([this, record = setting.get()] {
            if (accountPerferenceSetting().get() == record) storeAccountRecord();
        });
    }
}

std::shared_ptr<AuthorizationCenterDelegate> AuthorizationCenter::delegate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Gives null once the delegate has been destroyed elsewhere.
    return delegate_.lock();
}

void AuthorizationCenter::setDelegate(const std::shared_ptr<AuthorizationCenterDelegate>& delegate) {
    std::lock_guard<std::mutex> lock(mutex_);
    delegate_ = delegate;
}

// ---- The session as the request policy sees it.

std::optional<ZBSession::LoginCredentials> AuthorizationCenter::loginCredentials() const {
    // One snapshot supplies both values, so name and password come from the same record even if
    // another thread replaces it meanwhile. An empty login name means no credentials, while an
    // empty password is still passed on.
    auto record = accountPerferenceSetting();
    if (!record || record->userInputLoginName().empty()) return std::nullopt;
    return LoginCredentials{record->userInputLoginName(), record->userInputPassword()};
}

std::string AuthorizationCenter::signedInUserId() const {
    auto current = account();
    return current ? current->userId() : std::string();
}

Value AuthorizationCenter::sessionCookie() const {
    auto current = account();
    return current ? current->cookieProperty() : Value();
}

void AuthorizationCenter::setSessionCookie(const Value& properties) {
    // Changes the account in memory only; updateAccountLocalStore is what hands the cookie to the
    // credential store. Without an account the cookie is dropped.
    if (auto current = account()) current->setCookieProperty(properties);
}

std::string AuthorizationCenter::signedInRegionCode() const {
    auto current = account();
    return current ? current->regionCode() : std::string();
}

void AuthorizationCenter::setSignedInAllowRank(bool allow) {
    if (auto current = account()) current->setIsAllowRank(allow);
}

// ---- Automatic and local sign-in, sign-out.

Value AuthorizationCenter::loginWithRecentUsedAccount() const {
    const std::vector<std::string> stack = listAllAccountId();
    Value result = Value::emptyDictionary();
    // The emptiness test must come first, as back() on an empty vector is undefined. A stack of
    // "17", "42" offers account 42; after a logout it is "17", "42", "Device" and nothing is
    // offered.
    if (stack.empty() || stack.back() == deviceMarker) return result;
    const std::string& accountId = stack.back();
    result.set("accountId", Value(accountId));
    Value loginName = fetchAccountPerferenceSettingProperty("userInputLoginName", accountId);
    if (!loginName.isNull()) result.set("accountLoginName", loginName);
    Value password = fetchAccountPerferenceSettingProperty("userInputPassword", accountId);
    if (!password.isNull()) result.set("accountPassword", password);
    return result;
}

void AuthorizationCenter::loginWithAccountId(const std::string& accountId) {
    const Value accountDictionary = storedEntry(accountEntry, accountId);
    // Checked before anything changes, so an unusable id or a missing record leaves both the stack
    // and the current session as they were.
    if (!accountDictionary.isDictionary()) return;

    // The stack is written before the account is set, so a delegate that lists the accounts during
    // its callback already finds this id on top.
    updateAccountInStackWithAccountId(accountId);

    const Value credentials = ZBAccountCredentialStore::credentialsForUserId(accountId);
    auto account = std::make_shared<ZBAccount>();
    restore(*account, accountDictionary);
    // Credentials are applied after the record, so a value found here wins over the restored
    // field. A missing key leaves the field alone.
    if (const Value* password = credentials.find(ZBAccountCredentialStore::passwordKey)) {
        account->setPassword(password->stringValue());
    }
    if (const Value* cookie = credentials.find(ZBAccountCredentialStore::cookiePropertyKey)) {
        account->setCookieProperty(*cookie);
    }

    // Stays null when the record has no preference entry. Setting null below still matters: it
    // removes the previous account's preferences from the session and detaches their change
    // handler.
    std::shared_ptr<ZBAccountPerferenceSetting> setting;
    const Value settingDictionary = storedEntry(settingEntry, accountId);
    if (settingDictionary.isDictionary()) {
        setting = std::make_shared<ZBAccountPerferenceSetting>();
        restore(*setting, settingDictionary);
        if (const Value* password = credentials.find(ZBAccountCredentialStore::userInputPasswordKey)) {
            setting->setUserInputPassword(password->stringValue());
        }
    }

    // The delegate hears the account before the preference record is replaced.
    setAccount(account);
    setAccountPerferenceSetting(setting);
}

void AuthorizationCenter::logout() {
    // Must run first, because it reads the account and preferences that are cleared below. It also
    // puts the user id on top before the marker goes above it: "42", "17" becomes "42", "17",
    // "Device", so the account stays in the list.
    updateAccountLocalStore();
    updateAccountInStackWithAccountId(deviceMarker);
    // This copy keeps the account alive past the clearing. The delegate is told while account()
    // still returns it.
    std::shared_ptr<ZBAccount> leaving = account();
    if (auto listener = delegate(); listener && leaving) listener->accountDidSignedOut(leaving);
    setAccount(nullptr);
    setAccountPerferenceSetting(nullptr);
    // The cached answers were the leaving account's: none may answer a request of the next one, even one
    // sent before its sign-in hooks name its own cache folder.
    PLXFireworkAdapter::sharedInstance().disableFreshnessCache();
    std::function<void()> disconnect;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied under the lock and called after it, so the callback may use the centre without
        // deadlocking. Calling an empty std::function would throw, hence the test before the call.
        disconnect = messageLinkDisconnector_;
    }
    if (disconnect) disconnect();
}

// ---- Stored records and the account stack.

void AuthorizationCenter::updateAccountLocalStore() {
    const std::shared_ptr<ZBAccount> current = account();
    const std::shared_ptr<ZBAccountPerferenceSetting> setting = accountPerferenceSetting();
    // Without an account there is no key to store under (no "(null)" record).
    if (!current) return;
    const std::string userId = current->userId();
    if (!ZBAccount::isValidUserId(userId)) {
        QLOG_WARN("Account record not stored: the account has no valid user id");
        return;
    }

    // Empty secrets get no key at all, so the dictionary holds only values worth restoring.
    Value credentials = Value::emptyDictionary();
    if (!current->password().empty()) {
        credentials.set(ZBAccountCredentialStore::passwordKey, Value(current->password()));
    }
    if (!current->cookieProperty().isNull()) {
        credentials.set(ZBAccountCredentialStore::cookiePropertyKey, current->cookieProperty());
    }
    if (setting && !setting->userInputPassword().empty()) {
        credentials.set(ZBAccountCredentialStore::userInputPasswordKey, Value(setting->userInputPassword()));
    }
    ZBAccountCredentialStore::setCredentials(credentials, userId);
    storeAccountRecord();
    // Needed here although storing the stack synchronizes too: the stack update below returns
    // without writing when the id is already on top, and the record would then not be flushed by
    // this method.
    NSUserDefaults::standardUserDefaults().synchronize();
    updateAccountInStackWithAccountId(userId);
}

void AuthorizationCenter::storeAccountRecord() {
    const std::shared_ptr<ZBAccount> current = account();
    const std::shared_ptr<ZBAccountPerferenceSetting> setting = accountPerferenceSetting();
    // The preference change handler comes here directly, without the checks of
    // updateAccountLocalStore, so they are repeated. Neither the credentials nor the stack are
    // touched on this path.
    if (!current || !ZBAccount::isValidUserId(current->userId())) return;
    Value record = Value::emptyDictionary();
    record.set(accountEntry, Value(withoutSecrets(current->toJson(), {"password", "cookieProperty"})));
    // The whole record is rebuilt on each call. Without a current preference record the entry is
    // left out, and a later sign-in from this record has no preferences.
    if (setting) record.set(settingEntry, Value(withoutSecrets(setting->toJson(), {"userInputPassword"})));
    NSUserDefaults::standardUserDefaults().setData(NSKeyedArchiver::archivedDataWithRootObject(record),
                                                   accountLocalStoreKey(current->userId()));
}

void AuthorizationCenter::removeAccountWithAccountId(const std::string& accountId) {
    const std::vector<std::string> stack = listAllAccountId();
    if (std::find(stack.begin(), stack.end(), accountId) == stack.end()) return;
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(accountLocalStoreKey(accountId));
    ZBAccountCredentialStore::removeCredentialsForUserId(accountId);
    // The stack entry goes last: until then the id still passes the check above, so an interrupted
    // removal can be repeated. Storing the stack also synchronizes the removed record. The session
    // in memory is not changed, even if it belongs to this account.
    removeAccountInStackWithAccountId(accountId);
}

std::vector<std::string> AuthorizationCenter::listAllAccountId() const {
    std::vector<std::string> stack;
    auto stored = unarchived(NSUserDefaults::standardUserDefaults(), accountStackKey);
    if (!stored || !stored->isArray()) return stack;
    for (const Value& entry : stored->array()) {
        // Entries that are not text are skipped, and they disappear from storage the next time the
        // stack is written.
        if (entry.isString()) stack.push_back(entry.string());
    }
    return stack;
}

void AuthorizationCenter::storeAccountStack(const std::vector<std::string>& stack) {
    ValueArray entries(stack.begin(), stack.end());
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setData(NSKeyedArchiver::archivedDataWithRootObject(Value(std::move(entries))), accountStackKey);
    defaults.synchronize();
}

void AuthorizationCenter::updateAccountInStackWithAccountId(const std::string& accountId) {
    std::vector<std::string> stack = listAllAccountId();
    if (!stack.empty() && stack.back() == accountId) return;
    // An id is moved, not added twice. With "17", "42", "Device", signing in 17 gives "42",
    // "Device", "17", so the marker can sit in the middle and readers of the whole list must skip
    // it.
    if (auto earlier = std::find(stack.begin(), stack.end(), accountId); earlier != stack.end())
        stack.erase(earlier);
    stack.push_back(accountId);
    storeAccountStack(stack);
}

void AuthorizationCenter::removeAccountInStackWithAccountId(const std::string& accountId) {
    std::vector<std::string> stack = listAllAccountId();
    if (auto entry = std::find(stack.begin(), stack.end(), accountId); entry != stack.end())
        stack.erase(entry);
    // Written even when the id was not found, so a call always synchronizes the defaults.
    storeAccountStack(stack);
}

Value AuthorizationCenter::storedEntry(const std::string& entry, const std::string& accountId) const {
    if (!ZBAccount::isValidUserId(accountId)) return Value();
    auto record = unarchived(NSUserDefaults::standardUserDefaults(), accountLocalStoreKey(accountId));
    if (!record || !record->isDictionary()) return Value();
    const Value* found = record->find(entry);
    // An entry of the wrong type is answered like a missing one, so callers need only test
    // isDictionary().
    return found && found->isDictionary() ? *found : Value();
}

Value AuthorizationCenter::fetchAccountProperty(const std::string& name, const std::string& accountId) const {
    const Value dictionary = storedEntry(accountEntry, accountId);
    if (!dictionary.isDictionary()) return Value();
    // The record holds only null for these two names, so the answer comes from the credential
    // store. The record must exist first: credentials left without one are not reported.
    if (name == ZBAccountCredentialStore::passwordKey ||
        name == ZBAccountCredentialStore::cookiePropertyKey) {
        return ZBAccountCredentialStore::credentialsForUserId(accountId)[name];
    }
    return dictionary[name];
}

Value AuthorizationCenter::fetchAccountPerferenceSettingProperty(const std::string& name,
                                                                 const std::string& accountId) const {
    const Value dictionary = storedEntry(settingEntry, accountId);
    if (!dictionary.isDictionary()) return Value();
    // The login password as entered in the preferences is the one secret of this entry; other
    // names are read from the record itself.
    if (name == ZBAccountCredentialStore::userInputPasswordKey) {
        return ZBAccountCredentialStore::credentialsForUserId(accountId)[name];
    }
    return dictionary[name];
}

Value AuthorizationCenter::fetchUserInputLoginNameAndInputPassword() const {
    const std::vector<std::string> stack = listAllAccountId();
    // An empty stack gives null, but a stack holding only "Device" gives a dictionary with three
    // empty lists. Callers have to accept both.
    if (stack.empty()) return Value();
    ValueArray names, passwords, ids;
    for (const std::string& accountId : stack) {
        if (accountId == deviceMarker) continue;
        // Missing values become "" so that the three lists stay parallel.
        names.push_back(
            Value(fetchAccountPerferenceSettingProperty("userInputLoginName", accountId).stringValue()));
        passwords.push_back(
            Value(fetchAccountPerferenceSettingProperty("userInputPassword", accountId).stringValue()));
        ids.push_back(Value(accountId));
    }
    Value result = Value::emptyDictionary();
    result.set("userInputLoginName", Value(std::move(names)));
    result.set("userInputPassword", Value(std::move(passwords)));
    result.set("accountId", Value(std::move(ids)));
    return result;
}

// ---- Review reminder.

void AuthorizationCenter::configLocalNotificationDefaultSetting() {
    const auto setting = accountPerferenceSetting();
    if (!setting) return;
    // Overwrites whatever reminder is set, without asking. This row is the field
    // configDefaultReviewReminderIfNeeded tests before it calls here.
    setting->setLocalNotifiactionSelectedRow("2");
    setting->setLocalNotificationIsRing("1");
    setting->setLocalNotificationMinute("0");
    setting->setLocalNotificationHour("20");
}

bool AuthorizationCenter::configDefaultReviewReminderIfNeeded() {
    const auto setting = accountPerferenceSetting();
    if (!setting || setting->hasLocalNotifiactionSelectedRow()) return false;
    // The defaults are written before the scheduler runs, so a scheduler reading the preference
    // record finds them. The result is true even when no scheduler is installed.
    configLocalNotificationDefaultSetting();
    std::function<void()> schedule;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        schedule = reviewReminderScheduler_;
    }
    if (schedule) schedule();
    return true;
}

void AuthorizationCenter::setReviewReminderScheduler(std::function<void()> scheduler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the earlier scheduler; an empty function simply makes the scheduling step be
    // skipped.
    reviewReminderScheduler_ = std::move(scheduler);
}

void AuthorizationCenter::setMessageLinkDisconnector(std::function<void()> disconnector) {
    std::lock_guard<std::mutex> lock(mutex_);
    messageLinkDisconnector_ = std::move(disconnector);
}

// ---- App-wide state.

namespace {
// Getter and setter share this rule, so a version is never read or written under a key without a
// valid user id.
std::optional<std::string> noticeVersionKey(const std::shared_ptr<ZBAccount>& account) {
    if (!account || !ZBAccount::isValidUserId(account->userId())) return std::nullopt;
    return "RemoteNoticeLastVersion_AccountId:" + account->userId();
}
}  // namespace

std::optional<std::string> AuthorizationCenter::noticeLatestVersion() const {
    auto key = noticeVersionKey(account());
    if (!key) return std::nullopt;
    return NSUserDefaults::standardUserDefaults().optionalStringForKey(*key);
}

void AuthorizationCenter::setNoticeLatestVersion(const std::string& version) {
    auto key = noticeVersionKey(account());
    if (!key) return;
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(version, *key);
    defaults.synchronize();
}

bool AuthorizationCenter::isDevelopment() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return isDevelopment_;
}

void AuthorizationCenter::setIsDevelopment(bool development) {
    {
        // The lock covers only the field, so other threads reading session state do not wait for
        // the defaults to be written.
        std::lock_guard<std::mutex> lock(mutex_);
        isDevelopment_ = development;
    }
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(development, developmentKey);
    defaults.synchronize();
}

void AuthorizationCenter::loadAnonymousConfig() {
    // Until this has run, isDevelopment() answers false whatever is stored, so it belongs before
    // the first use of the environment.
    const bool development = NSUserDefaults::standardUserDefaults().boolForKey(developmentKey);
    std::lock_guard<std::mutex> lock(mutex_);
    isDevelopment_ = development;
}

// Must not be called with mutex_ held, because the environment's switch calls back into
// isDevelopment(), which takes the same lock.
bool AuthorizationCenter::isDevelopmentInEffect() const {
    // The environment reads this centre's switch (set up when the centre is made).
    return ZBEnvManager::sharedInstance().developmentInEffect();
}

long AuthorizationCenter::networkState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return networkState_;
}

void AuthorizationCenter::setNetworkState(long state) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only records the value; no listener is told, so users of the state have to ask for it.
    networkState_ = state;
}

std::string AuthorizationCenter::productConfigURL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return productConfigURL_;
}

void AuthorizationCenter::setProductConfigURL(std::string url) {
    std::lock_guard<std::mutex> lock(mutex_);
    productConfigURL_ = std::move(url);
}
