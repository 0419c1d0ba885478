#pragma once
// IMAttachments: the link's attachments in the object store (KSManager). An upload or download first asks
// the name service for a signed request ("KSCloudUpload", "KSCloudDownload"), then moves the bytes.
//
// Threading: every call is safe from any thread and returns at once. An upload's work and both its blocks
// run on a global queue; a download's name-service step runs on a global queue, its blocks on the main
// queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Value.h"

class IMLinkConnection;
class IMNameService;

class IMAttachments {
public:
    using AttachmentSuccess = std::function<void(const std::string& attachmentId)>;
    using DownloadSuccess = std::function<void(const Bytes& data)>;
    using Failure = std::function<void(long code, const std::string& text)>;

    IMAttachments(const IMLinkConnection& link, std::shared_ptr<IMNameService> nameService);

    // Uploads `data` as the object named `attachmentId`. Success gets the id as given; failure
    // (IMLinkOutcome): invalidAttachment (no id or no bytes: nothing is sent), nameServiceAnswerInvalid,
    // uploadRefused (the store did not answer 200).
    void postAttachment(const std::string& attachmentId, const Bytes& data, AttachmentSuccess success,
                        Failure failure);
    // The signed-request dictionary {"Date", "Bucket", "Authorization", "KsUrl"} of a name-service reply,
    // or none unless "code" reads as 1 and "data" holds all of "signDate", "bucket", "signature", "ksaddr".
    static std::optional<Value> extractMetaDataForKs(const std::optional<Value>& reply);

    // Downloads the object `attachmentId` (with the image-processing arguments, may be null) into the
    // download folder and hands its bytes to success. Failure (IMLinkOutcome): networkLost at once while
    // the link is down, nothing sent; nameServiceAnswerInvalid; downloadFailed.
    void downloadAttachment(const std::string& attachmentId, const Value& extraArgs, DownloadSuccess success,
                            Failure failure);
    // The image-processing suffix: "" for none, else "@base@tag=imgScale" and "&key=value" per entry in
    // the dictionary's order (keys and values percent-encoded; plain ones stay as they are).
    static std::string composeExtraArgs(const Value& extraArgs);

private:
    const IMLinkConnection& link_;
    std::shared_ptr<IMNameService> nameService_;
};
