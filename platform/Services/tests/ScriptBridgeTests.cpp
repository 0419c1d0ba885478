// The script bridge: the page's messages reaching the default handler and its answers reaching the page,
// the app's messages and the page's answers to them, and the web view's events passed on to the receiver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Crypto.h"
#include "DemoServiceFixture.h"
#include "Dispatch.h"
#include "ScriptBridge.h"
#include "UIWebView.h"

namespace {

// Tests ScriptBridge in both directions between a UIWebView and the app, with pages echoed back by
// the demo server. The bridge sits on the web view as its delegate and passes load events on to
// Receiver, which logs them as strings in order. Messages from the page go to a handler that
// records them, and whatever is sent to the page is read back from pageLog(). Loads finish on the
// main run loop, so tests that need a page wait for its end in Receiver's log first, while
// injected messages are handled before the call returns.
class Receiver : public UIWebViewDelegate {
public:
    std::vector<std::string> events;
    bool allow = true;

    using UIWebViewDelegate::webView;
    // With allow set to false the load stops here, so "should" stays the last event and no "start"
    // follows.
    bool webView(UIWebView&, const NSURLRequest&, UIWebViewNavigationType) override {
        events.push_back("should");
        return allow;
    }
    void webViewDidStartLoad(UIWebView&) override { events.push_back("start"); }
    // The title is read from the page at the moment it finishes, so the log also tells which page
    // had loaded.
    void webViewDidFinishLoad(UIWebView& webView) override {
        events.push_back("finish " + webView.stringByEvaluatingJavaScriptFromString("document.title"));
    }
    void webView(UIWebView&, const NSError&) override { events.push_back("fail"); }
};

class ScriptBridgeTest : public DemoServiceFixture {
protected:
    void SetUp() override {
        DemoServiceFixture::SetUp();
        webView = UIWebView::create(CGRectMake(0, 0, 375, 603));
        receiver = std::make_shared<Receiver>();
        // The handler reaches the bridge through the fixture's member, which is set only once
        // bridgeForWebView returns, so it relies on no message arriving during creation. It
        // answers at once, and only when the message carries a true "wantsAnswer".
        bridge =
            ScriptBridge::bridgeForWebView(webView, receiver, [this](const Value& data, const auto& answer) {
                received.push_back(data);
                pageURLs.push_back(bridge->currentPageURL());
                if (data["wantsAnswer"].boolValue()) answer(Value{{"ok", 1}});
            });
    }
    // The markup travels inside a query value, so everything outside the unreserved set is
    // escaped: "<" becomes %3C, and Chinese titles become their escaped UTF-8 bytes.
    std::string page(const std::string& title) {
        return demo().baseURL() + "/test/respond?contentType=text%2Fhtml&body=" +
               percentEncode("<title>" + title + "</title>", kURLUnreservedCharacterSet);
    }
    // Waits for an end event newer than the call; without the size check, the "finish" of an
    // earlier load would end the wait at once. A failed load also gives true, so callers check the
    // events or the page themselves. A refused load logs neither ending and would run into the
    // timeout.
    bool loadAndWait(const std::string& url) {
        const auto before = receiver->events.size();
        webView->loadRequest(NSURLRequest(url));
        return RunLoop::main().runUntil(
            [&] {
                return receiver->events.size() > before &&
                       (receiver->events.back().rfind("finish", 0) == 0 || receiver->events.back() == "fail");
            },
            10);
    }

    std::shared_ptr<UIWebView> webView;
    std::shared_ptr<Receiver> receiver;
    std::shared_ptr<ScriptBridge> bridge;
    std::vector<Value> received;
    std::vector<std::string> pageURLs;
};

TEST_F(ScriptBridgeTest, PassesTheWebViewsEventsOnAndKnowsThePageOnShow) {
    // The web view's delegate is the bridge, so Receiver hears events only because the bridge
    // forwards them.
    EXPECT_EQ(webView->delegate(), bridge);
    EXPECT_EQ(bridge->currentPageURL(), "");
    const std::string url = page("报告");
    ASSERT_TRUE(loadAndWait(url));
    EXPECT_EQ(receiver->events, (std::vector<std::string>{"should", "start", "finish 报告"}));
    EXPECT_EQ(bridge->currentPageURL(), url);

    // The receiver's refusal holds through the bridge.
    receiver->allow = false;
    // Loaded directly, since loadAndWait would sit out its ten seconds on a refused load.
    webView->loadRequest(NSURLRequest(page("别处")));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(receiver->events.back(), "should");
    // The refused URL must not replace the one on show, even though the bridge was asked about it.
    EXPECT_EQ(bridge->currentPageURL(), url);
}

TEST_F(ScriptBridgeTest, PageMessagesReachTheHandlerAndItsAnswersReachThePage) {
    const std::string url = page("页面");
    ASSERT_TRUE(loadAndWait(url));

    const Value quiet{{"action", "wrongQuestions"}};
    const Value asking{{"action", "medalWall"}, {"wantsAnswer", true}};
    const std::string quietId = bridge->injectMessageFromPage(quiet);
    const std::string askingId = bridge->injectMessageFromPage(asking);
    EXPECT_NE(quietId, askingId);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], quiet);
    EXPECT_EQ(received[1], asking);
    // The page's URL is noted from inside the handler, so it was already known when each message
    // came.
    EXPECT_EQ(pageURLs, (std::vector<std::string>{url, url}));

    // Only the answered message has an answer in the page's log, under its own id.
    ASSERT_EQ(bridge->pageLog().size(), 1u);
    EXPECT_EQ(bridge->pageLog()[0].responseId, askingId);
    EXPECT_EQ(bridge->pageLog()[0].data, (Value{{"ok", 1}}));
    // An answer asks for no answer in return, so it carries no callback id.
    EXPECT_EQ(bridge->pageLog()[0].callbackId, "");
}

TEST_F(ScriptBridgeTest, APagesStatedMessagesReachTheHandlerAfterTheReceiverHeardOfTheLoad) {
    // The handler notes what the receiver had heard when each message came.
    std::vector<std::string> heardBefore;
    // Takes the place of the fixture's bridge on the same web view and receiver, so the messages
    // come to this handler instead.
    bridge = ScriptBridge::bridgeForWebView(webView, receiver, [&](const Value& data, const auto&) {
        received.push_back(data);
        heardBefore.push_back(receiver->events.empty() ? "" : receiver->events.back());
    });
    // One document holds two routes, each a section with its own messages. The fragment picks the
    // section, and its data-title, where given, becomes the title: "#/a" finishes as "甲", not
    // "总页".
    const std::string html =
        "<title>总页</title><section id=\"/a\" data-title=\"甲\"><p>甲页</p>"
        "<script type=\"application/x-bridge-message\">{\"setTitle\":\"甲\",\"showShare\":1}</script>"
        "<script type=\"application/x-bridge-message\">{\"setShareBadgeUrl\":\"b\"}</script></section>"
        "<section id=\"/b\"><script type=\"application/x-bridge-message\">{\"setTitle\":\"乙\"}</script>"
        "</section>";
    const std::string url = demo().baseURL() + "/test/respond?contentType=text%2Fhtml&body=" +
                            percentEncode(html, kURLUnreservedCharacterSet);
    // The fragment is added after the escaped body, so it stays part of the URL and does not end
    // up in the page's text.
    ASSERT_TRUE(loadAndWait(url + "#/a"));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], (Value{{"setTitle", "甲"}, {"showShare", 1}}));
    EXPECT_EQ(received[1], (Value{{"setShareBadgeUrl", "b"}}));
    EXPECT_EQ(heardBefore, (std::vector<std::string>{"finish 甲", "finish 甲"}));

    // Each finished load sends its route's messages anew; a route without any sends none.
    ASSERT_TRUE(loadAndWait(url + "#/b"));
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2], (Value{{"setTitle", "乙"}}));
    // No section is named "/c", so the count stays at the 3 reached before.
    ASSERT_TRUE(loadAndWait(url + "#/c"));
    EXPECT_EQ(received.size(), 3u);
}

TEST_F(ScriptBridgeTest, AppMessagesAreLoggedAndThePagesAnswerReachesItsCallbackOnce) {
    std::vector<Value> answers;
    bridge->send(Value("hello"));
    // Passing a callback is what gives the logged message an id; the plain send above leaves it
    // empty.
    bridge->send(Value("getShareSreenShot"), [&](const Value& answer) { answers.push_back(answer); });

    ASSERT_EQ(bridge->pageLog().size(), 2u);
    EXPECT_EQ(bridge->pageLog()[0].data, Value("hello"));
    EXPECT_EQ(bridge->pageLog()[0].callbackId, "");
    EXPECT_EQ(bridge->pageLog()[1].data, Value("getShareSreenShot"));
    const std::string callbackId = bridge->pageLog()[1].callbackId;
    ASSERT_FALSE(callbackId.empty());

    // An answer must name a waiting callback. An unknown id is turned away, the first answer uses
    // the id up, and a second one for the same id is refused without running the callback.
    EXPECT_FALSE(bridge->answerFromPage("no-such-id", Value("x")));
    EXPECT_TRUE(bridge->answerFromPage(callbackId, Value("file:///tmp/shot.png")));
    EXPECT_FALSE(bridge->answerFromPage(callbackId, Value("again")));
    EXPECT_EQ(answers, (std::vector<Value>{Value("file:///tmp/shot.png")}));
}

TEST_F(ScriptBridgeTest, AnAnswerKeptPastTheBridgeDoesNothingAndAGoneReceiverAllowsLoads) {
    ScriptBridge::ResponseCallback kept;
    auto other = ScriptBridge::bridgeForWebView(
        webView, std::weak_ptr<UIWebViewDelegate>(),
        [&](const Value&, const ScriptBridge::ResponseCallback& answer) { kept = answer; });
    // The handler only stores the answer function, so nothing has been answered by the time the
    // bridge goes.
    other->injectMessageFromPage(Value{{"action", "x"}});
    ASSERT_TRUE(kept);
    other.reset();
    kept(Value("late"));  // must not touch the freed bridge

    auto noReceiver = ScriptBridge::bridgeForWebView(webView, std::weak_ptr<UIWebViewDelegate>(), nullptr);
    const std::string url = page("无人");
    webView->loadRequest(NSURLRequest(url));
    // There is no receiver to log the end of the load, so the page's title is watched instead.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return webView->pageTitle() == "无人"; }, 10));
    EXPECT_EQ(noReceiver->currentPageURL(), url);
    // The message gets its id even though the bridge was given no handler.
    EXPECT_FALSE(noReceiver->injectMessageFromPage(Value{{"action", "x"}}).empty());
}

}  // namespace
