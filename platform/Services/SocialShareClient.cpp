/*
 * Holds the share set-up, tells which platforms' apps are present, and turns each post into a
 * record plus a later completion. App checks map a platform name to a URL scheme and look it up in
 * one set of installed schemes, which visiblePlatforms also relies on. A post copies the shared
 * share data, so a screen fills defaultShareData() before it calls post. The response code is
 * fixed at that moment, but reaches the record and the completion only when the main queue runs
 * the block.
 */
#include "SocialShareClient.h"

#include <algorithm>
#include <cctype>

#include "Dispatch.h"
#include "Log.h"
#include "WeChatLinkClient.h"  // urlSchemeOf

namespace {
// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The URL scheme whose app serves a platform ("" when the platform needs no app).
std::string schemeOfPlatform(const std::string& platform) {
    if (platform == SocialSharePlatformQQ || platform == SocialSharePlatformQzone) return "mqq";
    if (platform == SocialSharePlatformWechatSession || platform == SocialSharePlatformWechatTimeline)
        return "weixin";
    // Weibo ends here as well as unknown names, so isPlatformInstalled reports true for both.
    return "";
}
}  // namespace

SocialSharePlatformData* SocialShareData::dataForPlatform(const std::string& platform) {
    // std::as_const picks the const overload; without it this function would call itself for ever.
    // Casting the const away is fine because this overload only runs on a non-const record.
    return const_cast<SocialSharePlatformData*>(std::as_const(*this).dataForPlatform(platform));
}

const SocialSharePlatformData* SocialShareData::dataForPlatform(const std::string& platform) const {
    if (platform == SocialSharePlatformQQ) return &qqData;
    if (platform == SocialSharePlatformQzone) return &qzoneData;
    if (platform == SocialSharePlatformWechatSession) return &wechatSessionData;
    if (platform == SocialSharePlatformWechatTimeline) return &wechatTimelineData;
    if (platform == SocialSharePlatformSina) return &sinaData;
    // post relies on this nullptr to recognise an unknown platform.
    return nullptr;
}

SocialShareClient& SocialShareClient::sharedInstance() {
    static SocialShareClient instance;
    return instance;
}

void SocialShareClient::setAppKey(const std::string& appKey) {
    appKey_ = appKey;
}
void SocialShareClient::setLogEnabled(bool enabled) {
    logEnabled_ = enabled;
}
void SocialShareClient::setSupportedInterfaceOrientations(int mask) {
    orientations_ = mask;
}

void SocialShareClient::setWechatAppId(const std::string& appId, const std::string& appSecret,
                                       const std::string& url) {
    wechatAppId_ = appId;
    wechatAppSecret_ = appSecret;
    wechatURL_ = url;
}

void SocialShareClient::setSinaSSOWithAppKey(const std::string& appKey, const std::string& appSecret,
                                             const std::string& redirectURL) {
    sinaAppKey_ = appKey;
    sinaAppSecret_ = appSecret;
    sinaRedirectURL_ = redirectURL;
}

void SocialShareClient::setQQWithAppId(const std::string& appId, const std::string& appKey,
                                       const std::string& url) {
    qqAppId_ = appId;
    qqAppKey_ = appKey;
    qqURL_ = url;
}

void SocialShareClient::hideNotInstalledPlatforms(const std::vector<std::string>& platforms) {
    // Adds to the names from earlier calls; only reset() takes names out again.
    hiddenWhenMissing_.insert(platforms.begin(), platforms.end());
}

void SocialShareClient::setInstalledURLSchemes(std::set<std::string> schemes) {
    // Replaces the whole set, the three default schemes included. Schemes are stored in lower case
    // to match those of schemeOfPlatform, so "MQQ" counts for "mqq".
    installedSchemes_.clear();
    for (const auto& scheme : schemes) installedSchemes_.insert(lower(scheme));
}

bool SocialShareClient::canOpenURL(const std::string& url) const {
    std::string scheme = urlSchemeOf(url);
    return !scheme.empty() && installedSchemes_.count(scheme) > 0;
}

bool SocialShareClient::isPlatformInstalled(const std::string& platform) const {
    std::string scheme = schemeOfPlatform(platform);
    return scheme.empty() || installedSchemes_.count(scheme) > 0;
}

std::vector<std::string> SocialShareClient::visiblePlatforms(
    const std::vector<std::string>& platforms) const {
    std::vector<std::string> visible;
    for (const auto& platform : platforms) {
        // Both conditions must hold to drop a name. With "qq" and "sina" set to hide and only
        // "weixin" installed, {"qq", "wxsession", "sina"} becomes {"wxsession", "sina"}:
        // "wxsession" was never set to hide, and "sina" needs no app.
        if (hiddenWhenMissing_.count(platform) && !isPlatformInstalled(platform)) continue;
        visible.push_back(platform);
    }
    return visible;
}

void SocialShareClient::setToastHidden(bool hidden, int position) {
    toastHidden_ = hidden;
    toastPosition_ = position;
}

void SocialShareClient::post(const std::vector<std::string>& platforms, const std::string& text,
                             const std::shared_ptr<UIImage>& image,
                             const std::shared_ptr<SocialShareURLResource>& urlResource,
                             const std::shared_ptr<UIViewController>& presenter, Completion completion) {
    SocialSharePost post;
    post.platforms = platforms;
    post.text = text;
    post.image = image;
    post.urlResource = urlResource;
    // The record holds the presenter weakly, so the list of posts does not keep a closed screen
    // alive.
    post.presenter = presenter;
    post.data = data_;
    // std::all_of is true for an empty list, hence the separate test. One unknown name fails the
    // whole post, even beside known ones.
    bool known = !platforms.empty() && std::all_of(platforms.begin(), platforms.end(), [&](const auto& p) {
        return data_.dataForPlatform(p) != nullptr;
    });
    // Read now, so a code set after this call affects later posts only.
    int code = known ? responseCode_ : SocialShareResponseFail;
    if (logEnabled_)
        QLOG_DEBUG("share: post to " + (platforms.empty() ? std::string("nothing") : platforms[0]));
    // The block finds its record by index, since later posts may reallocate the vector and leave a
    // pointer dangling.
    std::size_t index = posts_.size();
    posts_.push_back(std::move(post));
    SocialShareResponse response{code, platforms.empty() ? std::string() : platforms[0]};
    // Queued even for a failed post, so the completion runs after post has returned, whatever the
    // outcome.
    DispatchQueue::main()->async([this, index, response, completion = std::move(completion)] {
        // The bounds check covers a reset() that emptied the list before the block ran; the
        // completion is still called. The code is stored first, so a completion that looks at
        // posts() finds it there.
        if (index < posts_.size()) posts_[index].responseCode = response.responseCode;
        if (completion) completion(response);
    });
}

bool SocialShareClient::handleOpenURL(const std::string& url) {
    std::string scheme = urlSchemeOf(url);
    // The WeChat id is itself the scheme, while the other two get a prefix: a QQ id "12AB" owns
    // "tencent12ab". The empty checks keep an unconfigured platform from claiming a bare "tencent"
    // or "wb".
    bool ours = !scheme.empty() && ((!wechatAppId_.empty() && scheme == lower(wechatAppId_)) ||
                                    (!qqAppId_.empty() && scheme == "tencent" + lower(qqAppId_)) ||
                                    (!sinaAppKey_.empty() && scheme == "wb" + lower(sinaAppKey_)));
    // URLs that belong to no configured platform are left out of the record.
    if (ours) handledURLs_.push_back(url);
    return ours;
}

void SocialShareClient::applicationDidBecomeActive() {
    ++becameActive_;
}

// Repeats the default values of the members in the class, so a new field or a changed default has
// to be entered in both places.
void SocialShareClient::reset() {
    appKey_.clear();
    logEnabled_ = false;
    orientations_ = 0;
    wechatAppId_.clear();
    wechatAppSecret_.clear();
    wechatURL_.clear();
    sinaAppKey_.clear();
    sinaAppSecret_.clear();
    sinaRedirectURL_.clear();
    qqAppId_.clear();
    qqAppKey_.clear();
    qqURL_.clear();
    hiddenWhenMissing_.clear();
    installedSchemes_ = {"mqq", "weixin", "sinaweibo"};
    toastHidden_ = false;
    toastPosition_ = 0;
    data_ = SocialShareData{};
    responseCode_ = SocialShareResponseSuccess;
    posts_.clear();
    handledURLs_.clear();
    becameActive_ = 0;
}
