/*
 * Keeps uploaded objects as files and serves them back, admitting a request by recomputing its
 * HMAC signature instead of asking for a session. Signing and checking both go through
 * authorizationFor, so they build the same text from method, date and resource. An upload passes
 * the bucket, key and signature checks before it touches the disk, and downloads and avatars alike
 * get their bytes through read, which checks the key again and bounds the size. The content type
 * is worked out from the first bytes when an object is served, not stored with it.
 */
#include "DemoObjectStoreRoutes.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "DemoRouter.h"
#include "DemoServer.h"

namespace {

constexpr const char* accessKeyId = "QUILLONDEMOSTORE0001";
constexpr const char* contentType = "application/octet-stream";
constexpr const char* weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A new random key per process: nothing outside this process can make a valid signature.
const std::string& signingKey() {
    static std::once_flag once;
    static std::string key;
    // Several workers may ask at once; one fills the key while the others wait. If the random
    // source fails, the exception leaves the flag unset, so a later call tries again.
    std::call_once(once, [] {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
        key.assign(reinterpret_cast<const char*>(bytes), sizeof bytes);
    });
    return key;
}

std::string httpDate(std::time_t when) {
    std::tm tm{};
    gmtime_r(&when, &tm);
    char text[64];
    // The names come from the tables above, so the locale cannot change them. The day is not
    // padded: the fifth gives "5", and since this text is signed, a client that rewrites it as
    // "05" breaks the signature.
    std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d GMT", weekdays[tm.tm_wday], tm.tm_mday,
                  months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::optional<std::time_t> parseHttpDate(const std::string& text) {
    char weekday[4] = {}, month[4] = {}, zone[4] = {};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // All eight conversions must succeed. The width of 3 leaves room for the terminating zero in
    // the 4-byte arrays. The weekday is read but not compared with the date.
    if (std::sscanf(text.c_str(), "%3s, %d %3s %d %d:%d:%d %3s", weekday, &day, month, &year, &hour, &minute,
                    &second, zone) != 8 ||
        std::strcmp(zone, "GMT") != 0) {
        return std::nullopt;
    }
    std::tm tm{};
    // Marks a month name that is not in the table; 0 would mean January.
    tm.tm_mon = -1;
    for (int m = 0; m < 12; ++m) {
        if (std::strcmp(month, months[m]) == 0) tm.tm_mon = m;
    }
    if (tm.tm_mon < 0) return std::nullopt;
    tm.tm_mday = day;
    // tm counts years from 1900 and months from 0, so March 2024 is held as year 124 and month 2.
    tm.tm_year = year - 1900;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC. mktime would take them as local time and shift the age of
    // the date by the zone's offset.
    return timegm(&tm);
}

std::string authorizationFor(const std::string& method, const std::string& date, const std::string& resource,
                             const std::string& keyId, const std::string& key) {
    // Five lines are signed, the second one empty: for a download "GET", "", the fixed content
    // type, the date and "/<bucket>/<key>". The request's own Content-Type header is not
    // consulted, so a client has to sign with this constant.
    const std::string text = method + "\n\n" + contentType + "\n" + date + "\n" + resource;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
    // A SHA-1 digest has 20 bytes, which become 28 Base64 characters and the terminating zero that
    // EVP_EncodeBlock adds, well within 64.
    unsigned char encoded[64];
    int encodedLength = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return "KSS " + keyId + ":" + std::string(reinterpret_cast<char*>(encoded), encodedLength);
}

std::string authorizationFor(const std::string& method, const std::string& date,
                             const std::string& resource) {
    return authorizationFor(method, date, resource, accessKeyId, signingKey());
}

// Signatures are compared in constant time, like passwords.
bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Differences are gathered over the whole length instead of stopping at the first, so the time
    // taken does not tell how many leading characters agree.
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::string hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The loop variable must be unsigned: a negative char would shift to a negative index into the
    // digits.
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::filesystem::path objectFolder(const DemoServer& server) {
    return std::filesystem::path(server.options().dataPath + ".objects");
}

std::filesystem::path objectPath(const DemoServer& server, const std::string& bucketName,
                                 const std::string& key) {
    // An underscore is no hex digit, so the border between bucket and key stays unambiguous. With
    // a 7-byte bucket and a 100-byte key the name has 14 + 1 + 200 = 215 characters, and the
    // ".part" added during an upload still fits.
    return objectFolder(server) / (hex(bucketName) + "_" + hex(key));
}

// The bucket is the first label of "<bucket>.localhost:<port>".
std::string bucketOfHost(const std::string& host) {
    auto dot = host.find('.');
    // A host without a dot, such as "localhost:8080", gives an empty name, which the callers
    // answer with 404.
    return dot == std::string::npos ? std::string() : host.substr(0, dot);
}

DemoResponse plain(int status, const std::string& text) {
    DemoResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = text;
    return response;
}

bool freshDate(const std::string& date) {
    auto when = parseHttpDate(date);
    if (!when) return false;
    const double age = std::difftime(std::time(nullptr), *when);
    // The age is positive for past dates. Up to 60 seconds ahead is accepted, which tolerates
    // clocks that run slightly apart; at the other end an age of 900 seconds passes and 901 does
    // not.
    return age >= -60 && age <= DemoObjectStoreRoutes::signatureLifetime;
}

// Whether the request carries a signature the name service handed out for `resource`, still fresh.
bool signedFor(const DemoRequest& request, const std::string& resource) {
    // The client supplies this date, so its age alone proves nothing. It counts because the same
    // text goes into the signature: a date altered to look fresh no longer matches.
    const std::string date = request.header("Date");
    if (!freshDate(date)) return false;
    // HEAD is checked as GET, so a signature handed out for a download covers both methods.
    return sameText(request.header("Authorization"),
                    authorizationFor(request.method == "HEAD" ? "GET" : request.method, date, resource));
}

// Whether a GET carries the app's own signature, made with the configured key pair, still fresh.
bool selfSignedFor(const DemoServer& server, const DemoRequest& request, const std::string& resource) {
    const auto& options = server.options();
    // Both halves of the key pair must be configured; otherwise this way in is closed and only the
    // name service's signatures count.
    if (options.objectStoreAccessKeyId.empty() || options.objectStoreSecretAccessKey.empty()) return false;
    const std::string date = request.header("Date");
    if (!freshDate(date)) return false;
    return sameText(request.header("Authorization"),
                    authorizationFor("GET", date, resource, options.objectStoreAccessKeyId,
                                     options.objectStoreSecretAccessKey));
}

// An object path may carry image-processing arguments after "@base@"; the demo serves the bytes as stored.
std::string objectKeyOf(const std::string& path) {
    // "a/b.png@base@100w" gives "a/b.png". A valid key cannot contain "@", so the cut never
    // shortens one.
    auto at = path.find("@base@");
    return at == std::string::npos ? path : path.substr(0, at);
}

DemoResponse badKey() {
    return DemoResponse::refusal(400, "bad object key");
}

DemoResponse putObject(DemoServer& server, DemoRequest& request) {
    const std::string bucketName = bucketOfHost(request.header("Host"));
    const std::string key = request.matches.at(1);  // the path arrives decoded
    if (bucketName != DemoObjectStoreRoutes::bucket) return plain(404, "no such bucket");
    if (!DemoObjectStoreRoutes::isValidKey(key)) return badKey();
    // The resource stops at the bucket, without the key, to match what the name service signs for
    // uploads.
    if (!signedFor(request, "/" + bucketName + "/")) return plain(403, "signature does not match");
    // create_directories returns true only when it made the folder, so the permissions are set at
    // creation and not on each upload. A folder that could not be made shows up below, when the
    // partial file fails to open.
    std::error_code error;
    // Like the data file, the objects are the owner's only.
    if (std::filesystem::create_directories(objectFolder(server), error))
        std::filesystem::permissions(objectFolder(server), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    // Written beside, then renamed: a reader never sees half an object.
    auto path = objectPath(server, bucketName, key);
    auto partial = path;
    partial += ".part";
    {
        // A failed open also reaches the 500 below, since writing to a failed stream leaves it
        // failed. The enclosing block matters: it closes and flushes the file before the rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(request.body.data(), static_cast<std::streamsize>(request.body.size()));
        if (!out) return plain(500, "cannot store the object");
    }
    // The rename replaces an object already stored under this key, so a repeated upload overwrites
    // it.
    std::filesystem::rename(partial, path, error);
    if (error) return plain(500, "cannot store the object");
    return plain(200, "");
}

DemoResponse getObject(DemoServer& server, DemoRequest& request) {
    const std::string bucketName = bucketOfHost(request.header("Host"));
    const std::string key = objectKeyOf(request.matches.at(1));  // the path arrives decoded
    if (bucketName != DemoObjectStoreRoutes::bucket) return plain(404, "no such bucket");
    if (!DemoObjectStoreRoutes::isValidKey(key)) return badKey();
    // Built from the key after the image arguments are cut off, so one signature serves the object
    // whatever arguments follow it.
    const std::string resource = "/" + bucketName + "/" + key;
    if (!signedFor(request, resource) && !selfSignedFor(server, request, resource))
        return plain(403, "signature does not match");
    auto bytes = DemoObjectStoreRoutes::read(server, bucketName, key);
    if (!bytes) return plain(404, "no such object");
    DemoResponse response;
    response.contentType = DemoObjectStoreRoutes::contentTypeOf(*bytes);
    response.body = std::move(*bytes);
    return response;
}

// The avatar store: public like the name service's image download, pictures only, the scaling
// arguments after "@base@" accepted and the bytes served as stored.
DemoResponse getAvatar(DemoServer& server, DemoRequest& request) {
    const std::string key = objectKeyOf(request.matches.at(1));
    if (!DemoObjectStoreRoutes::isValidKey(key)) return badKey();
    auto bytes = DemoObjectStoreRoutes::read(server, DemoObjectStoreRoutes::bucket, key,
                                             DemoObjectStoreRoutes::largestAvatar);
    // Avatars share the bucket with the attachments; the picture test is what keeps other objects
    // from being served here without a signature.
    if (!bytes || !DemoObjectStoreRoutes::isPicture(*bytes)) return plain(404, "no such avatar");
    DemoResponse response;
    response.contentType = DemoObjectStoreRoutes::contentTypeOf(*bytes);
    response.body = std::move(*bytes);
    return response;
}

}  // namespace

DemoObjectStoreRoutes::Signature DemoObjectStoreRoutes::sign(const std::string& method,
                                                             const std::string& resource) {
    return sign(method, resource, static_cast<long long>(std::time(nullptr)));
}

DemoObjectStoreRoutes::Signature DemoObjectStoreRoutes::sign(const std::string& method,
                                                             const std::string& resource, long long when) {
    Signature signature;
    // The signature covers the formatted text and not the number, so the string returned must be
    // the very one that was signed.
    signature.date = httpDate(static_cast<std::time_t>(when));
    signature.authorization = authorizationFor(method, signature.date, resource);
    return signature;
}

std::string DemoObjectStoreRoutes::storeAddress(const DemoServer& server) {
    return "localhost:" + std::to_string(server.httpPort()) + "/objectstore";
}

std::optional<std::string> DemoObjectStoreRoutes::read(const DemoServer& server,
                                                       const std::string& bucketName, const std::string& key,
                                                       std::size_t maximumBytes) {
    // Repeats the callers' check, so that a caller that skips it still cannot reach a file through
    // a refused key.
    if (!isValidKey(key)) return std::nullopt;
    const auto path = objectPath(server, bucketName, key);
    std::error_code error;
    // A missing file is reported through the error code instead of an exception, and so becomes an
    // empty result.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > maximumBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Read up to the size seen, and one byte more: an object replaced meanwhile by a larger one is refused.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Running into the end of the file is the normal case and sets eof and fail but not bad, hence
    // this test. For a size of 10, 11 bytes are requested: 10 or fewer pass, 11 mean the file has
    // grown.
    if (in.bad() || static_cast<std::size_t>(in.gcount()) > size) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool DemoObjectStoreRoutes::isValidKey(const std::string& key) {
    if (key.empty() || key.size() > largestKey) return false;
    std::size_t segmentStart = 0;
    // Runs one step past the last character so that the final name is closed like the others. In
    // "a//b" the second slash, at index 2, meets segmentStart 2 and the key is refused; in "a/"
    // the end does the same.
    for (std::size_t i = 0; i <= key.size(); ++i) {
        if (i == key.size() || key[i] == '/') {
            // "/" only between names: no empty name (a leading or trailing "/", or "//"). "." and ".." are
            // names like any other, since a key is never a path ("<data file>.objects" holds it by hex).
            if (i == segmentStart) return false;
            segmentStart = i + 1;
            continue;
        }
        const char c = key[i];
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '.' || c == '_' || c == '~';
        if (!allowed) return false;
    }
    return true;
}

std::string DemoObjectStoreRoutes::contentTypeOf(const std::string& bytes) {
    // rfind from position 0 can only match at the very start, which makes it a prefix test.
    if (bytes.rfind("\xFF\xD8\xFF", 0) == 0) return "image/jpeg";
    if (bytes.rfind("\x89PNG\r\n\x1A\n", 0) == 0) return "image/png";
    return contentType;
}

bool DemoObjectStoreRoutes::isPicture(const std::string& bytes) {
    // The left side is a std::string, so this compares text and not pointers.
    return contentTypeOf(bytes) != contentType;
}

void DemoObjectStoreRoutes::add(DemoServer& server) {
    auto& router = server.router();
    // Public to the router because the handler itself demands a signature. The body limit equals
    // the default maximum of read, so an accepted upload can also be read back.
    router.add(
        "PUT", "/objectstore/(.+)", [&server](DemoRequest& request) { return putObject(server, request); },
        DemoRouter::Access::Public, DemoRouter::largestMaximumBody);
    router.add(
        "GET", "/objectstore/(.+)", [&server](DemoRequest& request) { return getObject(server, request); },
        DemoRouter::Access::Public);
    router.add(
        "GET", "/avatar/(.+)", [&server](DemoRequest& request) { return getAvatar(server, request); },
        DemoRouter::Access::Public);
}
