#include "IMServerCommunicator.h"

#include "Dispatch.h"
#include "KSManager.h"
#include "NetworkUtils.h"
#include "ZBEnvManager.h"

IMServerCommunicator& IMServerCommunicator::sharedInstance() {
    static IMServerCommunicator communicator;
    return communicator;
}

std::string IMServerCommunicator::nameServiceUrl() const {
    std::lock_guard lock(mutex_);
    return nameServiceUrl_;
}

void IMServerCommunicator::setNameServiceUrl(std::string url) {
    std::lock_guard lock(mutex_);
    nameServiceUrl_ = std::move(url);
}

std::optional<Value> IMServerCommunicator::extractMetaDataForKs(const std::optional<Value>& reply) {
    if (!reply || !reply->isDictionary()) return std::nullopt;
    const Value& code = (*reply)["code"];
    // "Reads as the integer 1": a number or a numeric text.
    bool isOne = code.isNumber() ? code.longLongValue() == 1 && !code.isBool()
                                 : code.isString() && code.string() == "1";
    if (!isOne) return std::nullopt;
    const Value& data = (*reply)["data"];
    if (!data.isDictionary()) return std::nullopt;
    for (const char* key : {"signDate", "bucket", "signature", "ksaddr"}) {
        const Value* value = data.find(key);
        if (!value || value->isNull()) return std::nullopt;
    }
    return Value::dictionary({{"Date", data["signDate"].stringValue()},
                              {"Bucket", data["bucket"].stringValue()},
                              {"Authorization", data["signature"].stringValue()},
                              {"KsUrl", data["ksaddr"].stringValue()}});
}

void IMServerCommunicator::postAttachment(const std::string& attachmentId, const Bytes& data,
                                          AttachmentSuccess success, Failure failure) {
    setNameServiceUrl(ZBEnvManager::sharedInstance().NAME_SERVICE_URL());
    const std::string lookupURL = nameServiceUrl() + "/nameservice/getAddrByName";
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
