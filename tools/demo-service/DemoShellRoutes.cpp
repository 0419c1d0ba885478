#include "DemoShellRoutes.h"

#include <nlohmann/json.hpp>

#include "DemoPictureRoutes.h"
#include "DemoRouter.h"
#include "DemoServer.h"

namespace {
DemoResponse page(const std::string& title, const std::string& text) {
    DemoResponse response;
    response.contentType = "text/html; charset=utf-8";
    response.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                    "</title></head><body><h1>" + title + "</h1><p>" + text + "</p></body></html>";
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
    router.add(
        "GET", "/fe(/.*)?",
        [](DemoRequest&) {
            return page("Veltrasco",
                        "登录或注册遇到问题？请确认帐号为手机号或学校分配的帐号，密码区分大小写。"
                        "忘记密码可在登录页点击“忘记密码？”找回。");
        },
        DemoRouter::Access::Public);
}
