#pragma once
// DemoObjectStoreRoutes: the attachment object store of the demo service, and the signatures that its
// name service hands out for it.
//
// The app never holds the store's key: it asks the name service (DemoNameServiceRoutes) for a signed
// "Date" and "Authorization" pair, then sends the object with those headers to
//   http://<bucket>.localhost:<port>/objectstore/<key>
// ("<bucket>.localhost" reaches loopback; the store reads the bucket from the Host header). A signature
// covers the method, the content type "application/octet-stream", the date and the resource
// "/<bucket>/" (uploads: any key of the bucket) or "/<bucket>/<key>" (downloads: that object), and is
// good for `signatureLifetime` seconds from its date. The signing key is random per process.
//
//   PUT /objectstore/<key>   (the key percent-decoded, "/" included) stores the body (status 200); 403 for a
//                            missing, wrong or stale signature; 400 (the envelope) for a key that
//                            `isValidKey` refuses, on every route here
//   GET /objectstore/<key>[@base@<image arguments>]   the object's bytes as stored; 403 as above, 404 for
//                            an unknown object. Besides the name service's signatures it takes the app's
//                            own, made with the key pair of Options::objectStoreAccessKeyId/SecretAccessKey.
//   GET /avatar/<key>[@base@<image arguments>][?…]   the avatar store (the app's "avatarBaseURL" is
//                            "<service>/avatar"): public, the object's bytes as stored when they are a JPEG
//                            or PNG picture of at most `largestAvatar` bytes, 404 otherwise.
//
// Objects are files in a folder beside the data file ("<data file>.objects"), named by the hex text of
// bucket and key, so a key can never name another path. Safe from any worker thread.

#include <cstddef>
#include <optional>
#include <string>

#include "DemoRouter.h"

class DemoServer;

class DemoObjectStoreRoutes {
public:
    static void add(DemoServer& server);

    static constexpr const char* bucket = "quillon";
    static constexpr double signatureLifetime = 15 * 60;
    static constexpr std::size_t largestAvatar = 8u * 1024u * 1024u;
    // An object's file name is the hex text of bucket and key (two characters a byte), which must stay
    // within the file system's 255 bytes for a name: keys are at most this long.
    static constexpr std::size_t largestKey = 100;

    struct Signature {
        std::string date;           // HTTP date, e.g. "Tue, 5 Mar 2024 08:03:09 GMT"
        std::string authorization;  // "KSS <access key id>:<Base64 HMAC-SHA1>"
    };
    // A signature for `method` on `resource` ("/<bucket>/" or "/<bucket>/<key>"), dated now.
    static Signature sign(const std::string& method, const std::string& resource);
    // The same, dated `when` (seconds since 1970).
    static Signature sign(const std::string& method, const std::string& resource, long long when);
    // The store's host and path after "<bucket>." in an object URL: "localhost:<port>/objectstore".
    static std::string storeAddress(const DemoServer& server);

    // The stored bytes of an object, when there is one of at most `maximumBytes` (also for the name
    // service's image download).
    static std::optional<std::string> read(const DemoServer& server, const std::string& bucketName,
                                           const std::string& key,
                                           std::size_t maximumBytes = DemoRouter::largestMaximumBody);
    // The content type an object is served with: "image/jpeg" or "image/png" for such bytes, else
    // "application/octet-stream".
    static std::string contentTypeOf(const std::string& bytes);
    // Whether `key` can name an object: 1 to `largestKey` bytes of letters, digits and "-._~", with "/"
    // only between non-empty names. Any other key is refused with 400 before it is used.
    static bool isValidKey(const std::string& key);
    // Whether the bytes are a JPEG or PNG picture.
    static bool isPicture(const std::string& bytes);
};
