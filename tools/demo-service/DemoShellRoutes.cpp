#include "DemoShellRoutes.h"

#include <nlohmann/json.hpp>

#include "DemoDatabase.h"
#include "DemoMessageBox.h"
#include "DemoPictureRoutes.h"
#include "DemoRouter.h"
#include "DemoServer.h"

namespace {

// Text from the data file goes into the page escaped, so that a notice cannot add markup.
std::string escapeHTML(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// What the route's scripts send the app once it has loaded, stated for a web view without a script
// engine. "</" is written "<\/" so that no text of the data file can end the script element.
std::string bridgeMessage(const nlohmann::json& message) {
    std::string text = message.dump();
    for (std::size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at + 3))
        text.replace(at, 2, "<\\/");
    return "<script type=\"application/x-bridge-message\">" + text + "</script>";
}

// A route's section, named (its document title and heading) by `heading`.
std::string section(const std::string& route, const std::string& heading, const std::string& body) {
    return "<section id=\"" + escapeHTML(route) + "\" data-title=\"" + escapeHTML(heading) + "\"><h2>" +
           escapeHTML(heading) + "</h2>" + body + "</section>\n";
}

std::string paragraph(const std::string& text) {
    return "<p>" + escapeHTML(text) + "</p>";
}

// `text` (UTF-8) escaped, in no more than `limit` bytes: a text that does not fit is cut at a character
// boundary, leaving room for the mark "…" after it. Only what is kept is escaped, so a large text costs no
// more than the limit.
std::string escapedWithin(const std::string& text, std::size_t limit) {
    const std::string cutMark = "…";
    std::string out;
    std::size_t cutAt = std::string::npos;  // where a cut text ends: the mark fits after it
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        const std::string character = escapeHTML(text.substr(at, end - at));
        if (cutAt == std::string::npos && out.size() + character.size() > limit - cutMark.size())
            cutAt = out.size();
        if (out.size() + character.size() > limit) {
            out.resize(cutAt);
            return out + cutMark;
        }
        out += character;
        at = end;
    }
    return out;
}

// The route of a front-end address stored in a notice ("{frontEnd}/#/notice/2" → "/notice/2"), or "".
std::string noticeRoute(const std::string& address) {
    const std::size_t hash = address.find("#/notice/");
    return hash == std::string::npos ? std::string() : address.substr(hash + 1);
}

// The signed-in account's notices that open a front-end page, one section each. Only the session's own
// box is read, and no more than its newest `kNoticeSections` notices. Every page carries them all (the route
// is not sent), so each is bounded: the page stays a few megabytes whatever the notices hold, where a client
// takes answers of up to 8 MiB.
std::string noticeSections(DemoServer& server, const std::string& accountId) {
    constexpr std::uint32_t kNoticeSections = 100;
    constexpr std::size_t kSenderBytes = 256;
    constexpr std::uint32_t kAddressCharacters = 1024;  // a notice with a longer address gets no section
    std::string out;
    // One character more than fits is read, so that a text cut there is cut again below, with its mark.
    for (const auto& page :
         DemoMessageBox::noticePages(server.database(), accountId, kNoticeSections, kAddressCharacters,
                                     DemoShellRoutes::noticeTextBytes + 1)) {
        const std::string route = noticeRoute(page.address);
        if (route.empty()) continue;
        out += section(route, "通知",
                       "<p>" + escapedWithin(page.body, DemoShellRoutes::noticeTextBytes) + "</p>" +
                           (page.senderName.empty()
                                ? ""
                                : "<p>" + escapedWithin("发布：" + page.senderName, kSenderBytes) + "</p>"));
    }
    return out;
}

// One section per college of the forecast, and the forecast of the signed-in account's target colleges.
std::string collegeSections(DemoServer& server, const std::optional<std::string>& accountId) {
    constexpr int kColleges = 500;  // the seed holds fewer; a bound all the same
    std::string out;
    for (const auto& row : server.database().query(
             "SELECT id, name, label, badge_id FROM college ORDER BY position LIMIT ?", {kColleges})) {
        const auto labels = nlohmann::json::parse(DemoDatabase::text(row, "label"), nullptr, false);
        std::string tags;
        if (labels.is_array())
            for (const auto& label : labels)
                if (label.is_string()) tags += (tags.empty() ? "" : " ") + label.get<std::string>();
        const std::string name = DemoDatabase::text(row, "name");
        // The college page names the screen, asks for its share button and gives the badge it shares.
        const nlohmann::json message = {
            {"setTitle", name},
            {"showShare", 1},
            {"setShareBadgeUrl",
             DemoPictureRoutes::url(server, DemoDatabase::text(row, "badge_id") + ".png")}};
        out += section("/university/" + DemoDatabase::text(row, "id"), name,
                       paragraph(name + "，院校代码 " + DemoDatabase::text(row, "id") + "。") +
                           (tags.empty() ? "" : paragraph("院校标签：" + tags)) + bridgeMessage(message));
    }
    std::string forecast = paragraph("按你的目标分数和所在地区，估计下列目标院校的录取可能：");
    if (accountId) {
        for (const auto& row : server.database().query(
                 "SELECT college.name AS name, college_target.percent AS percent FROM college_target JOIN "
                 "college ON college.id = college_target.college_id WHERE college_target.account_id = ? "
                 "ORDER BY college_target.id LIMIT ?",
                 {*accountId, kColleges})) {
            const std::string percent = DemoDatabase::text(row, "percent");
            forecast += paragraph(DemoDatabase::text(row, "name") + "：" +
                                  (percent.empty() ? "暂无估计" : "录取可能 " + percent + "%"));
        }
    } else {
        forecast += paragraph("登录后可看到你的目标院校的估计。");
    }
    // The forecast names the screen and asks for its share button.
    forecast += bridgeMessage({{"setTitle", "录取预测"}, {"showShare", 1}});
    out += section("/university/forecast", "录取预测", forecast);
    out += section("/university/introduction", "录取预测说明",
                   paragraph("录取预测根据历年录取分数线、你的目标分数和位次估计，仅供填报参考。"));
    return out;
}

DemoResponse frontEnd(DemoServer& server, DemoRequest& request) {
    // One page for every route, as a single-page front end answers: the route after "#" never reaches
    // the server, so the page holds a section per route and the browser shows the one it names.
    const auto accountId = server.accountIdOf(request);
    std::string sections =
        section("/registerhelp", "登录注册帮助",
                paragraph("登录或注册遇到问题？请确认帐号为手机号或学校分配的帐号，密码区分大小写。"
                          "忘记密码可在登录页点击“忘记密码？”找回。")) +
        section("/withoutIC", "收不到验证码",
                paragraph("请确认手机号填写正确、手机信号良好，一分钟后可重新获取；仍收不到请联系班主任。")) +
        section("/paperHelp", "试卷帮助",
                paragraph("原卷和答题卡由学校扫描上传；看不到图片时，请稍后再试或联系学校老师。")) +
        section("/customTeacher", "名师辅导",
                paragraph("按你的薄弱知识点匹配辅导老师，预约后老师会联系你。")) +
        section("/product", DemoShellRoutes::bannerName,
                paragraph("根据成绩和目标院校，为你规划升学路线。")) +
        section("/questions", "常见问题", paragraph("成绩、报告和练习的常见问题解答。")) +
        section("/nativeJump", "页面跳转", paragraph("从网页打开应用内的页面。"));
    if (accountId) sections += noticeSections(server, *accountId);
    sections += collegeSections(server, accountId);
    DemoResponse response;
    response.contentType = "text/html; charset=utf-8";
    response.body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Veltrasco</title></head><body>\n" +
        sections + "</body></html>";
    return response;
}

}  // namespace

void DemoShellRoutes::add(DemoServer& server) {
    auto& router = server.router();
    router.add(
        "GET", "/v1/config/event-url",
        [&server](DemoRequest&) {
            nlohmann::json data = {
                {"name", DemoShellRoutes::bannerName},
                {"icon", DemoPictureRoutes::url(server, DemoPictureRoutes::bannerIconName)},
                {"url", server.baseURL() + "/fe/#/product"}};
            return DemoResponse::success(data.dump());
        },
        DemoRouter::Access::Session);
    router.add(
        "GET", "/v1/config/boot-page/?", [](DemoRequest&) { return DemoResponse::envelope(1, "暂无启动页"); },
        DemoRouter::Access::Session);
    // Public: the login screen's help opens before anyone signs in; a session adds its own notices.
    router.add(
        "GET", "/fe(/.*)?", [&server](DemoRequest& request) { return frontEnd(server, request); },
        DemoRouter::Access::Public);
}
