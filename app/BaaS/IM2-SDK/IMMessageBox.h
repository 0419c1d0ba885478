#pragma once
// IMMessageBox: the message box over HTTP (IMMessageBoxCodec's bodies on the name service's "Msgbox"
// URL) for the link's user: the sync after each link-up and hint, the query and the delete, and the
// user's box version (cached, and kept in the user defaults under "<userId>_im2_version_key").
//
// Threading: every call is safe from any thread. The calls block their calling thread (never the main
// thread) and call their blocks on it.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MsgRequest.h"
#include "QueryMsgData.h"
#include "Value.h"

class IMLinkConnection;
class IMNameService;

class IMMessageBox {
public:
    using TextFailure = std::function<void(const std::string&)>;

    IMMessageBox(const IMLinkConnection& link, std::shared_ptr<IMNameService> nameService);

    // The messages after `fromVersion` (never fails: empty on any failure); the version moves on.
    std::vector<QueryMsgData> pullMessage(const std::optional<std::string>& fromVersion);
    // A query; failures (IMBoxOutcome): the link is down, the request cannot be made, the answer is
    // unusable or refused.
    void pullMessage(const MsgRequest& request, std::function<void(const std::vector<QueryMsgData>&)> success,
                     TextFailure failure);
    void deleteMessages(const std::vector<std::string>& msgIds, std::function<void()> success,
                        TextFailure failure);
    // The current user's box version: cached, else read from the user defaults.
    std::optional<std::string> version();
    // Caches the value; a value is also stored for the current user and written out at once.
    void setVersion(const std::optional<std::string>& value);
    // Drops the cached version (the next read takes the stored one).
    void forgetVersion();
    static std::string versionKey(const std::string& userId) { return userId + "_im2_version_key"; }

private:
    // The box's answer to a POST of `body` to its URL + path; none when the box has no address or does not
    // answer, and then the service URLs are refreshed.
    std::optional<Bytes> postToBox(const char* path, const char* contentType, const std::string& body);

    const IMLinkConnection& link_;
    std::shared_ptr<IMNameService> nameService_;
    std::mutex mutex_;
    std::optional<std::string> version_;
};
