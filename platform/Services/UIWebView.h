#pragma once
// The web view: loads a page (an http or https request) through the network layer's session, shares the
// app's cookie store, and shows the page simply: its text with the markup stripped. There is no script
// engine; script evaluation answers the few expressions the app asks ("document.title"), and every other
// script answers "". A page may hold sections for several routes, as a single-page front end does
// (`<section id="/notice/2">`): the address's fragment ("#/notice/2") picks the one shown (see
// `htmlForRoute`), with the text outside every section. A route names its own document title, as such a
// front end sets it when it shows the route (`<section id="/notice/2" data-title="通知">`); without one
// the page's `<title>` holds.
//
// In place of the scripts a page runs once it has loaded, the page may state the messages those scripts
// send to the app's script bridge: each `<script type="application/x-bridge-message">` of the part shown
// holds one message as JSON (`pageMessages`, in page order; one that is no JSON is left out). The script
// bridge delivers them after the finished load (ScriptBridge).
//
// Every navigation — loadRequest, reload, goBack — is first offered to the delegate's should-start call; a
// refusal drops that navigation (the page on show stays). The network layer follows redirects itself
// (http and https only); when the answer comes from another address than the one asked, that address is
// offered to should-start too before anything of it is shown, and a refusal ends the load with did-fail
// (NSURLErrorCancelled). An accepted navigation reports, in order: did-start, progress values rising
// towards 1 as bytes arrive, then either progress 1 and did-finish (any HTTP answer, error statuses included,
// as a browser shows an error page) or did-fail (the transfer failed, or the load was stopped or replaced by
// another: NSURLErrorCancelled). Every did-start is followed by exactly one did-finish or did-fail.
// Navigations begin on the main queue after the call that asked for them returns.
//
// A page that cannot be loaded is not left blank: when the transfer fails (an answer over the size limit,
// a cut connection, no connection), the answer is an HTTP error status, or a page of routes holds no
// section for the address's route (the part the address names is not in it), the failure is logged and
// the view shows its own failure page (`loadFailureText`) until the next page finishes. An owner that
// will not load an address at all shows it with `showLoadFailurePage`. The page state
// (request, title, text, history) is what the answer made of it, as above; a transfer failure changes none
// of it. A stopped or replaced load is no failure of the page: the page on show stays on show.
//
// Threading: main thread only; delegate calls arrive on the main queue.
#include <memory>
#include <string>
#include <vector>

#include "NSError.h"
#include "NSURLRequest.h"
#include "UIView.h"
#include "Value.h"

class UILabel;
class UIWebView;

enum class UIWebViewNavigationType {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5
};

enum class UIWebPaginationMode {
    Unpaginated = 0,
    LeftToRight = 1,
    TopToBottom = 2,
    BottomToTop = 3,
    RightToLeft = 4
};

class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    // webView:shouldStartLoadWithRequest:navigationType: — false drops the navigation.
    virtual bool webView(UIWebView& webView, const NSURLRequest& request,
                         UIWebViewNavigationType navigationType) {
        (void)webView;
        (void)request;
        (void)navigationType;
        return true;
    }
    virtual void webViewDidStartLoad(UIWebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(UIWebView& webView) { (void)webView; }
    // webView:didFailLoadWithError:
    virtual void webView(UIWebView& webView, const NSError& error) {
        (void)webView;
        (void)error;
    }
    // The load's progress (0 … 1) as bytes arrive; 1 just before did-finish. Our stand-in's own call: it is
    // what a progress tracker set as the delegate listens to.
    virtual void webViewDidReceiveProgress(UIWebView& webView, double progress) {
        (void)webView;
        (void)progress;
    }
};

class UIWebView : public UIView {
public:
    struct Loader;

    explicit UIWebView(const CGRect& frame = CGRectZero);
    ~UIWebView() override;
    static std::shared_ptr<UIWebView> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<UIWebView>(frame);
    }

    std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadRequest(const NSURLRequest& request);
    // Loads the page on show again (nothing when none is).
    void reload();
    // Ends the running load with did-fail (NSURLErrorCancelled); nothing when none runs.
    void stopLoading();
    bool canGoBack() const { return history_.size() > 1; }
    // Loads the page before the one on show (a BackForward navigation).
    void goBack();
    bool isLoading() const { return loading_; }

    // The page on show: its request (the address after redirects), title and text. Empty before the first
    // page has loaded.
    const NSURLRequest& request() const { return request_; }
    const std::string& pageTitle() const { return title_; }
    const std::string& pageText() const { return text_; }
    // The running load's progress (0 … 1); 1 once a page has finished, 0 before any load.
    double estimatedProgress() const { return progress_; }
    // Whether the view shows its failure page in place of the page (see above), and its text.
    bool showsLoadFailure() const;
    // Shows the failure page until the next page finishes: for an address the owner will not load (the
    // owner logs why).
    void showLoadFailurePage() { showLoadFailure(true); }
    static const std::string loadFailureText;  // "页面加载失败"

    // The part of `html` shown for `route` (the fragment without "#" and without its "?" query): the page
    // without its outermost sections, but for the one whose id is the route, or failing that the one
    // with the longest id the route extends by parameters ("/university" for "/university/c1001").
    // A page without sections shows whole.
    static std::string htmlForRoute(const std::string& html, const std::string& route);
    // The same; `routeMissing` (when given) tells whether the page holds sections for routes ("/…") but
    // none for `route` (neither its own nor one it extends), so that what the address names is not there.
    // The front end's root ("" or "/") and an anchor that is no route ("top") are never missing.
    static std::string htmlForRoute(const std::string& html, const std::string& route, bool* routeMissing);

    // What a page's markup gives for a route: the document title (the shown section's "data-title", else
    // the page's <title>), the text shown, and the bridge messages of the part shown.
    struct Page {
        std::string title;
        std::string text;
        std::vector<Value> messages;
        bool routeMissing = false;  // see htmlForRoute
    };
    static Page readPage(const std::string& html, const std::string& route);
    // The bridge messages of the page on show (empty before the first page has loaded).
    const std::vector<Value>& pageMessages() const { return messages_; }

    // "document.title" answers the page's title; anything else answers "".
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    UIWebPaginationMode paginationMode() const { return paginationMode_; }
    void setPaginationMode(UIWebPaginationMode mode) { paginationMode_ = mode; }

    void layoutSubviews() override;

private:
    struct Navigation {
        NSURLRequest request;
        UIWebViewNavigationType type;
    };
    void beginNavigation(Navigation navigation);
    void startNavigation(Navigation navigation);
    // The answer came from `answeredURL`: false when the delegate refuses that address (the load ends).
    bool acceptAnswer(const std::string& answeredURL);
    void finishLoad(const std::string& answeredURL, const std::string& body, long status);
    void failLoad(const NSError& error);
    void showLoadFailure(bool shown);
    void endLoad(const NSError& error);
    void reportProgress(double progress);

    std::weak_ptr<UIWebViewDelegate> delegate_;
    std::shared_ptr<Loader> loader_;
    std::shared_ptr<UILabel> contentLabel_;
    std::shared_ptr<UILabel> failureLabel_;  // made at the first failure
    Navigation current_{};
    NSURLRequest request_;
    std::vector<NSURLRequest> history_;
    std::string title_;
    std::string text_;
    std::vector<Value> messages_;
    double progress_ = 0;
    unsigned long stops_ = 0;  // stopLoading calls, to drop navigations not yet begun
    UIWebPaginationMode paginationMode_ = UIWebPaginationMode::Unpaginated;
    bool loading_ = false;
};

using UIWebViewPtr = std::shared_ptr<UIWebView>;
