/*
 * Keeps one registered app id and the list of URLs accepted for it, both behind a single mutex.
 * handleOpenURL accepts a URL when its scheme, as urlSchemeOf extracts it, equals the registered
 * id; until registerApp has stored an id, it refuses every URL.
 */
#include "WeChatLinkClient.h"

#include <algorithm>
#include <cctype>

std::string urlSchemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme = url.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return "";
    for (char& c : scheme) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return "";
        c = static_cast<char>(std::tolower(u));
    }
    return scheme;
}

WeChatLinkClient& WeChatLinkClient::sharedInstance() {
    static WeChatLinkClient instance;
    return instance;
}

bool WeChatLinkClient::registerApp(const std::string& appId) {
    if (appId.empty()) return false;
    std::lock_guard lock(mutex_);
    appId_ = appId;
    return true;
}

std::string WeChatLinkClient::registeredAppId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

bool WeChatLinkClient::handleOpenURL(const std::string& url) {
    std::lock_guard lock(mutex_);
    std::string id = appId_;
    // urlSchemeOf answers in lower case, so the id is lowered as well; an id registered with
    // capitals would otherwise never match.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    // A text without a scheme gives "", which would equal an id not yet registered, hence the
    // check for an empty id.
    if (id.empty() || urlSchemeOf(url) != id) return false;
    handled_.push_back(url);
    return true;
}

std::vector<std::string> WeChatLinkClient::handledURLs() const {
    std::lock_guard lock(mutex_);
    return handled_;
}

void WeChatLinkClient::reset() {
    std::lock_guard lock(mutex_);
    appId_.clear();
    handled_.clear();
}
