/*
 * Makes blocking exchanges with the message box and keeps track of the highest version received.
 * Each operation has the codec build a body, sends it through postToBox and has the codec parse
 * the answer. The sync and the query then move the version on through versionAfter and setVersion;
 * a delete leaves it alone. The cached version is guarded by mutex_ and does not record whose it
 * is, so forgetVersion has to run when the link's user changes.
 */
#include "IMMessageBox.h"

#include "IMLinkConnection.h"
#include "IMLinkOutcome.h"
#include "IMMessageBoxCodec.h"
#include "IMNameService.h"
#include "Log.h"
#include "NSUserDefaults.h"
#include "NetworkUtils.h"

namespace {
using Kind = IMMessageBoxCodec::Answer::Kind;

// The view borrows the bytes, so the body must stay alive until parsing is done.
std::string_view textOf(const Bytes& body) {
    return {reinterpret_cast<const char*>(body.data()), body.size()};
}
}  // namespace

IMMessageBox::IMMessageBox(const IMLinkConnection& link, std::shared_ptr<IMNameService> nameService)
    : link_(link), nameService_(std::move(nameService)) {}

// An empty base URL sends nothing and goes straight to the refresh. An answer with an empty body
// still counts as an answer here and is left to the parser to judge.
std::optional<Bytes> IMMessageBox::postToBox(const char* path, const char* contentType,
                                             const std::string& body) {
    const std::string base = nameService_->msgBoxUrl();
    std::optional<Bytes> answer;
    if (!base.empty())
        answer = NetworkUtils::syncPost(base + path, Value::dictionary({{"Content-Type", contentType}}), "",
                                        Bytes(body.begin(), body.end()));
    // No answer: the box's address may have moved; ask the name service again for the next call.
    if (!answer) nameService_->refreshUrls();
    return answer;
}

// Does not test the link first, unlike the query and the delete.
std::vector<QueryMsgData> IMMessageBox::pullMessage(const std::optional<std::string>& fromVersion) {
    auto body = postToBox(IMMessageBoxCodec::syncPath, "application/octet-stream",
                          IMMessageBoxCodec::syncRequest(link_.userId(), fromVersion));
    // The sync never fails to its caller; a box that cannot be read is said in the log.
    if (!body) {
        QLOG_WARN("Message box: the sync got no usable answer (none, an error status or too large)");
        return {};
    }
    auto answer = IMMessageBoxCodec::parseSyncResponse(textOf(*body));
    if (answer.kind != Kind::Messages) {
        QLOG_WARN(answer.kind == Kind::Refused ? "Message box: the sync was refused"
                                               : "Message box: the sync's answer is not a complete answer");
        return {};
    }
    // Starts from the tracked version, not from fromVersion, so syncing again from an older point
    // does not move the version back. This must precede the move below, which empties the list.
    setVersion(IMMessageBoxCodec::versionAfter(version(), answer.messages));
    return std::move(answer.messages);
}

void IMMessageBox::pullMessage(const MsgRequest& request,
                               std::function<void(const std::vector<QueryMsgData>&)> success,
                               TextFailure failure) {
    // Captures failure by reference, since everything here runs on the caller's thread before the
    // method returns.
    auto fail = [&failure](const char* text) {
        if (failure) failure(text);
    };
    if (!link_.isServerConnected()) return fail(IMBoxOutcome::networkLost);
    auto requestBody = IMMessageBoxCodec::queryRequest(request, link_.userId());
    // A direction other than inbox, outbox or all cannot be asked for.
    if (!requestBody) return fail(IMBoxOutcome::invalidRequest);
    auto body = postToBox(IMMessageBoxCodec::queryPath, "multipart/form-data", *requestBody);
    if (!body) return fail(IMBoxOutcome::invalidResponse);
    auto answer = IMMessageBoxCodec::parseQueryResponse(textOf(*body));
    if (answer.kind == Kind::Invalid) return fail(IMBoxOutcome::invalidResponse);
    if (answer.kind == Kind::Refused) return fail(IMBoxOutcome::pullRefused);
    // The version moves before success runs, so a success block that calls version() sees the new
    // one. A page of older messages changes nothing: with 120 tracked, versions 80 to 90 leave
    // 120.
    setVersion(IMMessageBoxCodec::versionAfter(version(), answer.messages));
    if (success) success(answer.messages);
}

void IMMessageBox::deleteMessages(const std::vector<std::string>& msgIds, std::function<void()> success,
                                  TextFailure failure) {
    auto fail = [&failure](const std::string& text) {
        if (failure) failure(text);
    };
    if (!link_.isServerConnected()) return fail(IMBoxOutcome::networkLost);
    auto body = postToBox(IMMessageBoxCodec::deletePath, "multipart/form-data",
                          IMMessageBoxCodec::deleteRequest(msgIds));
    if (!body) return fail(IMBoxOutcome::invalidResponse);
    auto answer = IMMessageBoxCodec::parseDeleteResponse(textOf(*body));
    // Invalid means the answer could not be used, so it has no text of its own and gets the fixed
    // one.
    if (answer.kind == Kind::Invalid) return fail(IMBoxOutcome::invalidResponse);
    // A refusal carries the box's own text.
    if (answer.kind == Kind::Refused) return fail(answer.msg);
    if (success) success();
}

std::optional<std::string> IMMessageBox::version() {
    // Read before locking, so that mutex_ is not held during a call into the link.
    const std::string userId = link_.userId();
    std::lock_guard lock(mutex_);
    // When nothing is stored the cache stays empty, and the next call looks in the defaults again.
    if (!version_) version_ = NSUserDefaults::standardUserDefaults().optionalStringForKey(versionKey(userId));
    return version_;
}

void IMMessageBox::setVersion(const std::optional<std::string>& value) {
    const std::string userId = link_.userId();
    std::lock_guard lock(mutex_);
    // An unchanged version costs no write to the defaults.
    if (value == version_) return;
    version_ = value;
    // Setting none clears only the cache; the stored version remains and the next version() brings
    // it back.
    if (!value) return;
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(*value, versionKey(userId));
    defaults.synchronize();
}

void IMMessageBox::forgetVersion() {
    std::lock_guard lock(mutex_);
    version_.reset();
}
