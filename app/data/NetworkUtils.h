#pragma once
// NetworkUtils: blocking HTTP calls for the message link and its attachment upload — a GET that answers
// parsed JSON, a POST that answers the response bytes and a PUT that answers whether the status was 200.
// They bypass the request framework (the shared cookie store still applies), ignore local caches and
// send "connection: keep-alive" and "Charset: utf-8" before the caller's own header fields. For https
// they trust the authorities of the environment's messageLinkCAFile, or the system store when it is empty.
//
// Threading: each call blocks its calling thread until the answer or the timeout (60 s GET, 180 s POST
// and PUT). Never call them on the main thread: there they fail at once (none or false).
#include <optional>
#include <string>

#include "NSURLRequest.h"
#include "Value.h"

class NetworkUtils {
public:
    static constexpr double getTimeout = 60;
    static constexpr double postTimeout = 180;

    // True exactly when the answer's status is 200 (the body is not returned).
    static bool syncPut(const std::string& url, const Value& params2Header, const Bytes& data);
    static NSURLRequest createSyncPutRequest(const std::string& url, const Value& params2Header,
                                             const Bytes& data);
    // The response bytes of a 2xx answer; none for a transport failure or another status. The file name is
    // not used.
    static std::optional<Bytes> syncPost(const std::string& url, const Value& params,
                                         const std::string& fileName, const Bytes& data);
    static NSURLRequest createSyncPostRequest(const std::string& url, const Value& params,
                                              const std::string& fileName, const Bytes& data);
    // The answer parsed as JSON (a top-level number or text included); none for a failure, no bytes or
    // bytes that are not JSON.
    static std::optional<Value> syncGet(const std::string& url, const Value& params2Uri,
                                        const Value& params2Header);
    // Query pairs "key=value" in the dictionary's key order, each part percent-encoded, joined by "&" and
    // appended after "?" (or "&" when the URL already has a query).
    static NSURLRequest createSyncGetRequest(const std::string& url, const Value& params2Uri,
                                             const Value& params2Header);
};
