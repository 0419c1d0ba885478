#pragma once
// The script bridge between a web view's page and the app: the page's messages (dictionaries, or any
// value) reach the default handler together with an answer callback; the app sends messages to the page,
// optionally waiting for the page's answer. The bridge becomes the web view's delegate and passes every
// web-view event on to the receiver given at creation.
//
// With no script engine behind the web view, the page side is the bridge's own record: what the app
// sends (and every answer it gives) is kept in pageLog(), and tests or the tour speak for the page with
// injectMessageFromPage and answerFromPage. The messages a page states for its scripts
// (UIWebView::pageMessages) reach the handler after each finished load, once the receiver has heard of it.
// currentPageURL() is the address of the page on show, so that the app can decide whether to act on a message
// from it.
//
// The owner keeps the bridge; the bridge holds the web view and the receiver weakly. An answer callback
// kept past the bridge's end does nothing.
//
// Threading: main thread only; the handler and answer callbacks run on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIWebView.h"
#include "Value.h"

class ScriptBridge : public UIWebViewDelegate, public std::enable_shared_from_this<ScriptBridge> {
public:
    using ResponseCallback = std::function<void(const Value& responseData)>;
    using Handler = std::function<void(const Value& data, const ResponseCallback& responseCallback)>;

    // What went to the page: a message (with its callback id when the app waits for an answer), or the
    // app's answer to one of the page's messages (its responseId).
    struct PageMessage {
        Value data;
        std::string callbackId;
        std::string responseId;
    };

    // bridgeForWebView:webViewDelegate:handler: — the bridge becomes `webView`'s delegate.
    static std::shared_ptr<ScriptBridge> bridgeForWebView(const std::shared_ptr<UIWebView>& webView,
                                                          std::weak_ptr<UIWebViewDelegate> webViewDelegate,
                                                          Handler handler);

    // send: / send:responseCallback: — a message to the page.
    void send(const Value& data);
    void send(const Value& data, ResponseCallback responseCallback);

    // The address of the page on show ("" when none).
    std::string currentPageURL() const;
    std::shared_ptr<UIWebView> webView() const { return webView_.lock(); }

    // ---- The page's side (tests and the tour) ----
    // Delivers `data` to the default handler as the page on show sends it, at once. Returns the message's
    // callback id, under which the handler's answer appears in pageLog().
    std::string injectMessageFromPage(const Value& data);
    // The page answers the app's message with `callbackId`; false when no callback waits under it.
    bool answerFromPage(const std::string& callbackId, const Value& responseData);
    const std::vector<PageMessage>& pageLog() const { return pageLog_; }

    // The receiver's events, passed on.
    using UIWebViewDelegate::webView;
    bool webView(UIWebView& webView, const NSURLRequest& request,
                 UIWebViewNavigationType navigationType) override;
    void webViewDidStartLoad(UIWebView& webView) override;
    void webViewDidFinishLoad(UIWebView& webView) override;
    void webView(UIWebView& webView, const NSError& error) override;
    void webViewDidReceiveProgress(UIWebView& webView, double progress) override;

    ScriptBridge(const std::shared_ptr<UIWebView>& webView, std::weak_ptr<UIWebViewDelegate> webViewDelegate,
                 Handler handler);

private:
    std::weak_ptr<UIWebView> webView_;
    std::weak_ptr<UIWebViewDelegate> receiver_;
    Handler handler_;
    std::vector<PageMessage> pageLog_;
    std::vector<std::pair<std::string, ResponseCallback>> waiting_;
    unsigned long nextAppCallback_ = 1;
    unsigned long nextPageCallback_ = 1;
};

using ScriptBridgePtr = std::shared_ptr<ScriptBridge>;
