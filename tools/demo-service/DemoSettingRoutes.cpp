/*
 * Answers one session-only GET route with a JSON object built from the two constants below; the
 * handler needs no capture because both are static members, and it ignores the request.
 */
#include "DemoSettingRoutes.h"

#include <nlohmann/json.hpp>

#include "DemoRouter.h"
#include "DemoServer.h"

const std::string DemoSettingRoutes::groupNumber = "512340678";
const std::string DemoSettingRoutes::groupKey =
    "6f1d0c2a9b8e7d6c5b4a39281706f5e4d3c2b1a0918273645f6e7d8c9b0a1f2e";

void DemoSettingRoutes::add(DemoServer& server) {
    server.router().add(
        "GET", "/mapi/v1/setting/qqGroupKey",
        [](DemoRequest&) {
            nlohmann::json data = {{"groupNumber", groupNumber}, {"groupKey", groupKey}};
            return DemoResponse::success(data.dump());
        },
        DemoRouter::Access::Session);
}
