/*
 * Gives an HTTP client's tests answers they can predict: the request sent back, a response
 * dictated by the query, generated bytes with validators and ranges, or a summary of uploaded
 * parts. Nothing is stored between requests; bytes computes its content from the index alone, so a
 * partial answer equals the same stretch of the full one. add chooses the size limits once, from
 * the server's options, and passes them to the router and to bytesOf.
 */
#include "DemoTestRoutes.h"

#include <nlohmann/json.hpp>
#include <regex>

#include "DemoPasswords.h"
#include "DemoRouter.h"
#include "DemoServer.h"

namespace {

using nlohmann::json;

// Large enough for download tests, small enough that a typo cannot exhaust memory.
constexpr std::size_t maximumBytes = 64u * 1024u * 1024u;

DemoResponse echo(DemoRequest& request) {
    json headers = json::object();
    for (const auto& [name, value] : request.headers) {
        // A JSON object holds one value per key, so repeated headers are joined: values "a" and
        // "b" under one name come back as "a, b".
        if (headers.contains(name)) {
            headers[name] = headers[name].get<std::string>() + ", " + value;
        } else {
            headers[name] = value;
        }
    }
    json data = {{"method", request.method},
                 {"path", request.path},
                 {"query", request.queryParams},
                 {"headers", headers},
                 {"body", json(request.body)}};
    // Bodies need not be UTF-8; such text is replaced rather than failing the whole answer.
    data["form"] = request.isForm() ? json(request.formParams) : json(nullptr);
    // Stays null for a body that is not JSON or does not parse; the false passed to parse gives a
    // discarded value instead of an exception. A body that is the JSON literal null looks the
    // same.
    data["json"] = nullptr;
    if (request.isJSON()) {
        auto parsed = json::parse(request.body, nullptr, false);
        if (!parsed.is_discarded()) data["json"] = parsed;
    }
    return DemoResponse::success(data.dump(-1, ' ', false, json::error_handler_t::replace));
}

DemoResponse respond(DemoRequest& request) {
    DemoResponse response;
    response.status = 200;
    // Cleared so that the content type comes from the query alone and is empty when the query
    // gives none.
    response.contentType.clear();
    for (const auto& [key, value] : request.queryParams) {
        if (key == "status") {
            try {
                // stoi stops at the first character that is not a digit, so "404x" gives 404;
                // "abc" or a number too large for int throws and becomes 400.
                response.status = std::stoi(value);
            } catch (...) {
                response.status = 400;
            }
        } else if (key == "contentType") {
            response.contentType = value;
        } else if (key == "body") {
            // The prefix "header." has 7 characters, so "header.X-A" sets X-A; the size test drops
            // a key with no name after the dot.
            response.body = value;
        } else if (key.rfind("header.", 0) == 0 && key.size() > 7) {
            response.addHeader(key.substr(7), value);
        }
    }
    return response;
}

// One "bytes=a-b", "bytes=a-" or "bytes=-n" range; false when it cannot be satisfied or parsed.
bool parseRange(const std::string& header, std::size_t total, std::size_t& first, std::size_t& last) {
    // Matches a single range of unsigned digits, so a list such as "bytes=0-1,5-6" is refused.
    // Being static, it is compiled once.
    static const std::regex pattern(R"(^\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*$)");
    std::smatch match;
    if (!std::regex_match(header, match, pattern)) return false;
    const std::string a = match[1], b = match[2];
    if (a.empty() && b.empty()) return false;
    // No range fits an empty body, and total - 1 below would wrap round.
    if (total == 0) return false;
    try {
        if (a.empty()) {
            std::size_t suffix = std::stoull(b);
            if (suffix == 0) return false;
            // With total 10, "bytes=-3" gives 7 to 9, and "bytes=-50" gives the whole body, 0 to
            // 9.
            first = suffix >= total ? 0 : total - suffix;
            last = total - 1;
        } else {
            first = std::stoull(a);
            // With total 10, "bytes=4-99" is cut to 4 to 9, while "bytes=10-" and "bytes=6-2" fail
            // the next test. Digits too large for stoull throw and count as a failure too.
            last = b.empty() ? total - 1 : std::min<std::size_t>(std::stoull(b), total - 1);
            if (first >= total || first > last) return false;
        }
    } catch (...) {
        return false;
    }
    return true;
}

DemoResponse bytesOf(DemoRequest& request, std::size_t maximum) {
    std::size_t total = 0;
    try {
        total = std::stoull(request.matches.at(1));
    } catch (...) {
        // The route admits digits only, so what throws here is a number too large; one above the
        // maximum sends it to the same refusal, before any body is built.
        total = maximum + 1;
    }
    if (total > maximum) return DemoResponse::envelope(1, "too many bytes");
    DemoResponse response;
    response.contentType = "application/octet-stream";
    const std::string etag = DemoTestRoutes::bytesETag(total);
    response.addHeader("ETag", etag);
    response.addHeader("Last-Modified", DemoTestRoutes::bytesLastModified);
    response.addHeader("Accept-Ranges", "bytes");
    const std::string range = request.header("Range");
    // A validator that no longer matches means the client's partial copy is stale: send everything.
    const std::string ifRange = request.header("If-Range");
    // If-Range is compared as text, so a client must send back the ETag or the date exactly as it
    // got it.
    const bool rangeApplies = !range.empty() && (ifRange.empty() || ifRange == etag ||
                                                 ifRange == DemoTestRoutes::bytesLastModified);
    if (!rangeApplies) {
        response.body = DemoTestRoutes::bytes(0, total);
        return response;
    }
    std::size_t first = 0, last = 0;
    if (!parseRange(range, total, first, last)) {
        response.status = 416;
        response.addHeader("Content-Range", "bytes */" + std::to_string(total));
        return response;
    }
    response.status = 206;
    response.addHeader("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                            std::to_string(total));
    // last is inclusive, hence the + 1: 4 to 6 is three bytes.
    response.body = DemoTestRoutes::bytes(first, last - first + 1);
    return response;
}

DemoResponse upload(DemoRequest& request) {
    if (!request.isMultipart()) return DemoResponse::envelope(1, "not a multipart body");
    json fields = json::object();
    json files = json::array();
    json names = json::array();
    for (const auto& part : request.parts) {
        names.push_back(part.name);
        // A part without a filename counts as a field. fields keeps the last value of a repeated
        // name, while names lists every part in order of arrival.
        if (part.filename.empty()) {
            fields[part.name] = part.content;
        } else {
            files.push_back({{"name", part.name},
                             {"filename", part.filename},
                             {"contentType", part.contentType},
                             {"size", part.content.size()},
                             {"md5", DemoPasswords::md5Hex(part.content)}});
        }
    }
    json data = {{"names", names}, {"fields", fields}, {"files", files}};
    return DemoResponse::success(data.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace

std::string DemoTestRoutes::bytes(std::size_t offset, std::size_t length) {
    std::string out(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        std::size_t index = offset + i;
        // The index / 251 term keeps the pattern from repeating every 256 bytes, so a block
        // misplaced by 256 shows. Index 0 gives 7, index 1 gives 38 and index 251 gives 7789 % 256
        // = 109.
        out[i] = static_cast<char>((index * 31 + index / 251 + 7) % 256);
    }
    return out;
}

// The tag depends on the size alone, so a change to the formula in bytes needs a new tag, or a
// client could join old and new content.
std::string DemoTestRoutes::bytesETag(std::size_t total) {
    return "\"bytes-" + std::to_string(total) + "-v1\"";
}

void DemoTestRoutes::add(DemoServer& server) {
    auto& router = server.router();
    const auto open = DemoRouter::Access::Public;
    // The client's transfer tests send and fetch large bodies here; a service not started for tests
    // takes and serves no more than any other route, so that these open routes cannot make it large.
    const bool forTests = server.options().testSwitches;
    const auto large = forTests ? DemoRouter::largestMaximumBody : DemoRouter::defaultMaximumBody;
    // Captured by value below, since the handler runs after add has returned.
    const std::size_t mostBytes = forTests ? maximumBytes : DemoRouter::defaultMaximumBody;
    router.add("*", "/test/echo(/.*)?", echo, open, large);
    router.add("*", "/test/respond", respond, open);
    router.add(
        "GET", R"(/test/bytes/(\d+))",
        [mostBytes](DemoRequest& request) { return bytesOf(request, mostBytes); }, open);
    router.add("POST", "/test/upload", upload, open, large);
    router.add("PUT", "/test/upload", upload, open, large);
}
