#pragma once
// DemoResponse: what a route answers, and the service's JSON envelope {code, msg, data}.
//
// A plain value built on the serving worker thread.

#include <string>
#include <utility>
#include <vector>

class DemoResponse {
public:
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    // The envelope with `dataJSON` as its "data" (JSON text; "null" when there is none).
    static DemoResponse envelope(int code, const std::string& msg, const std::string& dataJSON = "null");
    static DemoResponse success(const std::string& dataJSON = "null");
    // The envelope with `code` = `status`, answered with that HTTP status (refusals of the service itself).
    static DemoResponse refusal(int status, const std::string& msg);
    // Relogin answers of an absent or expired session (3001 or 3004).
    static DemoResponse sessionExpired(int code);

    DemoResponse& addHeader(std::string name, std::string value);
};
