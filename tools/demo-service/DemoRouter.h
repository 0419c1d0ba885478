#pragma once
// DemoRouter: the table of the demo service's endpoints.
//
// Each feature adds its routes from its own source file (see DemoRouteTable.cpp). A route is a method,
// a path pattern (ECMAScript regex matched against the whole path; captures land in
// DemoRequest::matches), whether it needs a signed-in session and how large a body it takes (larger
// bodies are refused before they are read further). Routes are added before the server starts; lookups
// afterwards are read-only and safe from any worker thread.

#include <cstddef>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "DemoRequest.h"
#include "DemoResponse.h"

class DemoRouter {
public:
    enum class Access { Public, Session };
    using Handler = std::function<DemoResponse(DemoRequest&)>;

    // What an API call sends (forms and JSON); routes that take files say more.
    static constexpr std::size_t defaultMaximumBody = 4u * 1024u * 1024u;
    // The largest body any route may declare; the server reads no more than this.
    static constexpr std::size_t largestMaximumBody = 64u * 1024u * 1024u;

    // `method` is "GET", "POST", ... or "*" for any verb. A HEAD request is served by the GET route.
    void add(const std::string& method, const std::string& pattern, Handler handler,
             Access access = Access::Session, std::size_t maximumBody = defaultMaximumBody);

    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
        Access access;
        std::size_t maximumBody;
    };
    // The first route whose method and pattern match; fills `request.matches`.
    const Route* match(DemoRequest& request) const;
    // Whether any route of another method matches the path (405 rather than 404).
    bool pathKnown(const std::string& path) const;

private:
    std::vector<Route> routes_;
};
