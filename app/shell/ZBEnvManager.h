#pragma once
// ZBEnvManager: the environment values of the run — server bases, the image download path, the session
// cookie name and the message link's timings — filled with the test set or the production set. The test
// set is used only in a development build whose development switch is on.
//
// The host bases are deployment values: each set starts with the loopback addresses of the local service
// and the launcher may replace them (setProductionHosts / setTestHosts) before setEnvironmentParams.
//
// Threading: safe from any thread; values are guarded and returned as copies.
#include <mutex>
#include <string>

class ZBEnvManager {
public:
    struct Hosts {
        std::string baseURL;
        std::string feBaseURL;
        std::string NAME_SERVICE_URL;
    };

    static ZBEnvManager& sharedInstance();

    // Writes every value from one set: test when ZVEnv says development build and the session centre's
    // development switch is on, production otherwise.
    void setEnvironmentParams();
    void setProductionHosts(Hosts hosts);
    void setTestHosts(Hosts hosts);
    bool usesTestValues() const;

    std::string baseURL() const;
    std::string feBaseURL() const;
    std::string NAME_SERVICE_URL() const;
    std::string IMAGE_DOWNLOAD_URI() const;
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

private:
    struct Values {
        Hosts hosts;
        std::string IMAGE_DOWNLOAD_URI = "/nameservice/downloadImage";
        std::string cookieAuthName;
        int QOS_DISCONNECT_VAL = 0, QOS_CONNECT_VAL = 2, QOS_VAL = 2;
        int TCP_CONN_TIMEOUT = 5, IM_CONN_TIMEOUT = 5, IM_DISCONN_TIMEOUT = 5, CONTENT_TIMEOUT = 5;
        int CONNECT_RETRY = 2, CONTENT_RETRY = 1;
        int PING_INTERVAL = 60, PING_TIMEOUT = 5, PING_RETRY = 1;
    };
    ZBEnvManager();
    Values productionValues() const;
    Values testValues() const;

    mutable std::mutex mutex_;
    Hosts productionHosts_, testHosts_;
    Values values_;
    bool usesTestValues_ = false;
};
