#pragma once
// NSURLConnection: the blocking send, for code that already runs on a background queue and needs the
// answer before it goes on (the message link's name-service, message-box and upload calls). The request
// runs on the calling thread, with the shared cookie store, no URL cache, the request's timeout, and the
// given configuration's limits for its kind and trusted CA file (by default the default configuration's).
//
// Threading: never on the main thread — called there it fails at once with NSURLErrorUnknown (blocking
// the main thread would freeze the app). Safe from any other thread.
#include <optional>

#include "NSHTTPURLResponse.h"
#include "NSURLError.h"
#include "NSURLSessionConfiguration.h"

class NSURLConnection {
public:
    // The body of the answer (also of an error status such as 500), or none with `error` set when the
    // transfer failed (timeout, refused, certificate, ...). `response` gets the answer when there was one.
    static std::optional<Bytes> sendSynchronousRequest(const NSURLRequest& request,
                                                       NSHTTPURLResponse* response, NSError* error);
    static std::optional<Bytes> sendSynchronousRequest(const NSURLRequest& request,
                                                       NSHTTPURLResponse* response, NSError* error,
                                                       const NSURLSessionConfiguration& configuration);
};
