// links: DemoServiceLib
// libFuzzer entry: the demo service's request reader and log redaction on arbitrary bytes. The first byte
// picks the content type, the rest is split at the first NUL into query and body.

#include <cstddef>
#include <cstdint>
#include <string>

#include "DemoRedaction.h"
#include "DemoRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const types[] = {"application/json", "application/x-www-form-urlencoded",
                                        "application/octet-stream", "text/plain; charset=utf-8"};
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto split = rest.find('\0');
    DemoRequest request;
    request.method = "POST";
    request.path = "/fuzz";
    request.query = rest.substr(0, split == std::string::npos ? 0 : split);
    request.body = split == std::string::npos ? rest : rest.substr(split + 1);
    request.headers.emplace("Content-Type", types[data[0] % 4]);
    request.headers.emplace("Cookie", request.query);
    if (!request.readBody()) {
        (void)request.param("pass");
        (void)request.param("account");
    }
    (void)DemoRedaction::body(request);
    (void)DemoRedaction::query(request.query);
    (void)DemoRedaction::headerValue("Cookie", request.query);
    (void)DemoRequest::jsonDepth(request.body, DemoRequest::maximumJSONDepth);
    return 0;
}
