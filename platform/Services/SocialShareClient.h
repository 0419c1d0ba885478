#pragma once
// The social-share client for QQ, Qzone, WeChat chats, WeChat Moments and Weibo, as the app uses it:
// set up with the app key and each platform's registration (ids, keys, secrets, page addresses), the
// per-platform share data of the shared default share record, installed-app checks by URL scheme, the
// setting that hides the client's own completion toast, and a post to one or more platforms whose
// completion gives a response code: 200 shared, 5052 cancelled by the user, anything else failed.
//
// Nothing leaves the process. Every post is recorded with a copy of the share data as it was at that
// moment; the response code is chosen by tests (`setResponseCodeForTesting`, 200 until changed), and
// which apps count as installed too (`setInstalledURLSchemes`; by default QQ, WeChat and Weibo are, so
// that a person running the app sees every target). Keys and secrets are kept, never logged.
//
// Threading: main thread (like the screens that use it); completions run on the main queue.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class UIImage;
class UIViewController;

// Platform names.
inline const std::string SocialSharePlatformQQ = "qq";
inline const std::string SocialSharePlatformQzone = "qzone";
inline const std::string SocialSharePlatformWechatSession = "wxsession";
inline const std::string SocialSharePlatformWechatTimeline = "wxtimeline";
inline const std::string SocialSharePlatformSina = "sina";

// Message kinds of the per-platform data.
enum SocialShareMessageType {
    SocialShareMessageTypeDefault = 0,      // text, picture and link
    SocialShareMessageTypeQQImage = 1,      // QQ: a picture
    SocialShareMessageTypeWechatImage = 2,  // WeChat chats and Moments: a picture
    SocialShareMessageTypeWechatWeb = 3,    // WeChat chats and Moments: a web page (title and link)
};

// The client's response codes.
inline constexpr int SocialShareResponseSuccess = 200;
inline constexpr int SocialShareResponseCancel = 5052;
inline constexpr int SocialShareResponseFail = 5050;

struct SocialSharePlatformData {
    int messageType = SocialShareMessageTypeDefault;
    std::string title;
    std::string url;
    bool operator==(const SocialSharePlatformData&) const = default;
};

// The shared default share record: per-platform data that stays from one share to the next.
struct SocialShareData {
    SocialSharePlatformData qqData;
    SocialSharePlatformData qzoneData;
    SocialSharePlatformData wechatSessionData;
    SocialSharePlatformData wechatTimelineData;
    SocialSharePlatformData sinaData;
    // The data of a platform by its name; nullptr for an unknown name.
    SocialSharePlatformData* dataForPlatform(const std::string& platform);
    const SocialSharePlatformData* dataForPlatform(const std::string& platform) const;
};

// A picture given by its address instead of image data.
struct SocialShareURLResource {
    enum Type { Image = 1 };
    Type type = Image;
    std::string url;
    bool operator==(const SocialShareURLResource&) const = default;
};

struct SocialShareResponse {
    int responseCode = 0;
    std::string platform;  // the first platform of the post
};

struct SocialSharePost {
    std::vector<std::string> platforms;
    std::string text;
    std::shared_ptr<UIImage> image;
    std::shared_ptr<SocialShareURLResource> urlResource;  // nullptr when none
    std::weak_ptr<UIViewController> presenter;
    SocialShareData data;  // the share data as it was when posted
    int responseCode = 0;  // what the completion received (0 until it ran)
};

class SocialShareClient {
public:
    using Completion = std::function<void(const SocialShareResponse&)>;

    static SocialShareClient& sharedInstance();

    // Set-up.
    void setAppKey(const std::string& appKey);
    void setLogEnabled(bool enabled);
    void setSupportedInterfaceOrientations(int mask);
    void setWechatAppId(const std::string& appId, const std::string& appSecret, const std::string& url);
    void setSinaSSOWithAppKey(const std::string& appKey, const std::string& appSecret,
                              const std::string& redirectURL);
    void setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url);
    // Targets among these platform names are left out wherever the matching app is missing.
    void hideNotInstalledPlatforms(const std::vector<std::string>& platforms);

    bool hasAppKey() const { return !appKey_.empty(); }
    bool isLogEnabled() const { return logEnabled_; }
    int supportedInterfaceOrientations() const { return orientations_; }
    std::string wechatAppId() const { return wechatAppId_; }
    std::string qqAppId() const { return qqAppId_; }
    std::string sinaAppKey() const { return sinaAppKey_; }
    bool isConfiguredWithAppKey(const std::string& appKey) const {
        return !appKey.empty() && appKey == appKey_;
    }

    // Installed apps, by URL scheme ("mqq://", "weixin://", …).
    void setInstalledURLSchemes(std::set<std::string> schemes);
    bool canOpenURL(const std::string& url) const;
    // Whether a platform's app is there ("sina" always is: the client shares to Weibo on the web).
    bool isPlatformInstalled(const std::string& platform) const;
    // `platforms` without the hidden ones whose app is missing, in the same order.
    std::vector<std::string> visiblePlatforms(const std::vector<std::string>& platforms) const;

    // The client's own completion toast; the app switches it off before each post.
    void setToastHidden(bool hidden, int position);
    bool isToastHidden() const { return toastHidden_; }
    int toastPosition() const { return toastPosition_; }

    SocialShareData& defaultShareData() { return data_; }

    // Posts to the platforms (the app always passes one). The completion runs on the main queue with
    // the response code; with no platform or an unknown one it gets SocialShareResponseFail.
    void post(const std::vector<std::string>& platforms, const std::string& text,
              const std::shared_ptr<UIImage>& image,
              const std::shared_ptr<SocialShareURLResource>& urlResource,
              const std::shared_ptr<UIViewController>& presenter, Completion completion);

    // URLs the share apps open the app with; true when one of the configured platforms owns the URL
    // ("wx<id>", "tencent<id>", "wb<key>" schemes).
    bool handleOpenURL(const std::string& url);
    void applicationDidBecomeActive();
    int becameActiveCount() const { return becameActive_; }

    // Tests.
    void setResponseCodeForTesting(int code) { responseCode_ = code; }
    const std::vector<SocialSharePost>& posts() const { return posts_; }
    const std::vector<std::string>& handledURLs() const { return handledURLs_; }
    void reset();

private:
    std::string appKey_;
    bool logEnabled_ = false;
    int orientations_ = 0;
    std::string wechatAppId_, wechatAppSecret_, wechatURL_;
    std::string sinaAppKey_, sinaAppSecret_, sinaRedirectURL_;
    std::string qqAppId_, qqAppKey_, qqURL_;
    std::set<std::string> hiddenWhenMissing_;
    std::set<std::string> installedSchemes_ = {"mqq", "weixin", "sinaweibo"};
    bool toastHidden_ = false;
    int toastPosition_ = 0;
    SocialShareData data_;
    int responseCode_ = SocialShareResponseSuccess;
    std::vector<SocialSharePost> posts_;
    std::vector<std::string> handledURLs_;
    int becameActive_ = 0;
};
