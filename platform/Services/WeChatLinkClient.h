#pragma once
// The WeChat app-link client: the app registers its WeChat open-platform app id at launch, and hands
// back the URLs that WeChat opens the app with. A URL belongs to WeChat when its scheme is the
// registered app id ("wx…://…"); such URLs are recorded for tests and answered with true.
//
// Threading: safe from any thread (one lock).
#include <mutex>
#include <string>
#include <vector>

class WeChatLinkClient {
public:
    static WeChatLinkClient& sharedInstance();

    // False (and nothing registered) for an empty id.
    bool registerApp(const std::string& appId);
    std::string registeredAppId() const;
    // True when the URL's scheme is the registered app id.
    bool handleOpenURL(const std::string& url);
    std::vector<std::string> handledURLs() const;
    void reset();

private:
    mutable std::mutex mutex_;
    std::string appId_;
    std::vector<std::string> handled_;
};

// The scheme of a URL text, lower-cased ("" when there is none).
std::string urlSchemeOf(const std::string& url);
