/*
 * Shows one web address in a screen and lets pages of approved hosts open native screens. The
 * address is completed at construction and loaded when webView() first builds the web view, which
 * viewDidLoad triggers before it attaches the bridge. A bridge message goes to
 * handleBridgeMessage, which checks the host of the page on show, and then to handleAction, which
 * pushes a screen. The loading check and the bridge check both rest on hostOfURL.
 */
#include "ZBWebViewController.h"

#include <algorithm>
#include <cctype>

#include "Log.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBEnvManager.h"
#include "ZBPalette.h"
#include "ZBScreenRegistry.h"
#include "ZBToast.h"

namespace {
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}
}  // namespace

ZBWebViewController::ZBWebViewController(const std::string& url)
    : urlStr_(completedURL(url)), noAddress_(url.find_first_not_of(" \t\r\n") == std::string::npos) {}

std::string ZBWebViewController::completedURL(const std::string& url) {
    if (startsWith(url, "http://") || startsWith(url, "https://")) return url;
    return "http://" + url;
}

std::optional<std::string> ZBWebViewController::hostOfURL(const std::string& url) {
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::size_t start;
    if (startsWith(lower, "http://"))
        start = 7;
    else if (startsWith(lower, "https://"))
        start = 8;
    else
        return std::nullopt;
    std::size_t end = lower.find_first_of("/?#\\", start);
    std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // "user@host": the host is after the last "@".
    auto at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    std::string host;
    // Brackets hold an IPv6 address, whose own colons must not be taken for the port: "[::1]:80"
    // gives "::1". The character check below admits a colon for the same reason.
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
    } else {
        auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            // A port, when written, is digits ("http://javascript:alert(1)" is no address).
            std::string port = authority.substr(colon + 1);
            if (port.empty() ||
                !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
                return std::nullopt;
        }
    }
    if (host.empty()) return std::nullopt;
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':')) return std::nullopt;
    return host;
}

bool ZBWebViewController::canLoad() const {
    return hostOfURL(urlStr_).has_value();
}

bool ZBWebViewController::isBridgeAllowedForURL(const std::string& url) {
    auto host = hostOfURL(url);
    if (!host) return false;
    auto& env = ZBEnvManager::sharedInstance();
    // If feBaseURL has no valid host this is false, as `host` holds a value by now.
    if (host == hostOfURL(env.feBaseURL())) return true;
    for (const auto& allowed : env.bridgeAllowedHosts()) {
        std::string lower = allowed;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (*host == lower) return true;
    }
    return false;
}

// Call it only once the screen is owned by a shared_ptr, which shared_from_this() requires; the
// constructor is too early.
const std::shared_ptr<ZBWebView>& ZBWebViewController::webView() {
    if (!webView_) {
        CGSize screen = UIScreen::mainScreen().bounds().size;
        webView_ = ZBWebView::createWithFrame(CGRectMake(0, 0, screen.width, screen.height - 20 - 44));
        webView_->setDelegate(std::dynamic_pointer_cast<UIWebViewDelegate>(shared_from_this()));
        if (canLoad()) {
            webView_->loadRequest(NSURLRequest(urlStr_));
        } else {
            // Said on the page too, so that it is not left blank.
            QLOG_WARN(noAddress_ ? "Web screen: no address; nothing is loaded"
                                 : "Web screen: not an http(s) address; nothing is loaded");
            webView_->showLoadFailurePage();
        }
    }
    return webView_;
}

void ZBWebViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    contentView()->addSubview(webView());
    titleLabel()->setTextColor(ZBPalette::textMedium());
    titleLabel()->setFont(UIFont::systemFontOfSize(18));
    // setNavTitle must come before this point for its title to show: given later, it only stops
    // webViewDidFinishLoad from taking the page's title.
    if (navTitle_) setTitle(*navTitle_);
    auto weakSelf = weakSelfOf(this);
    // The bridge becomes the web view's delegate and passes every event on to this screen.
    bridge_ = ScriptBridge::bridgeForWebView(
        webView_, weakSelf, [weakSelf](const Value& data, const ScriptBridge::ResponseCallback&) {
            if (auto self = weakSelf.lock()) self->handleBridgeMessage(data);
        });
}

void ZBWebViewController::handleBridgeMessage(const Value& message) {
    // Without a bridge the page is an empty string, which has no host, so the message is refused.
    std::string page = bridge_ ? bridge_->currentPageURL() : std::string();
    if (!isBridgeAllowedForURL(page)) {
        QLOG_WARN("Web bridge: a message from a page outside the web front end was ignored");
        return;
    }
    const Value& action = message["action"];
    if (action.isString()) handleAction(action.string());
}

// Argument values are read by type, and a mistyped one gives the maker its fallback, so change a
// literal such as 1LL only together with the maker that reads it.
void ZBWebViewController::handleAction(const std::string& action) {
    std::shared_ptr<UIViewController> screen;
    if (action == "allAnalysisReportExample")
        screen = ZBScreenRegistry::make("ZBAnalyticAllExampleViewController");
    else if (action == "singleAnalysisReportExample")
        screen = ZBScreenRegistry::make("ZBAnalyticSingleExampleViewController");
    else if (action == "aimPractice")
        screen =
            ZBScreenRegistry::make("ZBPracticeListViewController", ZBScreenArguments().set("forJump", false));
    else if (action == "aimPracticeReportExample")
        screen =
            ZBScreenRegistry::make("ZBPracticeReportExample", ZBScreenArguments().set("practiceType", 1LL));
    else if (action == "teacherTutor")
        screen = ZBScreenRegistry::make("ZBTutorListViewController", ZBScreenArguments());
    else if (action == "teacherTutorReportExample")
        screen =
            ZBScreenRegistry::make("ZBPracticeReportExample", ZBScreenArguments().set("practiceType", 0LL));
    else if (action == "xArchives") {
        screen = ZBScreenRegistry::make("ZBNewestExamRankTools", ZBScreenArguments());
        if (!screen) {
            ZBToast::showInfo("还没有考试，暂无数据");
            return;
        }
    } else if (action == "wrongQuestions")
        screen = ZBScreenRegistry::make("ZBWrongQuestionController");
    else if (action == "questionAnalysis")
        screen = ZBScreenRegistry::make("ZBQuestionAnalysisController");
    else if (action == "collegeForecast")
        screen = ZBScreenRegistry::make("ZBMineCollegeViewController");
    else if (action == "medalWall")
        screen = ZBScreenRegistry::make("ZBMedalViewController");
    // Null for an unknown action and also for a name that has no registered maker.
    if (!screen) return;
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// Every navigation is let through. A page that leaves the approved hosts is stopped at its next
// message, when the current page's address is read.
bool ZBWebViewController::webView(UIWebView&, const NSURLRequest&, UIWebViewNavigationType) {
    return true;
}

void ZBWebViewController::webViewDidFinishLoad(UIWebView& webView) {
    if (navTitle_) return;
    setTitle(webView.stringByEvaluatingJavaScriptFromString("document.title"));
}
