#pragma once
// The loading-progress tracker of a web view: set as the web view's delegate, it passes every load event on
// to its web-view delegate and reports the load's progress (0 … 1) to its progress delegate. A new load
// starts again from 0; within one load the reported value only rises, and it reaches 1 just before the
// did-finish it passes on. A failed load reports no more progress.
//
// The owner keeps the tracker (the web view holds its delegate weakly); the tracker holds both of its
// delegates weakly.
//
// Threading: main thread only.
#include <memory>

#include "UIWebView.h"

class WebViewProgressTracker;

class WebViewProgressDelegate {
public:
    virtual ~WebViewProgressDelegate() = default;
    // webViewProgress:updateProgress:
    virtual void webViewProgress(WebViewProgressTracker& tracker, double progress) = 0;
};

class WebViewProgressTracker : public UIWebViewDelegate {
public:
    WebViewProgressTracker() = default;

    std::shared_ptr<UIWebViewDelegate> webViewProxyDelegate() const { return webViewProxyDelegate_.lock(); }
    void setWebViewProxyDelegate(std::weak_ptr<UIWebViewDelegate> delegate) {
        webViewProxyDelegate_ = std::move(delegate);
    }
    std::shared_ptr<WebViewProgressDelegate> progressDelegate() const { return progressDelegate_.lock(); }
    void setProgressDelegate(std::weak_ptr<WebViewProgressDelegate> delegate) {
        progressDelegate_ = std::move(delegate);
    }

    // The last value reported.
    double progress() const { return progress_; }
    // Back to 0, reported.
    void reset();

    using UIWebViewDelegate::webView;
    bool webView(UIWebView& webView, const NSURLRequest& request,
                 UIWebViewNavigationType navigationType) override;
    void webViewDidStartLoad(UIWebView& webView) override;
    void webViewDidFinishLoad(UIWebView& webView) override;
    void webView(UIWebView& webView, const NSError& error) override;
    void webViewDidReceiveProgress(UIWebView& webView, double progress) override;

private:
    void setProgress(double progress);

    std::weak_ptr<UIWebViewDelegate> webViewProxyDelegate_;
    std::weak_ptr<WebViewProgressDelegate> progressDelegate_;
    double progress_ = 0;
};

using WebViewProgressTrackerPtr = std::shared_ptr<WebViewProgressTracker>;
