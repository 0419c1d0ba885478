/*
 * Builds the JSON envelope in which routes answer. The other factories all go through envelope,
 * and only refusal changes the HTTP status; other codes travel inside a 200 answer.
 */
#include "DemoResponse.h"

#include <nlohmann/json.hpp>

// dataJSON is inserted unchecked, so it must be valid JSON; msg is quoted and escaped here.
DemoResponse DemoResponse::envelope(int code, const std::string& msg, const std::string& dataJSON) {
    DemoResponse response;
    // Built by hand around the caller's data text so that numbers keep the exact form the route wrote.
    response.body = "{\"code\":" + std::to_string(code) + ",\"msg\":" + nlohmann::json(msg).dump() +
                    ",\"data\":" + (dataJSON.empty() ? std::string("null") : dataJSON) + "}";
    return response;
}

DemoResponse DemoResponse::success(const std::string& dataJSON) {
    return envelope(0, "success", dataJSON);
}

DemoResponse DemoResponse::refusal(int status, const std::string& msg) {
    auto response = envelope(status, msg);
    response.status = status;
    return response;
}

DemoResponse DemoResponse::sessionExpired(int code) {
    return envelope(code, "登录已过期，请重新登录");
}

DemoResponse& DemoResponse::addHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}
