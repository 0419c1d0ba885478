#pragma once
// IMServerCommunicator: the app's message-link client. This part carries its attachment upload: it asks
// the name service (the environment's NAME_SERVICE_URL) for a signed upload to the cloud object store
// and puts the bytes there through KSManager. (The TCP link, the message box and the address book are
// built on the same client elsewhere.)
//
// Threading: postAttachment returns at once; its work and both of its blocks run on a global background
// queue, not on the main queue. The name-service base is guarded; any thread may call.
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "Value.h"

class IMServerCommunicator {
public:
    using AttachmentSuccess = std::function<void(const std::string& attachmentId)>;
    using Failure = std::function<void(long code, const std::string& message)>;

    static IMServerCommunicator& sharedInstance();

    // Uploads `data` as the object named `attachmentId`. Success gets the id as given; failure gets -6
    // with "invalid response from nameservice" (unusable name-service answer), "fail to upload normal
    // image" (the store did not answer 200) or "invalid attachment" (no id or no bytes: nothing is sent).
    void postAttachment(const std::string& attachmentId, const Bytes& data, AttachmentSuccess success,
                        Failure failure);
    // The signed-request dictionary {"Date", "Bucket", "Authorization", "KsUrl"} of a name-service reply,
    // or none unless "code" reads as 1 and "data" holds all of "signDate", "bucket", "signature", "ksaddr".
    static std::optional<Value> extractMetaDataForKs(const std::optional<Value>& reply);

    std::string nameServiceUrl() const;
    void setNameServiceUrl(std::string url);

private:
    IMServerCommunicator() = default;
    mutable std::mutex mutex_;
    std::string nameServiceUrl_;
};
