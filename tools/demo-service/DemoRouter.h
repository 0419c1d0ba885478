#pragma once
// DemoRouter: the table of the demo service's endpoints.
//
// Each feature adds its routes from its own source file (see DemoRouteTable.cpp). A route is a method,
// a path pattern (ECMAScript regex matched against the whole path; captures land in
// DemoRequest::matches) and whether it needs a signed-in session. Routes are added before the server
// starts; lookups afterwards are read-only and safe from any worker thread.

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

    // `method` is "GET", "POST", ... or "*" for any verb. A HEAD request is served by the GET route.
    void add(const std::string& method, const std::string& pattern, Handler handler,
             Access access = Access::Session);

    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
        Access access;
    };
    // The first route whose method and pattern match; fills `request.matches`.
    const Route* match(DemoRequest& request) const;
    // Whether any route of another method matches the path (405 rather than 404).
    bool pathKnown(const std::string& path) const;

private:
    std::vector<Route> routes_;
};
