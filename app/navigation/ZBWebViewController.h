#pragma once
// ZBWebViewController: the generic web screen. Given an address (completed with "http://" when it has no
// scheme) and optionally a title, it shows the page under the app's own navigation bar, takes the page's
// title after each finished load when no title was given, and answers the page's script-bridge messages:
// a message whose "action" names one of the app's screens pushes that screen.
//
// Only http(s) addresses with a host are loaded (canLoad()), and the bridge acts on a page's messages
// only while the page on show is on the web front end's host (ZBEnvManager feBaseURL) or on a host of
// the settings' allow-list; messages from any other page are dropped. A page that cannot be loaded shows
// the web view's own failure page, and the web view logs why; so does an address the screen will not load
// (none, or not http(s) with a host), and the screen logs why. The screen itself shows no other message.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "ScriptBridge.h"
#include "ZBViewController.h"
#include "ZBWebView.h"

class ZBWebViewController : public ZBViewController, public UIWebViewDelegate {
public:
    // initWithURL:
    explicit ZBWebViewController(const std::string& url);
    static std::shared_ptr<ZBWebViewController> create(const std::string& url) {
        return std::make_shared<ZBWebViewController>(url);
    }

    const std::string& urlStr() const { return urlStr_; }
    // Whether the address is one the screen loads (http or https with a host).
    bool canLoad() const;
    const std::optional<std::string>& navTitle() const { return navTitle_; }
    void setNavTitle(std::optional<std::string> title) { navTitle_ = std::move(title); }
    const std::shared_ptr<ZBWebView>& webView();
    const std::shared_ptr<ScriptBridge>& bridge() const { return bridge_; }

    void viewDidLoad() override;
    // Pushes the screen the action names; unknown actions do nothing.
    void handleAction(const std::string& action);

    using UIWebViewDelegate::webView;
    bool webView(UIWebView& webView, const NSURLRequest& request,
                 UIWebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(UIWebView& webView) override;

    // "http://" in front of an address without "http://" or "https://".
    static std::string completedURL(const std::string& url);
    // The lower-case host of an http(s) address; none for other addresses.
    static std::optional<std::string> hostOfURL(const std::string& url);
    // Whether a page at `url` may drive the bridge.
    static bool isBridgeAllowedForURL(const std::string& url);

private:
    void handleBridgeMessage(const Value& message);
    std::string urlStr_;
    bool noAddress_ = false;  // opened with an empty address
    std::optional<std::string> navTitle_;
    std::shared_ptr<ZBWebView> webView_;
    std::shared_ptr<ScriptBridge> bridge_;
};
