#pragma once
// ZBWebView: the app's web view. Made with create(), its load events go through a progress tracker
// (`progressProxy`) and a thin progress bar (`progressView`, 2 points high at the top) shows while a
// page loads: made at the first load start, filled as the load progresses, removed at each finish. Made
// with createWithFrame() it is a plain web view whose delegate the owner sets (the generic web screen).
//
// Threading: main thread only.
#include <memory>

#include "UIProgressView.h"
#include "UIWebView.h"
#include "WebViewProgressTracker.h"

class ZBWebView : public UIWebView, public UIWebViewDelegate, public WebViewProgressDelegate {
public:
    explicit ZBWebView(const CGRect& frame = CGRectZero);
    // `init`: the tracker becomes the delegate and reports back to this view.
    static std::shared_ptr<ZBWebView> create();
    static std::shared_ptr<ZBWebView> createWithFrame(const CGRect& frame);

    const std::shared_ptr<WebViewProgressTracker>& progressProxy() const { return progressProxy_; }
    const std::shared_ptr<UIProgressView>& progressView() const { return progressView_; }

    using UIWebViewDelegate::webView;
    void webViewDidStartLoad(UIWebView& webView) override;
    void webViewDidFinishLoad(UIWebView& webView) override;
    void webViewProgress(WebViewProgressTracker& tracker, double progress) override;

private:
    std::shared_ptr<WebViewProgressTracker> progressProxy_;
    std::shared_ptr<UIProgressView> progressView_;
};
