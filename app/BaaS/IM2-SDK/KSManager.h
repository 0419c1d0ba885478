#pragma once
// KSManager: the client of the cloud object store that keeps message attachments and the app's uploaded
// pictures. For uploads and ordinary downloads it never holds the store's credentials: the caller brings
// the signed "Date" and "Authorization" headers, the bucket and the store's address that the name service
// handed out, and KSManager puts or gets the object at <scheme>://<bucket>.<store address>/<key> (the
// scheme from ZBEnvManager's OBJECT_STORE_SCHEME). Its own download signs the request itself with the key
// pair of the deployment's settings (ZBEnvManager clients: "objectStoreAccessKeyId",
// "objectStoreSecretAccessKey", "objectStoreDownloadBucket", "objectStoreDownloadHost"); the secret never
// leaves this class and is never logged.
//
// Downloads land in the download folder (<Documents>/testImageDownloadPath/) under a new UUID name, never
// under the object key. A download that fails (a transport error, a status other than 200 or 206, no
// file) leaves no file. Each download reports to its own caller, once; on success
// IM2_DOWNLOAD_DONE_NOTIFICATION ({"filePath"}) is posted first.
//
// Threading: post2Ks blocks its calling thread (never the main thread). The downloads return at once
// and call their blocks on the main queue (where the HTTP client delivers). Safe from any thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "IMLinkOutcome.h"
#include "Value.h"

class AFHTTPSessionManager;
class NSURLRequest;
class NSURLSessionDownloadTask;

extern const std::string IM2_DOWNLOAD_DONE_NOTIFICATION;  // "IM2_DOWNLOAD_DONE_NOTIFICATION"

class KSManager {
public:
    using DownloadSuccess = std::function<void(const std::string& filePath)>;
    using DownloadFailure = std::function<void(const std::string& text)>;

    static constexpr const char* downloadFailedText = IMLinkOutcome::downloadFailed.text;
    // What the object store applies to an image fetched by the app's own download.
    static constexpr const char* selfSignedSuffix = "@base@tag=imgScale&h=200&w=20&m=1&c=1";

    static KSManager& sharedInstance();

    // Puts `data` as the object `key` with the signed-request dictionary {"Date", "Bucket",
    // "Authorization", "KsUrl"}; true when the store answered with status 200.
    bool post2Ks(const std::string& key, const Value& metaInfo, const Bytes& data);
    // Gets the object `key` (the URL followed by `extraAppending`) with the signed-request dictionary
    // into a new file of the download folder. Returns at once.
    void getFromKs(const std::string& key, const std::string& extraAppending, const Value& metaInfo,
                   DownloadSuccess success, DownloadFailure failure);
    // The app's own signed download of `key` from the configured bucket and host. Without a configured
    // key pair, bucket and host it fails with "Download failed"; when its temporary file cannot be made,
    // no block is called.
    void getFromKs(const std::string& key, DownloadSuccess success, DownloadFailure failure);

    // The download folder, made when missing (a file in its place is removed first).
    static std::string getTempDir();
    // The object URL for a key: scheme + "://" + encoded bucket + "." + KsUrl + "/" + encoded key.
    static std::string objectURL(const std::string& key, const Value& metaInfo);
    // Encodes a text for a URL path over its UTF-8 bytes: letters, digits and "-._~" stay, a blank becomes
    // "+", every other byte "%XX" in upper-case hexadecimal.
    static std::string URLEncodedString(const std::string& text);

    // The self-signed download's "Authorization": "KSS <access key id>:<signature>" over the five lines
    // method, "", "application/octet-stream", date and resource.
    static std::string constructSignature(const std::string& method, const std::string& date,
                                          const std::string& resource);
    // The same with the given key pair (what constructSignature uses from the settings).
    static std::string constructSignature(const std::string& method, const std::string& date,
                                          const std::string& resource, const std::string& accessKeyId,
                                          const std::string& secretAccessKey);
    // The text that the signature covers.
    static std::string stringToSign(const std::string& method, const std::string& date,
                                    const std::string& resource);
    // Base64 of the HMAC-SHA1 of `text` under `key` (the name notwithstanding, not hexadecimal).
    static std::string hexEncode(const std::string& key, const std::string& text);
    // "Tue, 5 Mar 2024 08:03:09 GMT": the moment (seconds since 1970) in UTC with English names, then a
    // blank and the zone word.
    static std::string strDateWithDate(double date, const std::string& zone);

    // The download started last (null before the first).
    std::shared_ptr<NSURLSessionDownloadTask> downloadTask() const;

private:
    KSManager() = default;
    void startDownload(const NSURLRequest& request, const std::string& destination,
                       const std::string& temporaryPath, DownloadSuccess success, DownloadFailure failure);
    const std::shared_ptr<AFHTTPSessionManager>& session();

    mutable std::mutex mutex_;
    std::shared_ptr<AFHTTPSessionManager> session_;
    std::shared_ptr<NSURLSessionDownloadTask> downloadTask_;
};
