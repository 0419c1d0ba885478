// IMServerCommunicator: the message-box calls over HTTP, the box version, and the attachment upload.
#include "Crypto.h"
#include "Dispatch.h"
#include "IMMessageBoxCodec.h"
#include "IMServerCommunicator.h"
#include "KSManager.h"
#include "NSFileManager.h"
#include "NSUserDefaults.h"
#include "NetworkUtils.h"
#include "ZBEnvManager.h"

namespace {
using Kind = IMMessageBoxCodec::Answer::Kind;
}

// Gives nullopt both when no box address is known and when the post brings nothing back, so
// callers handle the two alike: they call refreshUrls() and give up on the current request. The
// body's bytes are copied unchanged, which lets the codec put binary data in the string.
std::optional<Bytes> IMServerCommunicator::postToBox(const char* path, const char* contentType,
                                                     const std::string& body) {
    const std::string base = msgBoxUrl();
    if (base.empty()) return std::nullopt;
    return NetworkUtils::syncPost(base + path, Value::dictionary({{"Content-Type", contentType}}), "",
                                  Bytes(body.begin(), body.end()));
}

// Blocks the calling thread for the HTTP exchange. An empty list can mean no address, no reply, an
// answer of another kind or simply no messages; the caller cannot tell these apart.
std::vector<QueryMsgData> IMServerCommunicator::pullMessage(const std::optional<std::string>& fromVersion) {
    std::string userId;
    {
        // The lock covers only the copy and is gone before the post, so other users of mutex_ do
        // not wait for the network.
        std::lock_guard lock(mutex_);
        userId = userId_;
    }
    auto body = postToBox(IMMessageBoxCodec::syncPath, "application/octet-stream",
                          IMMessageBoxCodec::syncRequest(userId, fromVersion));
    // The refreshed address serves a later call; this one is not retried.
    if (!body) {
        refreshUrls();
        return {};
    }
    auto answer = IMMessageBoxCodec::parseSyncResponse(
        std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
    // Leaving here skips setVersion, so a refused or unreadable answer does not move the box
    // version.
    if (answer.kind != Kind::Messages) return {};
    // Must come before the return below, which empties answer.messages by moving from it.
    setVersion(IMMessageBoxCodec::versionAfter(version(), answer.messages));
    // A member of a local is not moved implicitly on return; without std::move the whole list
    // would be copied.
    return std::move(answer.messages);
}

// Runs entirely on the caller's thread, and whichever block applies is called before the method
// returns. That is why the fail lambda can hold the failure block by reference.
void IMServerCommunicator::pullMessage(const MsgRequest& request,
                                       std::function<void(const std::vector<QueryMsgData>&)> success,
                                       std::function<void(const std::string&)> failure) {
    auto fail = [&failure](const std::string& text) {
        if (failure) failure(text);
    };
    // The request goes over HTTP, yet it is only made while the message link is connected.
    if (!isServerConnected()) return fail("network is lost");
    std::string userId;
    {
        std::lock_guard lock(mutex_);
        userId = userId_;
    }
    auto requestBody = IMMessageBoxCodec::queryRequest(request, userId);
    // A direction other than inbox, outbox or all cannot be asked for.
    if (!requestBody) return fail("invalid request");
    auto body = postToBox(IMMessageBoxCodec::queryPath, "multipart/form-data", *requestBody);
    if (!body) {
        refreshUrls();
        return fail("invalid response");
    }
    auto answer = IMMessageBoxCodec::parseQueryResponse(
        std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
    if (answer.kind == Kind::Invalid) return fail("invalid response");
    if (answer.kind == Kind::Refused) return fail("fail to pull box msg");
    // Stored before success runs and with no lock held during the block, so the block may itself
    // call version().
    setVersion(IMMessageBoxCodec::versionAfter(version(), answer.messages));
    if (success) success(answer.messages);
}

// Follows the same steps as the query above, but leaves the box version alone.
void IMServerCommunicator::deleteMessages(const std::vector<std::string>& msgIds, SuccessBlock success,
                                          std::function<void(const std::string&)> failure) {
    auto fail = [&failure](const std::string& text) {
        if (failure) failure(text);
    };
    if (!isServerConnected()) return fail("network is lost");
    auto body = postToBox(IMMessageBoxCodec::deletePath, "multipart/form-data",
                          IMMessageBoxCodec::deleteRequest(msgIds));
    if (!body) {
        refreshUrls();
        return fail("invalid response");
    }
    auto answer = IMMessageBoxCodec::parseDeleteResponse(
        std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
    if (answer.kind == Kind::Invalid) return fail("invalid response");
    // A refusal passes on the server's own text, unlike the fixed texts used for the other
    // failures.
    if (answer.kind == Kind::Refused) return fail(answer.msg);
    if (success) success();
}

// Loads the stored version on first use, under a key made from the current user id. If nothing is
// stored, version_ stays empty and the next call looks again.
std::optional<std::string> IMServerCommunicator::version() {
    std::lock_guard lock(mutex_);
    if (!version_)
        version_ = NSUserDefaults::standardUserDefaults().optionalStringForKey(versionKey(userId_));
    return version_;
}

// Holds the lock across both writes, so the copy in memory and the stored one change together as
// seen by version().
void IMServerCommunicator::setVersion(const std::optional<std::string>& value) {
    std::lock_guard lock(mutex_);
    // An unchanged version costs no write to the defaults.
    if (value == version_) return;
    version_ = value;
    // Clearing drops only the copy in memory. The stored string stays, and the next version()
    // loads it again.
    if (!value) return;
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(*value, versionKey(userId_));
    defaults.synchronize();
}

// ---------------------------------------------------------------------------------------------
// Attachment upload.

std::string IMServerCommunicator::nameServiceUrl() const {
    std::lock_guard lock(mutex_);
    return nameServiceUrl_;
}

void IMServerCommunicator::setNameServiceUrl(std::string url) {
    std::lock_guard lock(mutex_);
    nameServiceUrl_ = std::move(url);
}

// Turns a name service reply into the fields that post2Ks and getFromKs take: signDate becomes
// Date, signature becomes Authorization and ksaddr becomes KsUrl.
std::optional<Value> IMServerCommunicator::extractMetaDataForKs(const std::optional<Value>& reply) {
    if (!reply || !reply->isDictionary()) return std::nullopt;
    if (!readsAsOne((*reply)["code"])) return std::nullopt;
    const Value& data = (*reply)["data"];
    if (!data.isDictionary()) return std::nullopt;
    // One missing or null field rejects the whole reply, so the storage request is never built
    // from partial credentials.
    for (const char* key : {"signDate", "bucket", "signature", "ksaddr"}) {
        const Value* value = data.find(key);
        if (!value || value->isNull()) return std::nullopt;
    }
    return Value::dictionary({{"Date", data["signDate"].stringValue()},
                              {"Bucket", data["bucket"].stringValue()},
                              {"Authorization", data["signature"].stringValue()},
                              {"KsUrl", data["ksaddr"].stringValue()}});
}

// Returns at once; lookup and upload run one after the other on a global queue, and the blocks are
// called there, not on the main queue.
void IMServerCommunicator::postAttachment(const std::string& attachmentId, const Bytes& data,
                                          AttachmentSuccess success, Failure failure) {
    setNameServiceUrl(ZBEnvManager::sharedInstance().NAME_SERVICE_URL());
    const std::string lookupURL = nameServiceUrl() + "/nameservice/getAddrByName";
    // The job owns copies of the id, data and address and does not capture this, so it does not
    // depend on the communicator staying alive.
    DispatchQueue::global()->async(
        [attachmentId, data, lookupURL, success = std::move(success), failure = std::move(failure)] {
            auto fail = [&failure](const std::string& message) {
                if (failure) failure(-6, message);
            };
            // Both are required; without them there is nothing to name or to store.
            if (attachmentId.empty() || data.empty()) return fail("invalid attachment");
            auto meta = extractMetaDataForKs(
                NetworkUtils::syncGet(lookupURL, Value::dictionary({{"name", "KSCloudUpload"}}), Value()));
            if (!meta) return fail("invalid response from nameservice");
            if (!KSManager::sharedInstance().post2Ks(attachmentId, *meta, data))
                return fail("fail to upload normal image");
            if (success) success(attachmentId);
        });
}

// ---------------------------------------------------------------------------------------------
// Attachment download.

std::string IMServerCommunicator::composeExtraArgs(const Value& extraArgs) {
    // Without arguments there is no suffix at all. With {"w": "100"} the result is
    // "@base@tag=imgScale&w=100".
    if (!extraArgs.isDictionary() || extraArgs.dictionary().empty()) return "";
    std::string suffix = "@base@tag=imgScale";
    // Keys and values are encoded so that an "&" or "=" inside one, such as "&" becoming "%26",
    // cannot be read as a separator.
    for (const auto& [key, value] : extraArgs.dictionary())
        suffix += "&" + percentEncode(key, kURLUnreservedCharacterSet) + "=" +
                  percentEncode(value.stringValue(), kURLUnreservedCharacterSet);
    return suffix;
}

// Here data must itself be a string; a number or dictionary is rejected, not converted.
std::optional<std::string> IMServerCommunicator::extractDownloadMetaData(const std::optional<Value>& reply) {
    if (!reply || !reply->isDictionary() || !readsAsOne((*reply)["code"])) return std::nullopt;
    const Value& data = (*reply)["data"];
    if (!data.isString()) return std::nullopt;
    return data.string();
}

void IMServerCommunicator::downloadAttachment(const std::string& attachmentId, const Value& extraArgs,
                                              DownloadSuccess success, Failure failure) {
    // This failure is reported directly on the caller's thread with code -5; the later ones use
    // -6.
    if (connectState() != IMConnectStateConnected) {
        if (failure) failure(-5, "network is lost");
        return;
    }
    const std::string lookupURL = nameServiceUrl() + "/nameservice/getAddrByName";
    const std::string suffix = composeExtraArgs(extraArgs);
    auto onMain = [](auto block) { DispatchQueue::main()->async(std::move(block)); };
    DispatchQueue::global()->async([attachmentId, lookupURL, suffix, success, failure, onMain] {
        auto fail = [&failure, &onMain](const std::string& text) {
            // Copies the block and the text, because the main queue runs this after fail has
            // returned.
            if (failure) onMain([failure, text] { failure(-6, text); });
        };
        if (attachmentId.empty()) return fail("invalid attachment");
        auto meta = extractMetaDataForKs(NetworkUtils::syncGet(
            lookupURL, Value::dictionary({{"name", "KSCloudDownload"}, {"attachmentId", attachmentId}}),
            Value()));
        if (!meta) return fail("invalid response from nameservice");
        // These blocks carry their own copies of success and failure, so they stay valid if called
        // after this job ends. They do not go through onMain; they run wherever getFromKs calls
        // them.
        KSManager::sharedInstance().getFromKs(
            attachmentId, suffix, *meta,
            [success, failure](const std::string& filePath) {
                // The download arrives as a file, but success receives its contents. A file that
                // cannot be read counts as a failed download.
                auto bytes = NSFileManager::defaultManager().contentsAtPath(filePath);
                if (!bytes) {
                    if (failure) failure(-6, KSManager::downloadFailedText);
                    return;
                }
                if (success) success(*bytes);
            },
            [failure](const std::string& text) {
                if (failure) failure(-6, text);
            });
    });
}
