// The web view against the demo service's loopback server: the order of its load events, the page's
// title and text, progress, failures, refused navigations, history, and the progress tracker in between.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Crypto.h"
#include "DemoServiceFixture.h"
#include "Dispatch.h"
#include "Log.h"
#include "NSURLError.h"
#include "UILabel.h"
#include "UIWebView.h"
#include "WebViewProgressTracker.h"

namespace {

// Writes every event as a line ("should <type> <url>", "start", "progress <p>", "finish", "fail <code>")
// and refuses the addresses it is told to.
class EventRecorder : public UIWebViewDelegate, public WebViewProgressDelegate {
public:
    std::vector<std::string> events;
    std::vector<double> progress;
    std::vector<std::string> refused;  // address fragments to refuse
    bool stopOnStart = false;
    long failures = 0;
    long finishes = 0;

    using UIWebViewDelegate::webView;
    bool webView(UIWebView&, const NSURLRequest& request, UIWebViewNavigationType type) override {
        events.push_back("should " + std::to_string(static_cast<int>(type)) + " " + request.URL());
        for (const auto& fragment : refused) {
            if (request.URL().find(fragment) != std::string::npos) return false;
        }
        return true;
    }
    void webViewDidStartLoad(UIWebView& webView) override {
        events.push_back("start");
        if (stopOnStart) webView.stopLoading();
    }
    void webViewDidFinishLoad(UIWebView&) override {
        events.push_back("finish");
        ++finishes;
    }
    void webView(UIWebView&, const NSError& error) override {
        events.push_back("fail " + std::to_string(error.code));
        ++failures;
    }
    void webViewDidReceiveProgress(UIWebView&, double value) override {
        events.push_back("progress");
        progress.push_back(value);
    }
    void webViewProgress(WebViewProgressTracker&, double value) override { progress.push_back(value); }

    bool ended() const { return finishes + failures > 0; }
    void clear() {
        events.clear();
        progress.clear();
        finishes = failures = 0;
    }
};

class WebViewTest : public DemoServiceFixture {
protected:
    void SetUp() override {
        DemoServiceFixture::SetUp();
        webView = UIWebView::create(CGRectMake(0, 0, 375, 603));
        recorder = std::make_shared<EventRecorder>();
        webView->setDelegate(recorder);
    }

    std::string page(const std::string& html, int status = 200, const std::string& extra = "") {
        return demo().baseURL() + "/test/respond?status=" + std::to_string(status) +
               "&contentType=" + percentEncode("text/html; charset=utf-8", kURLUnreservedCharacterSet) +
               "&body=" + percentEncode(html, kURLUnreservedCharacterSet) + extra;
    }
    // Loads and waits for the load to end (finish or fail).
    bool load(const std::string& url) {
        recorder->clear();
        webView->loadRequest(NSURLRequest(url));
        return RunLoop::main().runUntil([&] { return recorder->ended(); }, 10);
    }
    // Whether a label the view shows reads the text.
    bool shows(const std::string& text) const {
        for (const auto& view : webView->subviews()) {
            auto label = std::dynamic_pointer_cast<UILabel>(view);
            if (label && !label->isHidden() && label->text() == text) return true;
        }
        return false;
    }
    static std::vector<std::string> withoutProgress(const std::vector<std::string>& events) {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e != "progress") out.push_back(e);
        }
        return out;
    }

    std::shared_ptr<UIWebView> webView;
    std::shared_ptr<EventRecorder> recorder;
};

TEST_F(WebViewTest, LoadsAPageInOrderWithItsTitleTextAndProgress) {
    const std::string url = page(
        "<html><head><title>  成绩 &amp; 排名\n报告 </title><style>p{color:red}</style>"
        "<script>var hidden = 1;</script></head>"
        "<body><h1>欢迎</h1><p>第一段 &lt;说明&gt;</p><!-- a note "
        "--><div>第二段&#x4E00;</div></body></html>");
    ASSERT_TRUE(load(url));

    EXPECT_EQ(withoutProgress(recorder->events),
              (std::vector<std::string>{"should 5 " + url, "start", "finish"}));
    // Progress comes between start and finish, only rising, and reaches 1 before the finish.
    ASSERT_GE(recorder->events.size(), 4u);
    EXPECT_EQ(recorder->events[recorder->events.size() - 2], "progress");
    ASSERT_FALSE(recorder->progress.empty());
    for (std::size_t i = 1; i < recorder->progress.size(); ++i)
        EXPECT_GT(recorder->progress[i], recorder->progress[i - 1]);
    EXPECT_EQ(recorder->progress.back(), 1.0);
    EXPECT_EQ(webView->estimatedProgress(), 1.0);
    EXPECT_FALSE(webView->isLoading());

    EXPECT_EQ(webView->pageTitle(), "成绩 & 排名 报告");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "成绩 & 排名 报告");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString(" document.title; "), "成绩 & 排名 报告");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.body.innerHTML"), "");
    EXPECT_EQ(webView->pageText(), "欢迎\n第一段 <说明>\n第二段一");
    EXPECT_EQ(webView->request().URL(), url);
}

TEST_F(WebViewTest, HTTPErrorPagesFinishAndTransferFailuresFailKeepingThePageOnShow) {
    ASSERT_TRUE(load(page("<title>首页</title>")));

    ASSERT_TRUE(load(page("<title>Not Found</title>", 404)));
    EXPECT_EQ(recorder->finishes, 1);
    EXPECT_EQ(webView->pageTitle(), "Not Found");

    // Nothing listens on port 1 of loopback.
    const std::string unreachable = "http://127.0.0.1:1/page";
    ASSERT_TRUE(load(unreachable));
    ASSERT_EQ(recorder->failures, 1);
    EXPECT_EQ(recorder->finishes, 0);
    EXPECT_EQ(withoutProgress(recorder->events).front(), "should 5 " + unreachable);
    EXPECT_EQ(withoutProgress(recorder->events)[1], "start");
    EXPECT_NE(withoutProgress(recorder->events).back(), "fail 0");
    EXPECT_EQ(webView->pageTitle(), "Not Found");
    EXPECT_NE(webView->request().URL(), unreachable);
    EXPECT_FALSE(webView->isLoading());
}

// A page that cannot be loaded is not left blank: the view shows its failure page and the log says why;
// the next page that loads takes its place again.
TEST_F(WebViewTest, APageThatCannotBeLoadedShowsTheFailurePageAndIsLogged) {
    const struct {
        const char* name;
        std::string url;
        bool finishes;  // an error status finishes, as a browser's error page does; the others fail
        bool cut;       // the service sends half the page and closes the connection
    } cases[] = {
        {"over the answer limit", demo().baseURL() + "/test/bytes/" + std::to_string((8 << 20) + 1), false,
         false},
        {"error status, empty page", page("", 500), true, false},
        {"error status with a page", page("<title>Not Found</title><p>没有这一页</p>", 404), true, false},
        {"the lowest error status", page("<p>Bad Request</p>", 400), true, false},
        {"a page of routes without the address's",
         page("<section id=\"/notice/1\"><p>第一条</p></section>") + "#/notice/2", true, false},
        {"cut connection", page("<p>" + std::string(2000, 'x') + "</p>"), false, true},
        {"no connection", "http://127.0.0.1:1/page", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(page("<title>首页</title><p>正文</p>")));
        EXPECT_FALSE(webView->showsLoadFailure());

        std::vector<std::string> warnings;
        Log::setCapture([&](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warning && line.find("Web view") != std::string::npos)
                warnings.push_back(line);
        });
        if (c.cut) {
            DemoServer::Fault cut;
            cut.closeMidBody = true;
            cut.times = 1;
            demo().setFault("/test/respond", cut);
        }
        ASSERT_TRUE(load(c.url));
        Log::setCapture(nullptr);
        EXPECT_EQ(recorder->finishes, c.finishes ? 1 : 0);
        EXPECT_EQ(recorder->failures, c.finishes ? 0 : 1);
        EXPECT_TRUE(webView->showsLoadFailure());
        webView->layoutIfNeeded();
        EXPECT_TRUE(shows(UIWebView::loadFailureText));
        EXPECT_FALSE(shows("正文"));
        ASSERT_EQ(warnings.size(), 1u);
        // The address without its query, which is not the log's to keep.
        const std::string address = c.url.substr(0, c.url.find('?'));
        EXPECT_NE(warnings[0].find(address + " "), std::string::npos) << warnings[0];
    }
    // The next page that loads is shown again.
    ASSERT_TRUE(load(page("<title>首页</title><p>正文</p>")));
    EXPECT_FALSE(webView->showsLoadFailure());
    webView->layoutIfNeeded();
    EXPECT_TRUE(shows("正文"));
    EXPECT_FALSE(shows(UIWebView::loadFailureText));
}

TEST_F(WebViewTest, RefusedNavigationsNeverStartAndARefusedRedirectEndsTheLoad) {
    ASSERT_TRUE(load(page("<title>首页</title>")));
    const std::string shown = webView->request().URL();

    recorder->clear();
    recorder->refused = {"ftp:", "%3Eforbidden"};  // ">forbidden" encoded once: in the page's own address,
                                                   // not in one that encodes it again
    webView->loadRequest(NSURLRequest("ftp://127.0.0.1/file"));
    webView->loadRequest(NSURLRequest(page("<title>forbidden</title>")));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->events.size(), 2u);  // the two should-start questions, nothing after them
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(webView->request().URL(), shown);

    // The server redirects to an address the delegate refuses: offered, refused, and the load fails.
    const std::string target = page("<title>forbidden</title>");
    const std::string redirecting =
        page("", 302, "&header.Location=" + percentEncode(target, kURLUnreservedCharacterSet));
    ASSERT_TRUE(load(redirecting));
    EXPECT_EQ(withoutProgress(recorder->events),
              (std::vector<std::string>{"should 5 " + redirecting, "start", "should 5 " + target,
                                        "fail " + std::to_string(NSURLErrorCancelled)}));
    EXPECT_EQ(webView->pageTitle(), "首页");

    // Accepted, the redirect's target is the page on show.
    recorder->refused.clear();
    ASSERT_TRUE(load(redirecting));
    EXPECT_EQ(recorder->finishes, 1);
    EXPECT_EQ(webView->request().URL(), target);
    EXPECT_EQ(webView->pageTitle(), "forbidden");
}

TEST_F(WebViewTest, GoBackAndReloadAreNavigationsOfTheirKind) {
    const std::string first = page("<title>一</title>");
    const std::string second = page("<title>二</title>");
    EXPECT_FALSE(webView->canGoBack());
    ASSERT_TRUE(load(first));
    EXPECT_FALSE(webView->canGoBack());
    ASSERT_TRUE(load(second));
    EXPECT_TRUE(webView->canGoBack());

    recorder->clear();
    webView->goBack();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended(); }, 10));
    EXPECT_EQ(withoutProgress(recorder->events).front(), "should 2 " + first);
    EXPECT_EQ(webView->pageTitle(), "一");
    EXPECT_FALSE(webView->canGoBack());

    recorder->clear();
    webView->reload();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended(); }, 10));
    EXPECT_EQ(withoutProgress(recorder->events),
              (std::vector<std::string>{"should 3 " + first, "start", "finish"}));
    EXPECT_FALSE(webView->canGoBack());
}

TEST_F(WebViewTest, StoppedAndReplacedLoadsEndWithACancelledFailure) {
    const std::string cancelled = "fail " + std::to_string(NSURLErrorCancelled);

    recorder->stopOnStart = true;
    ASSERT_TRUE(load(page("<title>停</title>")));
    recorder->stopOnStart = false;
    EXPECT_EQ(withoutProgress(recorder->events).back(), cancelled);

    // A second load asked for before the first has ended replaces it.
    recorder->clear();
    const std::string first = page("<title>一</title>");
    const std::string second = page("<title>二</title>");
    webView->loadRequest(NSURLRequest(first));
    webView->loadRequest(NSURLRequest(second));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->finishes > 0; }, 10));
    EXPECT_EQ(withoutProgress(recorder->events),
              (std::vector<std::string>{"should 5 " + first, "start", "should 5 " + second, cancelled,
                                        "start", "finish"}));
    EXPECT_EQ(webView->pageTitle(), "二");

    // A stopped or replaced load is no failure of the page.
    EXPECT_FALSE(webView->showsLoadFailure());

    // Neither stopped load shows up later.
    ASSERT_TRUE(load(page("<title>三</title>")));
    EXPECT_EQ(recorder->finishes, 1);
    EXPECT_EQ(recorder->failures, 0);
    EXPECT_EQ(webView->pageTitle(), "三");
}

TEST_F(WebViewTest, ProgressTrackerPassesEventsOnAndReportsEachLoadFromZeroToOne) {
    auto tracker = std::make_shared<WebViewProgressTracker>();
    auto progress = std::make_shared<EventRecorder>();
    tracker->setWebViewProxyDelegate(recorder);
    tracker->setProgressDelegate(progress);
    webView->setDelegate(tracker);

    for (const char* title : {"一", "二"}) {
        progress->clear();
        const std::string url =
            page(std::string("<title>") + title + "</title><p>" + std::string(2000, 'x') + "</p>");
        ASSERT_TRUE(load(url));
        EXPECT_EQ(withoutProgress(recorder->events),
                  (std::vector<std::string>{"should 5 " + url, "start", "finish"}));
        ASSERT_GE(progress->progress.size(), 2u);
        EXPECT_EQ(progress->progress.front(), 0.0);
        for (std::size_t i = 1; i < progress->progress.size(); ++i) {
            EXPECT_GT(progress->progress[i], progress->progress[i - 1]);
        }
        EXPECT_EQ(progress->progress.back(), 1.0);
        EXPECT_EQ(tracker->progress(), 1.0);
    }

    // A failed load stops short of 1.
    progress->clear();
    ASSERT_TRUE(load("http://127.0.0.1:1/page"));
    EXPECT_EQ(recorder->failures, 1);
    ASSERT_FALSE(progress->progress.empty());
    EXPECT_LT(progress->progress.back(), 1.0);
    EXPECT_LT(tracker->progress(), 1.0);
}

}  // namespace

TEST_F(WebViewTest, TheAddressFragmentShowsThePagesSectionForItsRoute) {
    // One page for several routes, as a single-page front end answers.
    const std::string url = page(
        "<html><head><title>前端</title></head><body><h1>页头</h1>"
        "<section id=\"/notice/1\"><p>第一条</p></section>"
        "<section id='/notice/2'><p>第二条</p><section id=\"/notice/3\"><p>内层</p></section></section>"
        "<SECTION class=\"route\" id=/university><p>大学</p></SECTION>"
        "<section id=\"/university/forecast\"><p>预测</p></section>"
        "<sectionx>不是区块</sectionx><p>页脚</p></body></html>");
    // A route the page holds no section for is not shown as the bare page around the sections: the view
    // shows its failure page (the text stays what the page gives).
    const struct {
        const char* fragment;
        const char* text;
        bool missing;
    } cases[] = {
        {"", "页头\n不是区块\n页脚", false},  // the front end's root
        {"#/", "页头\n不是区块\n页脚", false},
        {"#top", "页头\n不是区块\n页脚", false},  // an anchor, no route
        {"#/notice/1", "页头\n第一条\n不是区块\n页脚", false},
        {"#/notice/2", "页头\n第二条\n内层\n不是区块\n页脚", false},  // a section inside shows with it
        {"#/notice/3", "页头\n不是区块\n页脚", true},                 // only outermost sections are routes
        {"#/notice/9", "页头\n不是区块\n页脚", true},
        {"#/university/c1001", "页头\n大学\n不是区块\n页脚", false},  // the route with a parameter
        {"#/university/forecast/600/1/0/001011", "页头\n预测\n不是区块\n页脚", false},  // the longest wins
        {"#/university/forecast?from=tab", "页头\n预测\n不是区块\n页脚", false},
        {"#/universityx", "页头\n不是区块\n页脚", true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(load(url + c.fragment)) << c.fragment;
        EXPECT_EQ(webView->pageText(), c.text) << c.fragment;
        EXPECT_EQ(webView->pageTitle(), "前端");
        EXPECT_EQ(webView->showsLoadFailure(), c.missing) << c.fragment;
    }
    // A page without sections shows whole, whatever the fragment.
    ASSERT_TRUE(load(page("<html><body><p>整页</p></body></html>") + "#/notice/1"));
    EXPECT_EQ(webView->pageText(), "整页");
    EXPECT_FALSE(webView->showsLoadFailure());
}

TEST(WebPage, ATagThatHoldsAnotherSectionTagIsOneTag) {
    // A closing tag runs to its '>', past the start of the next section: that start is part of it, and
    // the page is never shown longer than it is.
    const std::string html =
        "<p>头</p><section id=/a><p>甲</p></section/a\n<section id=/b><p>乙</p></section>"
        "<section\x8b id=/c><p>丙</p></section><p>尾</p>";
    for (const char* route : {"", "/a", "/b", "/c"}) {
        const std::string shown = UIWebView::htmlForRoute(html, route);
        EXPECT_LE(shown.size(), html.size()) << route;
    }
    // "/b" began inside the tag that closed "/a", and "<section\x8b" is another tag: "/a" is the only
    // section, so the rest is text outside every section.
    EXPECT_EQ(UIWebView::readPage(html, "/a").text, "头\n甲\n乙\n丙\n尾");
    EXPECT_EQ(UIWebView::readPage(html, "/b").text, "头\n乙\n丙\n尾");
}

TEST(WebPage, ARouteNamesItsTitleAndStatesTheMessagesOfItsScripts) {
    const std::string html =
        "<html><head><title> 前端 </title></head><body><p>页头</p>"
        "<section id=\"/a\" data-title=\" 甲 &amp; 乙 \"><p>甲页</p>"
        "<SCRIPT Type=\"Application/X-Bridge-Message\">{\"setTitle\":\"甲\"}</SCRIPT>"
        "<script type=\"application/x-bridge-message\">not json</script>"
        "<script type=\"text/javascript\">{\"setTitle\":\"脚本\"}</script>"
        "<script type=\"application/x-bridge-message\">[1,\"<\\/script>\"]</script></section>"
        "<section id=\"/b\"><p>乙页</p>"
        "<script type=\"application/x-bridge-message\">{\"setTitle\":\"乙\"}</script></section>"
        "<script type=\"application/x-bridge-message\">{\"everywhere\":1}</script></body></html>";
    const struct {
        const char* route;
        const char* title;
        const char* text;
        std::vector<Value> messages;
    } cases[] = {
        // The route's own title; its messages in page order, with the page's own outside every route;
        // what is no JSON or no bridge message is left out.
        {"/a",
         "甲 & 乙",
         "页头\n甲页",
         {Value{{"setTitle", "甲"}}, Value(ValueArray{Value(1), Value("</script>")}),
          Value{{"everywhere", 1}}}},
        // A route without a title of its own: the page's.
        {"/b", "前端", "页头\n乙页", {Value{{"setTitle", "乙"}}, Value{{"everywhere", 1}}}},
        {"", "前端", "页头", {Value{{"everywhere", 1}}}},
        {"/c", "前端", "页头", {Value{{"everywhere", 1}}}},
    };
    for (const auto& c : cases) {
        const auto page = UIWebView::readPage(html, c.route);
        EXPECT_EQ(page.title, c.title) << c.route;
        EXPECT_EQ(page.text, c.text) << c.route;
        EXPECT_EQ(page.messages, c.messages) << c.route;
    }
    // An unclosed message ends the reading of messages, not the page.
    const auto cut = UIWebView::readPage("<p>正文</p><script type=\"application/x-bridge-message\">{", "");
    EXPECT_EQ(cut.text, "正文");
    EXPECT_TRUE(cut.messages.empty());
}
