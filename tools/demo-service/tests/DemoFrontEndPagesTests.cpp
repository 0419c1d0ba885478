// The demo front end under /fe: one page with a section per route, each with its own content; the
// notices only of the session's own account, their text escaped, and each bounded so that large notices
// keep the page within what the app takes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "DemoCollegeRoutes.h"
#include "DemoMessageBox.h"
#include "DemoPictureRoutes.h"
#include "DemoServiceFixture.h"
#include "DemoShellRoutes.h"

namespace {

class DemoFrontEndPagesTest : public DemoServiceFixture {
protected:
    // The page /fe answers to a client with this cookie ("" for none).
    std::string frontEndPage(const std::string& cookie) {
        httplib::Client client("127.0.0.1", demo().httpPort());
        client.set_read_timeout(clientTimeoutSeconds);
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        auto answer = client.Get("/fe/", headers);
        if (!answer || answer->status != 200) return {};
        return answer->body;
    }
    std::string cookieOf(const std::string& accountId) {
        const std::string setCookie = signedInSetCookie(accountId);
        return setCookie.substr(0, setCookie.find(';'));
    }
    // The markup of the section for `route`, or "" when the page has none.
    static std::string section(const std::string& page, const std::string& route) {
        const std::string open = "<section id=\"" + route + "\"";
        for (std::size_t start = page.find(open); start != std::string::npos;
             start = page.find(open, start + 1)) {
            const char after = page[start + open.size()];
            if (after == ' ' || after == '>')
                return page.substr(start, page.find("</section>", start) - start);
        }
        return {};
    }
    // The section's document title (its "data-title"), or "" when it has none.
    static std::string titleOf(const std::string& section) {
        const std::string key = "data-title=\"";
        const std::size_t start = section.find(key);
        if (start == std::string::npos || start > section.find('>')) return {};
        return section.substr(start + key.size(), section.find('"', start + key.size()) - start - key.size());
    }
    // The bridge messages the section states for its scripts, as JSON.
    static std::vector<nlohmann::json> messagesOf(const std::string& section) {
        const std::string open = "<script type=\"application/x-bridge-message\">";
        std::vector<nlohmann::json> messages;
        for (std::size_t at = section.find(open); at != std::string::npos; at = section.find(open, at + 1)) {
            const std::size_t start = at + open.size();
            messages.push_back(
                nlohmann::json::parse(section.substr(start, section.find("</script>", start) - start)));
        }
        return messages;
    }
};

}  // namespace

TEST_F(DemoFrontEndPagesTest, EachRouteHasItsOwnContent) {
    const std::string page = frontEndPage(cookieOf(DemoMessageBox::seededOwner));
    const struct {
        std::string route, text;
    } cases[] = {
        {"/registerhelp", "登录或注册遇到问题？"},
        {"/withoutIC", "收不到验证码"},
        {"/notice/3", DemoMessageBox::newestGeneralNotice},
        {"/notice/1", "开学第一周的学习安排"},
        {std::string("/university/") + DemoCollegeRoutes::studentTargetWithPercent,
         DemoCollegeRoutes::studentTargetWithPercent},
        {"/university/forecast", std::string("录取可能 ") + DemoCollegeRoutes::studentTargetPercent + "%"},
        {"/university/introduction", "录取预测说明"},
    };
    for (const auto& c : cases) {
        const std::string shown = section(page, c.route);
        EXPECT_NE(shown.find(c.text), std::string::npos) << c.route << ": " << shown;
        // Only the login help speaks of signing in.
        if (c.route != "/registerhelp") {
            EXPECT_EQ(shown.find("登录或注册遇到问题"), std::string::npos) << c.route;
        }
    }
}

TEST_F(DemoFrontEndPagesTest, RoutesNameThemselvesAndTheCollegePagesSetUpTheirScreens) {
    const std::string page = frontEndPage(cookieOf(DemoMessageBox::seededOwner));
    const struct {
        std::string route, title;
    } titles[] = {
        {"/registerhelp", "登录注册帮助"},
        {"/withoutIC", "收不到验证码"},
        {"/paperHelp", "试卷帮助"},
        {"/notice/1", "通知"},
        {"/university/c1001", "京澜综合大学"},
        {"/university/forecast", "录取预测"},
        {"/university/introduction", "录取预测说明"},
    };
    for (const auto& c : titles) EXPECT_EQ(titleOf(section(page, c.route)), c.title) << c.route;

    // A college's page names the screen, asks for the share button and gives the badge it shares.
    const auto college = messagesOf(section(page, "/university/c1001"));
    ASSERT_EQ(college.size(), 1u);
    EXPECT_EQ(college[0],
              (nlohmann::json{{"setTitle", "京澜综合大学"},
                              {"showShare", 1},
                              {"setShareBadgeUrl", DemoPictureRoutes::url(demo(), "college-badge-1.png")}}));
    const auto forecast = messagesOf(section(page, "/university/forecast"));
    ASSERT_EQ(forecast.size(), 1u);
    EXPECT_EQ(forecast[0], (nlohmann::json{{"setTitle", "录取预测"}, {"showShare", 1}}));
    // The help pages send nothing.
    EXPECT_TRUE(messagesOf(section(page, "/registerhelp")).empty());
}

TEST_F(DemoFrontEndPagesTest, NoticesAreTheSessionsOwnAndEscaped) {
    // Without a session: the help and the colleges, no notices.
    const std::string anonymous = frontEndPage("");
    EXPECT_FALSE(section(anonymous, "/registerhelp").empty());
    EXPECT_EQ(section(anonymous, "/notice/3"), "");
    EXPECT_EQ(section(anonymous, "/university/forecast")
                  .find(std::string("录取可能 ") + DemoCollegeRoutes::studentTargetPercent),
              std::string::npos);
    // Another account does not see the demo student's notices.
    EXPECT_EQ(section(frontEndPage(cookieOf("10002")), "/notice/3"), "");
    // A stored notice cannot add markup to the page.
    DemoMessageBox::Message notice;
    notice.owner = DemoMessageBox::seededOwner;
    notice.msgId = "markup";
    notice.sender = "system";
    notice.senderName = "启明中学";
    notice.msgType = notice.boxType = "NOTICE";
    notice.content =
        R"({"body":"<script>x()</script>下周</section>考试","mode":"0","data":"{frontEnd}/#/notice/m"})";
    ASSERT_TRUE(DemoMessageBox::add(demo().database(), notice));
    const std::string shown = section(frontEndPage(cookieOf(DemoMessageBox::seededOwner)), "/notice/m");
    EXPECT_NE(shown.find("&lt;script&gt;x()&lt;/script&gt;下周&lt;/section&gt;考试"), std::string::npos)
        << shown;
}

TEST_F(DemoFrontEndPagesTest, LargeNoticesKeepThePageWithinWhatTheAppTakes) {
    // The app takes answers of up to 8 MiB; every page carries every notice of the session.
    constexpr std::size_t appAnswerLimit = 8 << 20;
    // Three notices of 3.6 MB, of characters that take more room escaped than stored, and one whose
    // address alone is that large.
    std::string filler;
    while (filler.size() < 3'600'000) filler += "通知\"<&";
    auto add = [&](const std::string& id, const std::string& body, const std::string& address) {
        DemoMessageBox::Message notice;
        notice.owner = DemoMessageBox::seededOwner;
        notice.msgId = id;
        notice.sender = "system";
        notice.senderName = filler;
        notice.msgType = notice.boxType = "NOTICE";
        notice.content = nlohmann::json{{"body", body}, {"mode", "0"}, {"data", address}}.dump();
        ASSERT_TRUE(DemoMessageBox::add(demo().database(), notice));
    };
    for (const std::string n : {"1", "2", "3"})
        add("large-" + n, "第" + n + "条：" + filler, "{frontEnd}/#/notice/large-" + n);
    add("long-address", "地址过长", "{frontEnd}/#/notice/" + filler);

    const std::string page = frontEndPage(cookieOf(DemoMessageBox::seededOwner));
    ASSERT_FALSE(page.empty());
    EXPECT_LT(page.size(), appAnswerLimit);
    for (const std::string n : {"1", "2", "3"}) {
        SCOPED_TRACE(n);
        const std::string shown = section(page, "/notice/large-" + n);
        // Its notice's beginning, cut at a character boundary (the text stays UTF-8) and marked as cut.
        const std::size_t start = shown.find("<p>第" + n + "条：通知&quot;&lt;&amp;通知");
        ASSERT_NE(start, std::string::npos);
        const std::string text = shown.substr(start + 3, shown.find("</p>", start) - start - 3);
        EXPECT_GT(text.size(), 16'000u);
        EXPECT_EQ(text.substr(text.size() - std::string("…").size()), "…");
        EXPECT_NO_THROW((void)nlohmann::json(shown).dump());
    }
    EXPECT_EQ(page.find("地址过长"), std::string::npos);
    // The rest of the page is still there.
    EXPECT_NE(section(page, "/notice/3").find(DemoMessageBox::newestGeneralNotice), std::string::npos);
    EXPECT_NE(section(page, "/registerhelp").find("登录或注册遇到问题？"), std::string::npos);
}

TEST_F(DemoFrontEndPagesTest, ANoticesTextIsCutOnlyPastItsBoundAndNeverInsideAnEscape) {
    const std::size_t bound = DemoShellRoutes::noticeTextBytes;
    const std::string cutMark = "…";
    const struct {
        std::string name, body, shown;
    } cases[] = {
        {"exactly the bound", std::string(bound, 'a'), std::string(bound, 'a')},
        {"one byte more", std::string(bound + 1, 'a'), std::string(bound - cutMark.size(), 'a') + cutMark},
        // "&" takes five bytes escaped: the cut falls after a whole "&amp;".
        {"escapes", std::string(bound, '&'),
         [&] {
             std::string shown;
             while (shown.size() + 5 <= bound - cutMark.size()) shown += "&amp;";
             return shown + cutMark;
         }()},
        // Three-byte characters: the cut falls between two.
        {"characters of three bytes",
         [&] {
             std::string body;
             while (body.size() <= bound) body += "通";
             return body;
         }(),
         [&] {
             std::string shown;
             while (shown.size() + 3 <= bound - cutMark.size()) shown += "通";
             return shown + cutMark;
         }()},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string route = "/notice/edge-" + std::to_string(++n);
        DemoMessageBox::Message notice;
        notice.owner = DemoMessageBox::seededOwner;
        notice.msgId = route;
        notice.sender = "system";
        notice.msgType = notice.boxType = "NOTICE";
        notice.content =
            nlohmann::json{{"body", c.body}, {"mode", "0"}, {"data", "{frontEnd}/#" + route}}.dump();
        ASSERT_TRUE(DemoMessageBox::add(demo().database(), notice));
        const std::string shown = section(frontEndPage(cookieOf(DemoMessageBox::seededOwner)), route);
        const std::size_t start = shown.find("<p>");
        ASSERT_NE(start, std::string::npos);
        const std::string text = shown.substr(start + 3, shown.find("</p>", start) - start - 3);
        // Compared whole, reported by size and end (the texts are long).
        EXPECT_TRUE(text == c.shown) << text.size() << " bytes ending \"" << text.substr(text.size() - 8)
                                     << "\", not " << c.shown.size() << " ending \""
                                     << c.shown.substr(c.shown.size() - 8) << "\"";
    }
}
