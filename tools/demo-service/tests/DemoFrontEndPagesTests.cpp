// The demo front end under /fe: one page with a section per route, each with its own content; the
// notices only of the session's own account, their text escaped.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "DemoCollegeRoutes.h"
#include "DemoMessageBox.h"
#include "DemoServiceFixture.h"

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
        const std::size_t start = page.find("<section id=\"" + route + "\">");
        if (start == std::string::npos) return {};
        return page.substr(start, page.find("</section>", start) - start);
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
