/*
 * Moves attachment bytes to and from an object store in two steps: a lookup at the name service
 * yields signed metadata, and KSManager then makes the transfer with it. extractMetaDataForKs sits
 * between the steps in both directions and stops the transfer when the reply is incomplete. Both
 * operations read the lookup URL on the caller's thread and queue only copies, so the queued work
 * never touches this object and may outlive it.
 */
#include "IMAttachments.h"

#include "Crypto.h"
#include "Dispatch.h"
#include "IMLinkConnection.h"
#include "IMLinkOutcome.h"
#include "IMNameService.h"
#include "KSManager.h"
#include "NSFileManager.h"
#include "NetworkUtils.h"

// link_ is a reference, so the link must outlive this object.
IMAttachments::IMAttachments(const IMLinkConnection& link, std::shared_ptr<IMNameService> nameService)
    : link_(link), nameService_(std::move(nameService)) {}

std::optional<Value> IMAttachments::extractMetaDataForKs(const std::optional<Value>& reply) {
    if (!reply || !reply->isDictionary()) return std::nullopt;
    if (!IMNameService::readsAsOne((*reply)["code"])) return std::nullopt;
    const Value& data = (*reply)["data"];
    if (!data.isDictionary()) return std::nullopt;
    // A key that is absent and one that is null are refused alike. An empty string still passes.
    for (const char* key : {"signDate", "bucket", "signature", "ksaddr"}) {
        const Value* value = data.find(key);
        if (!value || value->isNull()) return std::nullopt;
    }
    // Renames the reply's fields to the names the store step takes: signDate becomes Date,
    // signature becomes Authorization and ksaddr becomes KsUrl.
    return Value::dictionary({{"Date", data["signDate"].stringValue()},
                              {"Bucket", data["bucket"].stringValue()},
                              {"Authorization", data["signature"].stringValue()},
                              {"KsUrl", data["ksaddr"].stringValue()}});
}

// An upload does not ask whether the link is up, unlike a download.
void IMAttachments::postAttachment(const std::string& attachmentId, const Bytes& data,
                                   AttachmentSuccess success, Failure failure) {
    // Has to come before lookupURL(): the URL is read once and the queued work uses that copy.
    nameService_->followEnvironment();
    const std::string lookupURL = nameService_->lookupURL();
    DispatchQueue::global()->async(
        [attachmentId, data, lookupURL, success = std::move(success), failure = std::move(failure)] {
            // Both are required; without them there is nothing to name or to store.
            if (attachmentId.empty() || data.empty()) return IMLinkOutcome::invalidAttachment.report(failure);
            auto meta = extractMetaDataForKs(
                NetworkUtils::syncGet(lookupURL, Value::dictionary({{"name", "KSCloudUpload"}}), Value()));
            if (!meta) return IMLinkOutcome::nameServiceAnswerInvalid.report(failure);
            if (!KSManager::sharedInstance().post2Ks(attachmentId, *meta, data))
                return IMLinkOutcome::uploadRefused.report(failure);
            if (success) success(attachmentId);
        });
}

// For example, {"w": "100"} gives "@base@tag=imgScale&w=100". Encoding keys and values keeps a "&"
// or "=" inside one of them from being read as a separator.
std::string IMAttachments::composeExtraArgs(const Value& extraArgs) {
    if (!extraArgs.isDictionary() || extraArgs.dictionary().empty()) return "";
    std::string suffix = "@base@tag=imgScale";
    for (const auto& [key, value] : extraArgs.dictionary())
        suffix += "&" + percentEncode(key, kURLUnreservedCharacterSet) + "=" +
                  percentEncode(value.stringValue(), kURLUnreservedCharacterSet);
    return suffix;
}

void IMAttachments::downloadAttachment(const std::string& attachmentId, const Value& extraArgs,
                                       DownloadSuccess success, Failure failure) {
    if (!link_.isServerConnected()) return IMLinkOutcome::networkLost.report(failure);
    const std::string lookupURL = nameService_->lookupURL();
    const std::string suffix = composeExtraArgs(extraArgs);
    DispatchQueue::global()->async([attachmentId, lookupURL, suffix, success, failure] {
        // Holds failure by reference, which works because fail is called only inside this block;
        // the block queued to the main queue takes its own copy.
        auto fail = [&failure](const IMLinkFailure& outcome) {
            if (failure) DispatchQueue::main()->async([failure, outcome] { outcome.report(failure); });
        };
        if (attachmentId.empty()) return fail(IMLinkOutcome::invalidAttachment);
        auto meta = extractMetaDataForKs(NetworkUtils::syncGet(
            lookupURL, Value::dictionary({{"name", "KSCloudDownload"}, {"attachmentId", attachmentId}}),
            Value()));
        if (!meta) return fail(IMLinkOutcome::nameServiceAnswerInvalid);
        // KSManager calls its blocks on the main queue.
        KSManager::sharedInstance().getFromKs(
            attachmentId, suffix, *meta,
            [success, failure](const std::string& filePath) {
                // The store hands over a file path, so the whole file is read into memory here, on
                // the main queue. A file that cannot be read counts as a failed download.
                auto bytes = NSFileManager::defaultManager().contentsAtPath(filePath);
                if (!bytes) return IMLinkOutcome::downloadFailed.report(failure);
                if (success) success(*bytes);
            },
            [failure](const std::string& text) {
                if (failure) failure(IMLinkCode::serviceFailed, text);
            });
    });
}
