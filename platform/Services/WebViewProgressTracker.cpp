/*
 * Sits between a web view and a second delegate, forwards the load events to it and turns the
 * received progress into a value that rises within a load. Both delegates are locked at each call,
 * so one that has gone is skipped; without a proxy, navigations are allowed.
 */
#include "WebViewProgressTracker.h"

void WebViewProgressTracker::reset() {
    setProgress(0);
}

void WebViewProgressTracker::setProgress(double progress) {
    progress_ = progress;
    if (auto delegate = progressDelegate()) delegate->webViewProgress(*this, progress_);
}

bool WebViewProgressTracker::webView(UIWebView& webView, const NSURLRequest& request,
                                     UIWebViewNavigationType navigationType) {
    auto proxy = webViewProxyDelegate();
    return proxy ? proxy->webView(webView, request, navigationType) : true;
}

void WebViewProgressTracker::webViewDidStartLoad(UIWebView& webView) {
    if (auto proxy = webViewProxyDelegate()) proxy->webViewDidStartLoad(webView);
    setProgress(0);
}

void WebViewProgressTracker::webViewDidReceiveProgress(UIWebView& webView, double progress) {
    // A value not above the last one is dropped and one above 1 is capped, while the proxy still
    // gets the raw figure: after 0.5, a 0.3 reports nothing here.
    if (progress > progress_) setProgress(progress > 1 ? 1 : progress);
    if (auto proxy = webViewProxyDelegate()) proxy->webViewDidReceiveProgress(webView, progress);
}

void WebViewProgressTracker::webViewDidFinishLoad(UIWebView& webView) {
    if (progress_ < 1) setProgress(1);
    if (auto proxy = webViewProxyDelegate()) proxy->webViewDidFinishLoad(webView);
}

void WebViewProgressTracker::webView(UIWebView& webView, const NSError& error) {
    if (auto proxy = webViewProxyDelegate()) proxy->webView(webView, error);
}
