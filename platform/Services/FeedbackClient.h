#pragma once
// The feedback client: one conversation between the student and the product's staff, kept in the app
// container (Library/Feedback: the conversation and contact information as one JSON file written
// atomically, pictures and voices as files beside it).
//
// Message records are dictionaries with the fields the screens read: "content" (text), "pic_id"
// (picture id), "reply_id" (record id), "is_failed" (not posted), "type" ("user_reply" for the
// student's own records, "dev_reply" for replies), "created_at" (ms since 1970), "audio" and
// "audio_length" (whole seconds) for voice messages.
//
// Sending: a text record {"content": text}, a picture, or an empty record (the voice held by the
// recorder) is appended at once and posted; the post ends on the main queue with
// `postFinishedWithError`. A failed record stays with "is_failed" true; sending it again moves it to
// the end and posts it again. The stand-in service fails posts only when told to
// (`setPostErrorForTesting`).
//
// Storage: every change is written at once. A write that fails (a full disk) keeps the conversation in
// memory and is tried again on the main queue, as the settings are (WriteRetry), until one works; the
// delegate hears `conversationNotSaved` once per spell of failures (at its next setting when there is none
// then).
//
// Replies come from the staff, and each `reload` brings the new ones into the conversation (ending
// with `getFinishedWithError`): those queued in this process by `addReply` (tests), and, when a service
// address is set, those the feedback service holds for the signed-in account
// (GET <address>/v1/feedback/replies with the app's cookies; the demo service answers it, and its staff
// switch adds replies). A reply already in the conversation is not added twice.
//
// Threading: main thread; delegate callbacks run on the main queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NSError.h"
#include "Value.h"
#include "WriteRetry.h"

class AFHTTPSessionManager;
class UIImage;
class FeedbackRecorder;

class FeedbackDataDelegate {
public:
    virtual ~FeedbackDataDelegate() = default;
    virtual void getFinishedWithError(const std::optional<NSError>& /*error*/) {}
    virtual void postFinishedWithError(const std::optional<NSError>& /*error*/) {}
    virtual void stopRecordAndPlayback() {}
    // Writes of the conversation have started failing: what changes now lives in memory only, until a
    // retry works.
    virtual void conversationNotSaved() {}
};

class FeedbackClient {
public:
    // The shared client, over the app container's Library/Feedback (created on first use).
    static FeedbackClient& sharedInstance();
    // A client over its own folder (tests).
    explicit FeedbackClient(std::string folder);
    ~FeedbackClient();

    void setAppKey(const std::string& appKey);
    bool isConfiguredWithAppKey(const std::string& appKey) const {
        return !appKey.empty() && appKey == appKey_;
    }
    void setLogEnabled(bool enabled) { logEnabled_ = enabled; }
    void setDelegate(std::weak_ptr<FeedbackDataDelegate> delegate);
    // Where the feedback service is, asked at each reload (the address may change with the
    // environment); none or an empty address: replies come from `addReply` only.
    void setServiceAddress(std::function<std::string()> address) { serviceAddress_ = std::move(address); }

    // The conversation, oldest first; a record handed to `post` is last when `post` returns.
    const std::vector<Value>& topicAndReplies() const { return records_; }
    // Fetches new replies; ends with getFinishedWithError on the main queue.
    void reload();
    // Sends a record (see above). `image`: a picture message. False when there was nothing to send
    // (an empty record without a held recording); nothing is appended then.
    bool post(const Value& record, const std::shared_ptr<UIImage>& image = nullptr);

    // {"contact": {"qq", "phone", "email", "plain"}, "is_failed": bool}
    Value userInfo() const { return userInfo_; }
    // Stores the contact texts of `info["contact"]` and uploads them; no callback.
    void updateUserInfo(const Value& info);

    // The picture of a "pic_id", or nullptr.
    std::shared_ptr<UIImage> pictureWithId(const std::string& picId) const;
    // The voice file of a voice message's "reply_id" ("" when there is none).
    std::string voicePathForReplyId(const std::string& replyId) const;

    bool audioEnabled() const { return audioEnabled_; }
    void setAudioEnabled(bool enabled) { audioEnabled_ = enabled; }
    const std::shared_ptr<FeedbackRecorder>& recorder();
    // Asks the delegate to stop recording and playback (e.g. when the app leaves the foreground).
    void stopRecordAndPlayback();

    // Replies the student has not seen yet: those brought in by reloads since `markRepliesRead`.
    int unreadCount() const { return unread_; }
    void markRepliesRead();

    // The staff's side in this process (tests): queues a reply for the next reload.
    void addReply(const std::string& content);
    // Tests: every later post (and contact upload) fails with `error` until cleared with nullopt.
    void setPostErrorForTesting(std::optional<NSError> error) { postError_ = std::move(error); }

private:
    void load();
    // Writes the conversation; on a failure, keeps it for a retry and tells of a new spell.
    bool save();
    void scheduleSaveRetry();
    // Tells the delegate, on the main queue, that saving failed (kept for the next one when there is none).
    void tellNotSaved();
    // Adds the queued replies and the service's new ones, then tells the delegate.
    void finishReload(const Value& serviceReplies, const std::optional<NSError>& error);
    bool hasRecordWithId(const std::string& replyId) const;
    std::string newId();
    std::string dataPath() const;
    std::string picturePath(const std::string& picId) const;
    std::string voicePath(const std::string& replyId) const;
    std::shared_ptr<FeedbackDataDelegate> delegate() const { return delegate_.lock(); }

    std::string folder_;
    std::string appKey_;
    bool logEnabled_ = false;
    bool audioEnabled_ = true;
    std::weak_ptr<FeedbackDataDelegate> delegate_;
    std::vector<Value> records_;
    std::vector<Value> pendingReplies_;
    Value userInfo_;
    int unread_ = 0;
    std::optional<NSError> postError_;
    std::shared_ptr<FeedbackRecorder> recorder_;
    std::function<std::string()> serviceAddress_;
    std::shared_ptr<AFHTTPSessionManager> service_;
    std::shared_ptr<bool> alive_;
    WriteRetry saveRetry_{saveRetryDelay};
    bool unsaved_ = false;         // memory holds what the file does not
    bool notSavedUntold_ = false;  // a spell began with no delegate to tell
    // The retry waiting on the main queue (expired when none waits).
    std::weak_ptr<void> saveRetryWaiting_;
    // The first retry after a failure waits twice this.
    static constexpr double saveRetryDelay = 1;
};
