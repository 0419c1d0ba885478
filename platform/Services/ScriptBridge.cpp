/*
 * Pairs messages with their answers through generated ids, in both directions, while standing
 * between a web view and its receiver as the delegate. What the app sends goes into the log, and a
 * message that wants an answer also leaves its callback in the waiting list until answerFromPage
 * takes it out. A page message goes to the handler with a closure that writes the answer to the
 * same log. Delivery calls shared_from_this, so a shared_ptr must own the bridge.
 */
#include "ScriptBridge.h"

#include <algorithm>

ScriptBridge::ScriptBridge(const std::shared_ptr<UIWebView>& webView,
                           std::weak_ptr<UIWebViewDelegate> webViewDelegate, Handler handler)
    : webView_(webView), receiver_(std::move(webViewDelegate)), handler_(std::move(handler)) {}

std::shared_ptr<ScriptBridge> ScriptBridge::bridgeForWebView(const std::shared_ptr<UIWebView>& webView,
                                                             std::weak_ptr<UIWebViewDelegate> webViewDelegate,
                                                             Handler handler) {
    auto bridge = std::make_shared<ScriptBridge>(webView, std::move(webViewDelegate), std::move(handler));
    // Set here and not in the constructor, because no shared_ptr to the bridge exists until
    // make_shared has returned.
    if (webView) webView->setDelegate(bridge);
    return bridge;
}

void ScriptBridge::send(const Value& data) {
    pageLog_.push_back({data, {}, {}});
}

void ScriptBridge::send(const Value& data, ResponseCallback responseCallback) {
    // An empty callback goes out as a plain message, so no id is used up and nothing waits for an
    // answer.
    if (!responseCallback) {
        send(data);
        return;
    }
    // The first id is "cb_1", the next "cb_2"; page messages count separately as "page_cb_1" and
    // on.
    std::string callbackId = "cb_" + std::to_string(nextAppCallback_++);
    waiting_.emplace_back(callbackId, std::move(responseCallback));
    pageLog_.push_back({data, callbackId, {}});
}

std::string ScriptBridge::currentPageURL() const {
    auto view = webView();
    return view ? view->request().URL() : std::string();
}

std::string ScriptBridge::injectMessageFromPage(const Value& data) {
    std::string callbackId = "page_cb_" + std::to_string(nextPageCallback_++);
    std::weak_ptr<ScriptBridge> weak = weak_from_this();
    // Holds the bridge weakly, so a stored answer callback does not keep it alive. Each call adds
    // a log entry, so answering twice logs two entries under one id.
    ResponseCallback answer = [weak, callbackId](const Value& responseData) {
        if (auto self = weak.lock()) self->pageLog_.push_back({responseData, {}, callbackId});
    };
    if (handler_) {
        auto keepAlive = shared_from_this();
        auto handler = handler_;  // the handler may replace itself or drop the bridge's owner
        handler(data, answer);
    }
    return callbackId;
}

bool ScriptBridge::answerFromPage(const std::string& callbackId, const Value& responseData) {
    auto it = std::find_if(waiting_.begin(), waiting_.end(),
                           [&](const auto& entry) { return entry.first == callbackId; });
    if (it == waiting_.end()) return false;
    // Taken out of the list before it runs: the callback may send again and grow the list, which
    // would invalidate the iterator. A second answer under the same id then returns false.
    ResponseCallback callback = std::move(it->second);
    waiting_.erase(it);
    auto keepAlive = shared_from_this();
    callback(responseData);
    return true;
}

bool ScriptBridge::webView(UIWebView& webView, const NSURLRequest& request,
                           UIWebViewNavigationType navigationType) {
    auto receiver = receiver_.lock();
    // With the receiver gone, every request is allowed to load.
    return receiver ? receiver->webView(webView, request, navigationType) : true;
}

void ScriptBridge::webViewDidStartLoad(UIWebView& webView) {
    if (auto receiver = receiver_.lock()) receiver->webViewDidStartLoad(webView);
}

void ScriptBridge::webViewDidFinishLoad(UIWebView& webView) {
    // The receiver or a handler may release the last owner while the loop below still uses the
    // bridge.
    auto keepAlive = shared_from_this();
    if (auto receiver = receiver_.lock()) receiver->webViewDidFinishLoad(webView);
    // The page's scripts run once it has loaded: what they send reaches the handler now.
    const std::vector<Value> messages = webView.pageMessages();
    for (const auto& message : messages) injectMessageFromPage(message);
}

void ScriptBridge::webView(UIWebView& webView, const NSError& error) {
    if (auto receiver = receiver_.lock()) receiver->webView(webView, error);
}

void ScriptBridge::webViewDidReceiveProgress(UIWebView& webView, double progress) {
    if (auto receiver = receiver_.lock()) receiver->webViewDidReceiveProgress(webView, progress);
}
