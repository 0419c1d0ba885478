#pragma once
// ZBEnvManager: the environment values of the run — server bases, the image download path, the session
// cookie name and the message link's timings — filled with the test set or the production set. The test
// set is used only in a development build whose development switch is on. The outside service clients
// (WeChat link, analytics, social share, feedback) take their keys from here (clientCredentials).
//
// Deployment values come from the container's settings file (settingsPath(), JSON), each entry replacing
// the built-in default:
//   {"production": {"baseURL": …, "feBaseURL": …, "NAME_SERVICE_URL": …, "pictureBaseURL": …,
//                   "avatarBaseURL": …, "cookieAuthName": …, "PING_INTERVAL": 60, "messageLinkTLS": true,
//                   "messageLinkCAFile": "/path/ca.pem", …any value of the table},
//    "test": {…the same keys…},
//    "clients": {"wechatAppId": …, "pushProductionAppKey": …, …see ClientCredentials},
//    "bridgeAllowedHosts": ["host", …],
//    "appReviewURL": "the app's review page in the store"}
// The launcher may also replace the hosts (setProductionHosts / setTestHosts), e.g. for the demo service;
// the avatar store then follows the new API base.
// Keys and secrets of the outside clients are handed to the clients only: never logged, never shown.
//
// The development switch belongs to the session centre above this folder; the centre hands in how to read
// it (setDevelopmentSwitch) when it is made. Until then the switch reads as off.
//
// Threading: safe from any thread; values are guarded and returned as copies.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Value.h"

class ZBEnvManager {
public:
    struct Hosts {
        std::string baseURL;
        std::string feBaseURL;
        std::string NAME_SERVICE_URL;
    };
    // Registrations with the outside services. The defaults have the services' forms; a deployment
    // puts its own in the settings file under "clients" with these names.
    struct ClientCredentials {
        std::string pushDevelopmentAppId, pushDevelopmentAppKey, pushDevelopmentAppSecret;
        std::string pushProductionAppId, pushProductionAppKey, pushProductionAppSecret;
        std::string analyticsDevelopmentAppKey, analyticsProductionAppKey;
        std::string wechatAppId, wechatAppSecret;
        std::string weiboAppKey, weiboAppSecret, weiboRedirectURL;
        std::string qqAppId, qqAppKey;
        std::string makerPageURL;
        // What the message link's connect carries, shared with the message server. No default: without
        // it the app does not connect.
        std::string messageLinkCredential;
        // The official QQ group offered when nothing is stored yet: decimal number and hexadecimal join key.
        std::string qqGroupNumber, qqGroupKey;
        // The object store's own download (signed by the app): key pair, bucket and public host. No
        // defaults: without a key pair that download refuses to start.
        std::string objectStoreAccessKeyId, objectStoreSecretAccessKey;
        std::string objectStoreDownloadBucket, objectStoreDownloadHost;
        // Pages named in the forecast's share texts: the app's App Store page and the product's Weibo page.
        std::string appStoreURL, weiboPageURL;
    };

    static ZBEnvManager& sharedInstance();

    // Writes every value from one set: test when ZVEnv says development build and the session centre's
    // development switch is on, production otherwise.
    void setEnvironmentParams();
    // How to read the session centre's development switch (called outside this object's lock).
    void setDevelopmentSwitch(std::function<bool()> isOn);
    // A development build with the switch on: what the next setEnvironmentParams takes the test set for.
    bool developmentInEffect() const;
    void setProductionHosts(Hosts hosts);
    void setTestHosts(Hosts hosts);
    bool usesTestValues() const;

    // "<container>/Library/AppSettings.json".
    static std::string settingsPath();
    // Reads the settings file (a missing file changes nothing; an unreadable one is logged and ignored).
    // Takes effect at the next setEnvironmentParams.
    bool loadSettingsFile(const std::string& path);
    void applySettings(const Value& settings);
    // Back to the built-in defaults (tests).
    void resetToDefaults();

    std::string baseURL() const;
    std::string feBaseURL() const;
    // The web front end's base of the test set (true) or of the production set, whichever set is in force.
    std::string feBaseURLOfSet(bool testSet) const;
    std::string NAME_SERVICE_URL() const;
    // The picture base, or the API base when the deployment names none.
    std::string pictureBaseURL() const;
    std::string IMAGE_DOWNLOAD_URI() const;
    // The avatar image store: the set's "avatarBaseURL" when the settings name one, else the API base
    // followed by "/avatar". Avatar addresses are this, "/" and the picture's attachment id.
    std::string avatarBaseURL() const;
    // "http" or "https": how object-store URLs begin. The set's "OBJECT_STORE_SCHEME" when the settings
    // name one, else the name service's own scheme (the store's signatures come from it).
    std::string OBJECT_STORE_SCHEME() const;
    std::string cookieAuthName() const;
    int QOS_DISCONNECT_VAL() const;
    int QOS_CONNECT_VAL() const;
    int QOS_VAL() const;
    int TCP_CONN_TIMEOUT() const;
    int IM_CONN_TIMEOUT() const;
    int IM_DISCONN_TIMEOUT() const;
    int CONTENT_TIMEOUT() const;
    int CONNECT_RETRY() const;
    int CONTENT_RETRY() const;
    int PING_INTERVAL() const;
    int PING_TIMEOUT() const;
    int PING_RETRY() const;
    // The message link runs over TLS: on in the production set, off in the test set. The peer's chain is
    // checked against the authorities of messageLinkCAFile (PEM), or the system store when that is empty.
    bool messageLinkTLS() const;
    std::string messageLinkCAFile() const;
    // Names the CA file in both sets (the launcher's --link-ca-file); takes effect at the next
    // setEnvironmentParams.
    void setMessageLinkCAFile(const std::string& path);

    ClientCredentials clientCredentials() const;
    // Hosts besides the web front end's whose pages may drive the script bridge.
    std::vector<std::string> bridgeAllowedHosts() const;
    // The store's review page of the app; empty when the deployment names none.
    std::string appReviewURL() const;

private:
    struct Values {
        Hosts hosts;
        std::string IMAGE_DOWNLOAD_URI = "/nameservice/downloadImage";
        std::string OBJECT_STORE_SCHEME;
        // The host of the service's own pictures (the answer banner); empty: the API base.
        std::string pictureBaseURL;
        // The avatar image store; empty: "<API base>/avatar".
        std::string avatarBaseURL;
        std::string cookieAuthName;
        int QOS_DISCONNECT_VAL = 0, QOS_CONNECT_VAL = 2, QOS_VAL = 2;
        int TCP_CONN_TIMEOUT = 5, IM_CONN_TIMEOUT = 5, IM_DISCONN_TIMEOUT = 5, CONTENT_TIMEOUT = 5;
        int CONNECT_RETRY = 2, CONTENT_RETRY = 1;
        int PING_INTERVAL = 60, PING_TIMEOUT = 5, PING_RETRY = 1;
        bool messageLinkTLS = true;
        std::string messageLinkCAFile;
    };
    ZBEnvManager();
    Values productionValues() const;
    Values testValues() const;
    static void applyOverrides(Values& values, const Value& overrides);

    mutable std::mutex mutex_;
    Hosts productionHosts_, testHosts_;
    Value productionOverrides_, testOverrides_;
    ClientCredentials credentials_;
    std::vector<std::string> bridgeAllowedHosts_;
    std::string appReviewURL_;
    Values values_;
    bool usesTestValues_ = false;
    std::function<bool()> developmentSwitch_;
};
