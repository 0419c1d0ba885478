#pragma once
// DemoTestRoutes: generic endpoints for the tests of the HTTP client and other plumbing.
//
//   /test/echo          any verb: envelope 0 with {method, path, query, headers, body, form, json}
//   /test/respond       ?status=&contentType=&body=&header.<Name>=<value>: answers exactly that
//   /test/bytes/<n>     n deterministic bytes with ETag, Last-Modified and single Range / If-Range
//   /test/upload        multipart: {fields, files: [{name, filename, contentType, size, md5}]}
//
// None needs a session. Echo and upload take bodies of up to 64 MiB, and /test/bytes serves as many, in
// a service started for tests (`DemoServer::Options::testSwitches`); otherwise 4 MiB, as other routes.
// Handlers run on the server's worker threads and keep no state.

#include <cstdint>
#include <string>

class DemoServer;

class DemoTestRoutes {
public:
    static void add(DemoServer& server);
    // The bytes /test/bytes/<n> serves: byte i is a fixed function of i, so any slice can be checked.
    static std::string bytes(std::size_t offset, std::size_t length);
    static constexpr const char* bytesLastModified = "Wed, 01 Jun 2016 08:00:00 GMT";
    static std::string bytesETag(std::size_t total);
};
