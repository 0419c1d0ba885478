/*
 * Keeps routes in the order they were added and finds one by a linear scan. match returns a
 * pointer into the vector, which a later add may invalidate, so adding must be finished before
 * lookups begin.
 */
#include "DemoRouter.h"

#include <algorithm>

void DemoRouter::add(const std::string& method, const std::string& pattern, Handler handler, Access access,
                     std::size_t maximumBody) {
    // Cuts a larger declared limit down to the largest allowed.
    routes_.push_back(Route{method, std::regex(pattern), std::move(handler), access,
                            std::min(maximumBody, largestMaximumBody)});
}

const DemoRouter::Route* DemoRouter::match(DemoRequest& request) const {
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    for (const auto& route : routes_) {
        if (route.method != "*" && route.method != method) continue;
        std::smatch found;
        if (!std::regex_match(request.path, found, route.pattern)) continue;
        request.matches.clear();
        // Copies the captures; a group that took no part becomes "", which keeps the indexes
        // steady.
        for (const auto& piece : found) request.matches.push_back(piece.str());
        return &route;
    }
    return nullptr;
}

bool DemoRouter::pathKnown(const std::string& path) const {
    for (const auto& route : routes_) {
        if (std::regex_match(path, route.pattern)) return true;
    }
    return false;
}
