/*
 * Chooses between two sets of server settings, production and test, and hands out the values of
 * the one in use. A set is built in layers: the defaults of Values, then its hosts and fixed
 * numbers, then the overrides from the settings file. The host setters and the settings loader
 * change only these sources, while most getters read the finished snapshot in values_, so
 * setEnvironmentParams has to run afterwards for a change to show. Credentials, bridge hosts and
 * the review address have no snapshot and change at once. One mutex guards all of this state.
 */
#include "ZBEnvManager.h"

#include "Log.h"
#include "NSFileManager.h"
#include "ZVEnv.h"

namespace {

ZBEnvManager::Hosts defaultProductionHosts() {
    return {"http://127.0.0.1:8080", "http://127.0.0.1:8080/fe", "http://127.0.0.1:8080"};
}
ZBEnvManager::Hosts defaultTestHosts() {
    return {"http://127.0.0.1:18080", "http://127.0.0.1:18080/fe", "http://127.0.0.1:18081"};
}

// Placeholders of the registrations' forms; a deployment replaces them in the settings file.
ZBEnvManager::ClientCredentials defaultCredentials() {
    // The object store fields, the message link credential and the QQ group are not set here; they
    // keep the initial values of the struct until a settings file supplies them.
    ZBEnvManager::ClientCredentials c;
    c.pushDevelopmentAppId = "QdevAppId0000000000001";
    c.pushDevelopmentAppKey = "QdevAppKey000000000001";
    c.pushDevelopmentAppSecret = "QdevSecret000000000001";
    c.pushProductionAppId = "QproAppId0000000000001";
    c.pushProductionAppKey = "QproAppKey000000000001";
    c.pushProductionAppSecret = "QproSecret000000000001";
    c.analyticsDevelopmentAppKey = "000000000000000000000d01";
    c.analyticsProductionAppKey = "000000000000000000000a01";
    c.wechatAppId = "wx0000000000000001";
    c.wechatAppSecret = "00000000000000000000000000000001";
    c.weiboAppKey = "1000000001";
    c.weiboAppSecret = "00000000000000000000000000000002";
    c.weiboRedirectURL = "http://127.0.0.1/weibo/callback";
    c.qqAppId = "1100000001";
    c.qqAppKey = "QqAppKey00000001";
    c.makerPageURL = "http://127.0.0.1/";
    c.appStoreURL = "https://apps.apple.com/app/id0000000001";
    c.weiboPageURL = "https://weibo.com/0000000001";
    return c;
}

// Changes the target only when the key holds a string, so a missing key or one of another type
// leaves the earlier layer's value. An empty string does count and overwrites.
void readText(const Value& from, const char* key, std::string& into) {
    const Value& value = from[key];
    if (value.isString()) into = value.string();
}
void readBool(const Value& from, const char* key, bool& into) {
    const Value& value = from[key];
    // A number is accepted as well, so a file may use 0 and 1; a string such as "true" is ignored.
    if (value.isBool() || value.isNumber()) into = value.boolValue();
}
void readInt(const Value& from, const char* key, int& into) {
    const Value& value = from[key];
    // A string is let through too, with its conversion left to intValue.
    if (value.isNumber() || value.isString()) into = value.intValue();
}

}  // namespace

ZBEnvManager& ZBEnvManager::sharedInstance() {
    // The static is initialised once even when threads race for the first call. As the manager is
    // never deleted, it can still be asked while other statics are destroyed at exit.
    static ZBEnvManager* manager = new ZBEnvManager();  // lives for the run
    return *manager;
}

ZBEnvManager::ZBEnvManager()
    : productionHosts_(defaultProductionHosts()),
      testHosts_(defaultTestHosts()),
      credentials_(defaultCredentials()) {
    // Done in the body because productionValues reads the hosts and overrides, which must be
    // constructed by then. Production is in use until setEnvironmentParams decides otherwise.
    values_ = productionValues();
}

// Puts back the built-in sources and the production set. The development switch stays installed,
// so a later setEnvironmentParams may select the test set again.
void ZBEnvManager::resetToDefaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    productionHosts_ = defaultProductionHosts();
    testHosts_ = defaultTestHosts();
    productionOverrides_ = Value();
    testOverrides_ = Value();
    credentials_ = defaultCredentials();
    bridgeAllowedHosts_.clear();
    appReviewURL_.clear();
    usesTestValues_ = false;
    // Must come last: the snapshot is built from the hosts and overrides reset above.
    values_ = productionValues();
}

// The top layer of a set: keys present in the dictionary replace what the caller has filled in,
// and the others keep it. Without a dictionary the set stays as built.
void ZBEnvManager::applyOverrides(Values& v, const Value& o) {
    if (!o.isDictionary()) return;
    readText(o, "baseURL", v.hosts.baseURL);
    readText(o, "feBaseURL", v.hosts.feBaseURL);
    readText(o, "NAME_SERVICE_URL", v.hosts.NAME_SERVICE_URL);
    readText(o, "pictureBaseURL", v.pictureBaseURL);
    readText(o, "avatarBaseURL", v.avatarBaseURL);
    readText(o, "IMAGE_DOWNLOAD_URI", v.IMAGE_DOWNLOAD_URI);
    readText(o, "OBJECT_STORE_SCHEME", v.OBJECT_STORE_SCHEME);
    readText(o, "cookieAuthName", v.cookieAuthName);
    readInt(o, "QOS_DISCONNECT_VAL", v.QOS_DISCONNECT_VAL);
    readInt(o, "QOS_CONNECT_VAL", v.QOS_CONNECT_VAL);
    readInt(o, "QOS_VAL", v.QOS_VAL);
    readInt(o, "TCP_CONN_TIMEOUT", v.TCP_CONN_TIMEOUT);
    readInt(o, "IM_CONN_TIMEOUT", v.IM_CONN_TIMEOUT);
    readInt(o, "IM_DISCONN_TIMEOUT", v.IM_DISCONN_TIMEOUT);
    readInt(o, "CONTENT_TIMEOUT", v.CONTENT_TIMEOUT);
    readInt(o, "CONNECT_RETRY", v.CONNECT_RETRY);
    readInt(o, "CONTENT_RETRY", v.CONTENT_RETRY);
    readInt(o, "PING_INTERVAL", v.PING_INTERVAL);
    readInt(o, "PING_TIMEOUT", v.PING_TIMEOUT);
    readInt(o, "PING_RETRY", v.PING_RETRY);
    readBool(o, "messageLinkTLS", v.messageLinkTLS);
    readText(o, "messageLinkCAFile", v.messageLinkCAFile);
}

// The caller must hold mutex_, except in the constructor. Taking the lock in here would deadlock,
// since std::mutex is not recursive and setEnvironmentParams and feBaseURLOfSet already own it.
ZBEnvManager::Values ZBEnvManager::productionValues() const {
    Values v;
    v.hosts = productionHosts_;
    v.cookieAuthName = "vlt-session-id";
    applyOverrides(v, productionOverrides_);
    return v;
}

// The same locking rule as for productionValues. The fixed numbers are set before the overrides
// are applied, so the settings file can still replace each of them.
ZBEnvManager::Values ZBEnvManager::testValues() const {
    Values v;
    v.hosts = testHosts_;
    // The name differs from the production one, so a session cookie stored under one name is not
    // found under the other.
    v.cookieAuthName = "vlt-test-session-id";
    v.IM_CONN_TIMEOUT = 500;
    v.IM_DISCONN_TIMEOUT = 500;
    v.CONTENT_TIMEOUT = 500;
    v.CONTENT_RETRY = 0;
    v.PING_INTERVAL = 50;
    v.PING_TIMEOUT = 50;
    v.PING_RETRY = 0;
    v.messageLinkTLS = false;
    applyOverrides(v, testOverrides_);
    return v;
}

// Only stores the switch. developmentInEffect asks it from then on, but the snapshot does not
// change before the next setEnvironmentParams.
void ZBEnvManager::setDevelopmentSwitch(std::function<bool()> isOn) {
    std::lock_guard<std::mutex> lock(mutex_);
    developmentSwitch_ = std::move(isOn);
}

bool ZBEnvManager::developmentInEffect() const {
    // Outside a development build the answer is no and the switch is not even asked. With no
    // switch installed the answer is no as well.
    if (!ZVEnv::isDevelopmentEnv()) return false;
    std::function<bool()> isOn;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The copy keeps the function alive for the call below even if another thread installs a
        // new switch meanwhile.
        isOn = developmentSwitch_;
    }
    // Asked outside the lock: the switch's owner takes its own.
    return isOn && isOn();
}

void ZBEnvManager::setEnvironmentParams() {
    // Must be asked before the lock is taken, because developmentInEffect locks mutex_ itself.
    bool test = developmentInEffect();
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag and the snapshot change under one lock, so usesTestValues cannot disagree with the
    // values.
    usesTestValues_ = test;
    values_ = test ? testValues() : productionValues();
}

// Call it after the settings are loaded: a "production" section applied later brings its own
// overrides back, and those win over these hosts.
void ZBEnvManager::setProductionHosts(Hosts hosts) {
    std::lock_guard<std::mutex> lock(mutex_);
    productionHosts_ = std::move(hosts);
    // Hosts given by the launcher win over those of the settings file; the avatar store is the service's
    // then too (its uploads go to the service's object store).
    for (const char* key : {"baseURL", "feBaseURL", "NAME_SERVICE_URL", "avatarBaseURL"})
        productionOverrides_.erase(key);
}

// The counterpart for the test set, with the same order of calls: settings first, then hosts, then
// setEnvironmentParams.
void ZBEnvManager::setTestHosts(Hosts hosts) {
    std::lock_guard<std::mutex> lock(mutex_);
    testHosts_ = std::move(hosts);
    for (const char* key : {"baseURL", "feBaseURL", "NAME_SERVICE_URL", "avatarBaseURL"})
        testOverrides_.erase(key);
}

// Writes the path into both sets, so it holds whichever one is chosen. It is stored as an
// override, so a settings section applied later replaces it together with the rest of that set's
// overrides.
void ZBEnvManager::setMessageLinkCAFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Value* overrides : {&productionOverrides_, &testOverrides_}) {
        // A set without overrides holds no dictionary yet and needs one before a key can be set.
        if (!overrides->isDictionary()) *overrides = Value::emptyDictionary();
        overrides->set("messageLinkCAFile", path);
    }
}

bool ZBEnvManager::usesTestValues() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return usesTestValues_;
}

std::string ZBEnvManager::settingsPath() {
    return AppContainer::libraryPath() + "/AppSettings.json";
}

// Returns false and changes nothing when the file cannot be read or is not a JSON dictionary; only
// the second case is logged. True means the sources were updated, not yet the snapshot.
bool ZBEnvManager::loadSettingsFile(const std::string& path) {
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    if (!bytes) return false;
    std::string error;
    // The view does not copy the bytes; they stay alive in this function until parsing is done.
    auto settings = Value::fromJSON(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
    if (!settings || !settings->isDictionary()) {
        // Only the place, never the content: the file may hold secrets.
        QLOG_WARN("Settings: " + path + " is not a JSON dictionary; the built-in values stay");
        return false;
    }
    applySettings(*settings);
    return true;
}

void ZBEnvManager::applySettings(const Value& settings) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A section replaces the former overrides as a whole. If one file sets baseURL and the next
    // has a "production" section with only PING_RETRY, the baseURL override is gone. A file
    // without the section leaves them alone.
    if (settings["production"].isDictionary()) productionOverrides_ = settings["production"];
    if (settings["test"].isDictionary()) testOverrides_ = settings["test"];
    const Value& clients = settings["clients"];
    // Unlike the two sections above, the credentials are merged key by key, so a file may supply
    // just a few and the rest keep their values.
    if (clients.isDictionary()) {
        auto& c = credentials_;
        readText(clients, "pushDevelopmentAppId", c.pushDevelopmentAppId);
        readText(clients, "pushDevelopmentAppKey", c.pushDevelopmentAppKey);
        readText(clients, "pushDevelopmentAppSecret", c.pushDevelopmentAppSecret);
        readText(clients, "pushProductionAppId", c.pushProductionAppId);
        readText(clients, "pushProductionAppKey", c.pushProductionAppKey);
        readText(clients, "pushProductionAppSecret", c.pushProductionAppSecret);
        readText(clients, "analyticsDevelopmentAppKey", c.analyticsDevelopmentAppKey);
        readText(clients, "analyticsProductionAppKey", c.analyticsProductionAppKey);
        readText(clients, "wechatAppId", c.wechatAppId);
        readText(clients, "wechatAppSecret", c.wechatAppSecret);
        readText(clients, "weiboAppKey", c.weiboAppKey);
        readText(clients, "weiboAppSecret", c.weiboAppSecret);
        readText(clients, "weiboRedirectURL", c.weiboRedirectURL);
        readText(clients, "qqAppId", c.qqAppId);
        readText(clients, "qqAppKey", c.qqAppKey);
        readText(clients, "makerPageURL", c.makerPageURL);
        readText(clients, "messageLinkCredential", c.messageLinkCredential);
        readText(clients, "qqGroupNumber", c.qqGroupNumber);
        readText(clients, "qqGroupKey", c.qqGroupKey);
        readText(clients, "objectStoreAccessKeyId", c.objectStoreAccessKeyId);
        readText(clients, "objectStoreSecretAccessKey", c.objectStoreSecretAccessKey);
        readText(clients, "objectStoreDownloadBucket", c.objectStoreDownloadBucket);
        readText(clients, "objectStoreDownloadHost", c.objectStoreDownloadHost);
        readText(clients, "appStoreURL", c.appStoreURL);
        readText(clients, "weiboPageURL", c.weiboPageURL);
    }
    // A list in the file replaces the old one, and an empty list clears it; without a list the old
    // one stays. Entries that are not strings, or are empty, are dropped.
    if (settings["bridgeAllowedHosts"].isArray()) {
        bridgeAllowedHosts_.clear();
        for (const auto& host : settings["bridgeAllowedHosts"].array())
            if (host.isString() && !host.string().empty()) bridgeAllowedHosts_.push_back(host.string());
    }
    readText(settings, "appReviewURL", appReviewURL_);
}

// Returns a copy, which the caller can go on using after the lock is released.
ZBEnvManager::ClientCredentials ZBEnvManager::clientCredentials() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return credentials_;
}

std::vector<std::string> ZBEnvManager::bridgeAllowedHosts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bridgeAllowedHosts_;
}

std::string ZBEnvManager::appReviewURL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return appReviewURL_;
}

// Each getter locks for itself, so two calls in a row may straddle a setEnvironmentParams and
// return hosts of different sets.
std::string ZBEnvManager::baseURL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.hosts.baseURL;
}
std::string ZBEnvManager::feBaseURL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.hosts.feBaseURL;
}
// Builds the requested set on the spot from the current sources, without switching to it. It
// therefore also reflects hosts and overrides that the snapshot has not taken in yet.
std::string ZBEnvManager::feBaseURLOfSet(bool testSet) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return (testSet ? testValues() : productionValues()).hosts.feBaseURL;
}
std::string ZBEnvManager::NAME_SERVICE_URL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.hosts.NAME_SERVICE_URL;
}
std::string ZBEnvManager::pictureBaseURL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Pictures come from the main host unless the settings name one of their own.
    return values_.pictureBaseURL.empty() ? values_.hosts.baseURL : values_.pictureBaseURL;
}
std::string ZBEnvManager::IMAGE_DOWNLOAD_URI() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.IMAGE_DOWNLOAD_URI;
}
std::string ZBEnvManager::avatarBaseURL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.avatarBaseURL.empty() ? values_.hosts.baseURL + "/avatar" : values_.avatarBaseURL;
}
std::string ZBEnvManager::OBJECT_STORE_SCHEME() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!values_.OBJECT_STORE_SCHEME.empty()) return values_.OBJECT_STORE_SCHEME;
    return values_.hosts.NAME_SERVICE_URL.rfind("https://", 0) == 0 ? "https" : "http";
}
std::string ZBEnvManager::cookieAuthName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.cookieAuthName;
}
// This and the numeric getters after it return the snapshot's number as configured, with no range
// check.
int ZBEnvManager::QOS_DISCONNECT_VAL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.QOS_DISCONNECT_VAL;
}
int ZBEnvManager::QOS_CONNECT_VAL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.QOS_CONNECT_VAL;
}
int ZBEnvManager::QOS_VAL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.QOS_VAL;
}
int ZBEnvManager::TCP_CONN_TIMEOUT() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.TCP_CONN_TIMEOUT;
}
int ZBEnvManager::IM_CONN_TIMEOUT() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.IM_CONN_TIMEOUT;
}
int ZBEnvManager::IM_DISCONN_TIMEOUT() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.IM_DISCONN_TIMEOUT;
}
int ZBEnvManager::CONTENT_TIMEOUT() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.CONTENT_TIMEOUT;
}
int ZBEnvManager::CONNECT_RETRY() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.CONNECT_RETRY;
}
int ZBEnvManager::CONTENT_RETRY() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.CONTENT_RETRY;
}
int ZBEnvManager::PING_INTERVAL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.PING_INTERVAL;
}
int ZBEnvManager::PING_TIMEOUT() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.PING_TIMEOUT;
}
int ZBEnvManager::PING_RETRY() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.PING_RETRY;
}
// Off in the test set unless its overrides turn it on; production keeps the default of Values
// unless overridden.
bool ZBEnvManager::messageLinkTLS() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.messageLinkTLS;
}
std::string ZBEnvManager::messageLinkCAFile() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.messageLinkCAFile;
}
