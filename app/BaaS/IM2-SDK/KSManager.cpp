/*
 * Moves objects to and from an HTTP object store. One download path and the upload use a date and
 * authorization that arrive ready-made in a metaInfo value; the other download path signs its own
 * GET with credentials from ZBEnvManager. Both downloads meet in startDownload, which stores the
 * body under a fresh UUID name, then posts a notification and calls the success block, or deletes
 * the file and calls the failure block. The lazily made session and the latest download task are
 * shared state guarded by mutex_.
 */
#include "KSManager.h"

#include <ctime>

#include "AFHTTPSessionManager.h"
#include "Crypto.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSNotificationCenter.h"
#include "NSURLRequest.h"
#include "NetworkUtils.h"
#include "ZBEnvManager.h"

const std::string IM2_DOWNLOAD_DONE_NOTIFICATION = "IM2_DOWNLOAD_DONE_NOTIFICATION";

namespace {

// Sent as the Content-Type header and also part of the signed text, so both uses must keep the
// same value.
constexpr const char* contentType = "application/octet-stream";
constexpr double downloadTimeout = 1000;

std::string storeURL(const std::string& bucket, const std::string& host, const std::string& key) {
    return ZBEnvManager::sharedInstance().OBJECT_STORE_SCHEME() + "://" +
           KSManager::URLEncodedString(bucket) + "." + host + "/" + KSManager::URLEncodedString(key);
}

// The date must be the very string the authorization was computed over, since the signature covers
// it.
NSURLRequest downloadRequest(const std::string& url, const std::string& date,
                             const std::string& authorization) {
    NSURLRequest request(url, NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData, downloadTimeout);
    request.setHTTPMethod("GET");
    request.setValue(contentType, "Content-Type");
    request.setValue(date, "Date");
    request.setValue(authorization, "Authorization");
    return request;
}

}  // namespace

KSManager& KSManager::sharedInstance() {
    static KSManager manager;
    return manager;
}

// Works byte by byte, so a UTF-8 character becomes several escapes. A slash is escaped too, which
// keeps a key such as "a/b" a single path segment, "a%2Fb".
std::string KSManager::URLEncodedString(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte above 127 in a signed char would shift to a negative index
    // into digits.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first, then low: byte 0xE4 gives index 14, then 4, and so "%E4".
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string KSManager::objectURL(const std::string& key, const Value& metaInfo) {
    return storeURL(metaInfo["Bucket"].stringValue(), metaInfo["KsUrl"].stringValue(), key);
}

// Nothing is signed here: Date and Authorization are passed on from metaInfo unchanged. The result
// of the PUT is returned to the caller.
bool KSManager::post2Ks(const std::string& key, const Value& metaInfo, const Bytes& data) {
    Value headers = Value::dictionary({{"Content-Type", contentType},
                                       {"Date", metaInfo["Date"]},
                                       {"Authorization", metaInfo["Authorization"]}});
    return NetworkUtils::syncPut(objectURL(key, metaInfo), headers, data);
}

// The returned path ends in a slash, so callers append a file name directly.
std::string KSManager::getTempDir() {
    const std::string path = AppContainer::documentsPath() + "/testImageDownloadPath/";
    auto& files = NSFileManager::defaultManager();
    bool isDirectory = false;
    if (files.fileExistsAtPath(path, &isDirectory) && isDirectory) return path;
    // A plain file occupying the path would keep the directory from being created, so it is
    // removed first.
    if (files.fileExistsAtPath(path)) files.removeItemAtPath(path);
    files.createDirectoryAtPath(path, true);
    return path;
}

const std::shared_ptr<AFHTTPSessionManager>& KSManager::session() {
    std::lock_guard lock(mutex_);
    if (!session_) session_ = AFHTTPSessionManager::manager();
    return session_;
}

std::shared_ptr<NSURLSessionDownloadTask> KSManager::downloadTask() const {
    std::lock_guard lock(mutex_);
    return downloadTask_;
}

// extraAppending is added after the key has been encoded, so it reaches the URL unescaped and can
// carry a query.
void KSManager::getFromKs(const std::string& key, const std::string& extraAppending, const Value& metaInfo,
                          DownloadSuccess success, DownloadFailure failure) {
    const std::string destination = getTempDir() + uuidString();
    NSFileManager::defaultManager().removeItemAtPath(destination);
    auto request = downloadRequest(objectURL(key, metaInfo) + extraAppending, metaInfo["Date"].stringValue(),
                                   metaInfo["Authorization"].stringValue());
    startDownload(request, destination, "", std::move(success), std::move(failure));
}

void KSManager::getFromKs(const std::string& key, DownloadSuccess success, DownloadFailure failure) {
    const auto settings = ZBEnvManager::sharedInstance().clientCredentials();
    if (key.empty() || settings.objectStoreAccessKeyId.empty() ||
        settings.objectStoreSecretAccessKey.empty() || settings.objectStoreDownloadBucket.empty() ||
        settings.objectStoreDownloadHost.empty()) {
        // The failure is queued on the main queue instead of being called inline, so a caller on
        // that queue gets control back before its block runs.
        if (failure) DispatchQueue::main()->async([failure] { failure(downloadFailedText); });
        return;
    }
    // The file is named by a new UUID, not by the key: a key holding "/" or ".." stays out of the paths.
    const std::string destination = getTempDir() + uuidString();
    const std::string temporaryPath = destination + ".temp";
    auto& files = NSFileManager::defaultManager();
    files.removeItemAtPath(temporaryPath);
    if (!files.writeAtomically(temporaryPath, Bytes())) return;
    const std::string date = strDateWithDate(Clock::current().wallNow(), "GMT");
    const std::string& bucket = settings.objectStoreDownloadBucket;
    const std::string url = storeURL(bucket, settings.objectStoreDownloadHost, key) + selfSignedSuffix;
    // The signature covers the unescaped bucket and key, while the URL holds their escaped forms:
    // key "a/b" is signed as "/bucket/a/b".
    const std::string resource = "/" + bucket + "/" + key;
    auto request = downloadRequest(url, date, constructSignature("GET", date, resource));
    // The temporary file was just made empty, so the range starts at 0.
    request.setValue("bytes=0-", "Range");
    startDownload(request, destination, temporaryPath, std::move(success), std::move(failure));
}

void KSManager::startDownload(const NSURLRequest& request, const std::string& destination,
                              const std::string& temporaryPath, DownloadSuccess success,
                              DownloadFailure failure) {
    auto task = session()->downloadTaskWithRequest(
        request, nullptr, [destination](const std::string&, const NSHTTPURLResponse&) { return destination; },
        [destination, temporaryPath, success, failure](const NSHTTPURLResponse& response, const std::string&,
                                                       const NSError* error) {
            auto& files = NSFileManager::defaultManager();
            // Empty for the download authorized by metaInfo, which makes no temporary file.
            if (!temporaryPath.empty()) files.removeItemAtPath(temporaryPath);
            const long status = response.statusCode();
            // 206 counts as success because a request with a Range header may be answered with
            // partial content.
            const bool answered = !error && (status == 200 || status == 206);
            if (!answered || !files.fileExistsAtPath(destination)) {
                // An error page or a cut-off body is no object: nothing stays behind.
                files.removeItemAtPath(destination);
                if (failure) failure(downloadFailedText);
                return;
            }
            // Observers are told before the success block runs, so the file is already at its
            // destination for both.
            NSNotificationCenter::defaultCenter().post(IM2_DOWNLOAD_DONE_NOTIFICATION, nullptr,
                                                       Value::dictionary({{"filePath", destination}}));
            if (success) success(destination);
        });
    {
        // Only the latest task is kept; a newer download replaces the pointer. The lock ends
        // before resume.
        std::lock_guard lock(mutex_);
        downloadTask_ = task;
    }
    task->resume();
}

// Five fields joined by line feeds, the second left empty: "GET", "", the content type, the date,
// then the resource, with no line feed at the end.
std::string KSManager::stringToSign(const std::string& method, const std::string& date,
                                    const std::string& resource) {
    return method + "\n\n" + contentType + "\n" + date + "\n" + resource;
}

// Despite the name, the HMAC-SHA1 digest is returned as Base64, not as hex digits.
std::string KSManager::hexEncode(const std::string& key, const std::string& text) {
    return base64Encode(hmacSHA1(key, text));
}

std::string KSManager::constructSignature(const std::string& method, const std::string& date,
                                          const std::string& resource, const std::string& accessKeyId,
                                          const std::string& secretAccessKey) {
    return "KSS " + accessKeyId + ":" + hexEncode(secretAccessKey, stringToSign(method, date, resource));
}

std::string KSManager::constructSignature(const std::string& method, const std::string& date,
                                          const std::string& resource) {
    const auto settings = ZBEnvManager::sharedInstance().clientCredentials();
    return constructSignature(method, date, resource, settings.objectStoreAccessKeyId,
                              settings.objectStoreSecretAccessKey);
}

// The time is always worked out in UTC; zone is only a label added at the end and shifts nothing.
// Fractions of a second are dropped and the day is not padded: 0 with "GMT" gives "Thu, 1 Jan 1970
// 00:00:00 GMT".
std::string KSManager::strDateWithDate(double date, const std::string& zone) {
    // Fixed English names keep the text independent of the locale, which strftime would follow.
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = static_cast<std::time_t>(date);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d", weekdays[tm.tm_wday], tm.tm_mday,
                  months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return std::string(text) + " " + zone;
}
