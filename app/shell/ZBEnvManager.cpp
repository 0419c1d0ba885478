/*
 * Keeps two sets of host addresses and one active set of values, which the getters read.
 * setEnvironmentParams chooses the test or the production set and rebuilds the active values from
 * it, so replaced hosts count only from the next such call. One mutex guards the hosts, the active
 * values and the flag that tells which set is in use.
 */
#include "ZBEnvManager.h"

#include "AuthorizationCenter.h"
#include "ZVEnv.h"

ZBEnvManager& ZBEnvManager::sharedInstance() {
    // C++ runs this initialiser once even when several threads arrive together. The object is
    // never deleted, so code that runs during exit can still read it.
    static ZBEnvManager* manager = new ZBEnvManager();  // lives for the run
    return *manager;
}

ZBEnvManager::ZBEnvManager()
    : productionHosts_{"http://127.0.0.1:8080", "http://127.0.0.1:8080/fe", "http://127.0.0.1:8080"},
      testHosts_{"http://127.0.0.1:18080", "http://127.0.0.1:18080/fe", "http://127.0.0.1:18081"} {
    // Production values are in place from the start, so the getters work before
    // setEnvironmentParams has run, and they agree with usesTestValues_ being false.
    values_ = productionValues();
}

// Takes no lock itself: setEnvironmentParams calls it with mutex_ held, and std::mutex must not be
// locked twice by one thread. Fields not set here keep the defaults written in Values.
ZBEnvManager::Values ZBEnvManager::productionValues() const {
    Values v;
    v.hosts = productionHosts_;
    v.cookieAuthName = "vlt-session-id";
    return v;
}

ZBEnvManager::Values ZBEnvManager::testValues() const {
    Values v;
    v.hosts = testHosts_;
    v.cookieAuthName = "vlt-test-session-id";
    // Only the values that differ are written. CONTENT_TIMEOUT goes from 5 to 500, for example,
    // while TCP_CONN_TIMEOUT keeps its default of 5.
    v.IM_CONN_TIMEOUT = 500;
    v.IM_DISCONN_TIMEOUT = 500;
    v.CONTENT_TIMEOUT = 500;
    v.CONTENT_RETRY = 0;
    v.PING_INTERVAL = 50;
    v.PING_TIMEOUT = 50;
    v.PING_RETRY = 0;
    return v;
}

void ZBEnvManager::setEnvironmentParams() {
    // Asked before the lock is taken, so no outside code runs while mutex_ is held.
    bool test = ZVEnv::isDevelopmentEnv() && AuthorizationCenter::defaultCenter().isDevelopment();
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag and the values change under one lock, so no getter sees a half-written set.
    usesTestValues_ = test;
    values_ = test ? testValues() : productionValues();
}

void ZBEnvManager::setProductionHosts(Hosts hosts) {
    // Stores the hosts only; values_ keeps its old copy until setEnvironmentParams runs.
    std::lock_guard<std::mutex> lock(mutex_);
    productionHosts_ = std::move(hosts);
}

void ZBEnvManager::setTestHosts(Hosts hosts) {
    std::lock_guard<std::mutex> lock(mutex_);
    testHosts_ = std::move(hosts);
}

bool ZBEnvManager::usesTestValues() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return usesTestValues_;
}

// Each getter copies one value under the lock. Two getters called in a row may therefore answer
// from different sets if setEnvironmentParams runs between them.
std::string ZBEnvManager::baseURL() const { std::lock_guard<std::mutex> lock(mutex_); return values_.hosts.baseURL; }
std::string ZBEnvManager::feBaseURL() const { std::lock_guard<std::mutex> lock(mutex_); return values_.hosts.feBaseURL; }
std::string ZBEnvManager::NAME_SERVICE_URL() const { std::lock_guard<std::mutex> lock(mutex_); return values_.hosts.NAME_SERVICE_URL; }
std::string ZBEnvManager::IMAGE_DOWNLOAD_URI() const { std::lock_guard<std::mutex> lock(mutex_); return values_.IMAGE_DOWNLOAD_URI; }
std::string ZBEnvManager::cookieAuthName() const { std::lock_guard<std::mutex> lock(mutex_); return values_.cookieAuthName; }
int ZBEnvManager::QOS_DISCONNECT_VAL() const { std::lock_guard<std::mutex> lock(mutex_); return values_.QOS_DISCONNECT_VAL; }
int ZBEnvManager::QOS_CONNECT_VAL() const { std::lock_guard<std::mutex> lock(mutex_); return values_.QOS_CONNECT_VAL; }
int ZBEnvManager::QOS_VAL() const { std::lock_guard<std::mutex> lock(mutex_); return values_.QOS_VAL; }
int ZBEnvManager::TCP_CONN_TIMEOUT() const { std::lock_guard<std::mutex> lock(mutex_); return values_.TCP_CONN_TIMEOUT; }
int ZBEnvManager::IM_CONN_TIMEOUT() const { std::lock_guard<std::mutex> lock(mutex_); return values_.IM_CONN_TIMEOUT; }
int ZBEnvManager::IM_DISCONN_TIMEOUT() const { std::lock_guard<std::mutex> lock(mutex_); return values_.IM_DISCONN_TIMEOUT; }
int ZBEnvManager::CONTENT_TIMEOUT() const { std::lock_guard<std::mutex> lock(mutex_); return values_.CONTENT_TIMEOUT; }
int ZBEnvManager::CONNECT_RETRY() const { std::lock_guard<std::mutex> lock(mutex_); return values_.CONNECT_RETRY; }
int ZBEnvManager::CONTENT_RETRY() const { std::lock_guard<std::mutex> lock(mutex_); return values_.CONTENT_RETRY; }
int ZBEnvManager::PING_INTERVAL() const { std::lock_guard<std::mutex> lock(mutex_); return values_.PING_INTERVAL; }
int ZBEnvManager::PING_TIMEOUT() const { std::lock_guard<std::mutex> lock(mutex_); return values_.PING_TIMEOUT; }
int ZBEnvManager::PING_RETRY() const { std::lock_guard<std::mutex> lock(mutex_); return values_.PING_RETRY; }
