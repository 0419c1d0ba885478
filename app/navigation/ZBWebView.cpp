/*
 * Ties a web view to a progress tracker and a thin bar. With create(), load events reach the
 * tracker first, which reports back to the view as both its web view delegate and its progress
 * delegate. A start event makes the bar, progress events fill and reveal it, and a finish event
 * takes it out of the view.
 */
#include "ZBWebView.h"

#include "Log.h"
#include "UIScreen.h"

ZBWebView::ZBWebView(const CGRect& frame) : UIWebView(frame) {}

// The wiring is done here and not in the constructor, because the tracker needs shared pointers to
// a view that is already owned by one.
std::shared_ptr<ZBWebView> ZBWebView::create() {
    auto view = std::make_shared<ZBWebView>(UIScreen::mainScreen().bounds());
    view->progressProxy_ = std::make_shared<WebViewProgressTracker>();
    view->setDelegate(view->progressProxy_);
    view->progressProxy_->setWebViewProxyDelegate(std::static_pointer_cast<UIWebViewDelegate>(view));
    view->progressProxy_->setProgressDelegate(std::static_pointer_cast<WebViewProgressDelegate>(view));
    return view;
}

std::shared_ptr<ZBWebView> ZBWebView::createWithFrame(const CGRect& frame) {
    return std::make_shared<ZBWebView>(frame);
}

void ZBWebView::webViewDidStartLoad(UIWebView&) {
    QLOG_DEBUG("did start");
    if (!progressView_) {
        CGFloat width = UIScreen::mainScreen().bounds().size.width;
        // Starts unseen, 10 points above the top edge and transparent, until a progress above 0
        // moves it to y 0.
        progressView_ = std::make_shared<UIProgressView>(CGRectMake(0, -10, width, 2));
        progressView_->setAlpha(0);
        progressView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                           UIViewAutoresizingFlexibleBottomMargin);
        addSubview(progressView_);
    }
}

void ZBWebView::webViewProgress(WebViewProgressTracker&, double progress) {
    if (!progressView_) return;
    progressView_->setProgress(static_cast<float>(progress), true);
    if (progress > 0) {
        progressView_->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 2));
        progressView_->setHidden(false);
        progressView_->setAlpha(1);
    }
}

void ZBWebView::webViewDidFinishLoad(UIWebView&) {
    QLOG_DEBUG("did finishload");
    if (progressView_) progressView_->removeFromSuperview();
}
