/*
 * Records what the app reports, in memory and in call order, behind one mutex. Starting, naming
 * the version and reporting are independent: events and page marks are kept even before a start.
 * The readers return copies, so a caller can walk them while other threads go on reporting.
 */
#include "AnalyticsClient.h"

#include <algorithm>

#include "Log.h"

AnalyticsClient& AnalyticsClient::sharedInstance() {
    static AnalyticsClient instance;
    return instance;
}

// An empty key leaves an earlier start as it was. A later start with a key replaces the key,
// policy and channel together.
void AnalyticsClient::startWithAppKey(const std::string& appKey, int reportPolicy,
                                      const std::string& channelId) {
    std::lock_guard lock(mutex_);
    if (appKey.empty()) {
        QLOG_WARN("analytics: start without an app key ignored");
        return;
    }
    started_ = true;
    appKey_ = appKey;
    reportPolicy_ = reportPolicy;
    channelId_ = channelId;
}

void AnalyticsClient::setAppVersion(const std::string& version) {
    std::lock_guard lock(mutex_);
    appVersion_ = version;
}

void AnalyticsClient::setLogEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    logEnabled_ = enabled;
}

// Takes no lock itself: the overload it calls locks the mutex, which is not recursive.
void AnalyticsClient::event(const std::string& eventId) {
    event(eventId, {});
}

void AnalyticsClient::event(const std::string& eventId, const Attributes& attributes) {
    std::lock_guard lock(mutex_);
    events_.push_back({eventId, attributes});
    if (logEnabled_) QLOG_DEBUG("analytics: event " + eventId);
}

void AnalyticsClient::beginLogPageView(const std::string& page) {
    std::lock_guard lock(mutex_);
    pages_.push_back({page, true});
    if (logEnabled_) QLOG_DEBUG("analytics: page begin " + page);
}

void AnalyticsClient::endLogPageView(const std::string& page) {
    std::lock_guard lock(mutex_);
    pages_.push_back({page, false});
    if (logEnabled_) QLOG_DEBUG("analytics: page end " + page);
}

bool AnalyticsClient::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

int AnalyticsClient::reportPolicy() const {
    std::lock_guard lock(mutex_);
    return reportPolicy_;
}

std::string AnalyticsClient::appVersion() const {
    std::lock_guard lock(mutex_);
    return appVersion_;
}

std::string AnalyticsClient::channelId() const {
    std::lock_guard lock(mutex_);
    return channelId_;
}

bool AnalyticsClient::isLogEnabled() const {
    std::lock_guard lock(mutex_);
    return logEnabled_;
}

// The started_ test matters for an empty argument, which would otherwise equal the empty key held
// before a start.
bool AnalyticsClient::isStartedWithAppKey(const std::string& appKey) const {
    std::lock_guard lock(mutex_);
    return started_ && appKey_ == appKey;
}

std::vector<AnalyticsClient::Event> AnalyticsClient::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<AnalyticsClient::PageMark> AnalyticsClient::pageMarks() const {
    std::lock_guard lock(mutex_);
    return pages_;
}

// Replays the marks in order. Begin A, begin B, begin A, end A leaves A, B.
std::vector<std::string> AnalyticsClient::openPages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> open;
    for (const auto& mark : pages_) {
        if (mark.begin) {
            open.push_back(mark.page);
        } else {
            // An end closes the latest begin of the same page; an end without a begin is ignored.
            auto it = std::find(open.rbegin(), open.rend(), mark.page);
            // A reverse iterator's base() is one place past its element, so it is advanced first.
            // For a match at index 2, base() would give 3 and this gives 2.
            if (it != open.rend()) open.erase(std::next(it).base());
        }
    }
    return open;
}

// Clears under a single lock, so no other thread sees a half-reset client.
void AnalyticsClient::reset() {
    std::lock_guard lock(mutex_);
    started_ = false;
    appKey_.clear();
    reportPolicy_ = 0;
    channelId_.clear();
    appVersion_.clear();
    logEnabled_ = false;
    events_.clear();
    pages_.clear();
}
