/*
 * Keeps the feedback conversation in memory and in a JSON file, with pictures and voice messages
 * as separate files named by id. Posting adds a record and saves it, then reports the outcome from
 * a block on the main queue. Replies reach the records through finishReload(), whether they were
 * queued by addReply() or fetched from the service. A failed save leaves the memory copy ahead of
 * the file and schedules another try. Queued blocks and service callbacks hold a weak reference to
 * alive_ and do nothing once the client is gone.
 */
#include "FeedbackClient.h"

#include <algorithm>
#include <cmath>

#include "AFHTTPSessionManager.h"
#include "Crypto.h"
#include "Dispatch.h"
#include "FeedbackRecorder.h"
#include "Log.h"
#include "NSFileManager.h"
#include "UIImage.h"

namespace {
const char* const kDataFile = "feedback.json";
const char* const kRepliesPath = "/v1/feedback/replies";
const char* const kServiceErrorDomain = "FeedbackService";

// Ids name files: only ids this client could have made are turned into paths.
bool isSafeId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

long long nowMilliseconds() {
    return std::llround(Clock::current().wallNow() * 1000.0);
}

// The shape a client starts with, and keeps when the stored file has no usable user info.
Value emptyUserInfo() {
    return Value{{"contact", Value{{"qq", ""}, {"phone", ""}, {"email", ""}, {"plain", ""}}},
                 {"is_failed", false}};
}
}  // namespace

FeedbackClient& FeedbackClient::sharedInstance() {
    static FeedbackClient instance(stringByAppendingPathComponent(AppContainer::libraryPath(), "Feedback"));
    return instance;
}

FeedbackClient::FeedbackClient(std::string folder)
    : folder_(std::move(folder)), alive_(std::make_shared<bool>(true)) {
    load();
}

FeedbackClient::~FeedbackClient() = default;

std::string FeedbackClient::dataPath() const {
    return stringByAppendingPathComponent(folder_, kDataFile);
}

std::string FeedbackClient::picturePath(const std::string& picId) const {
    return stringByAppendingPathComponent(stringByAppendingPathComponent(folder_, "pictures"),
                                          picId + ".jpg");
}

std::string FeedbackClient::voicePath(const std::string& replyId) const {
    return stringByAppendingPathComponent(stringByAppendingPathComponent(folder_, "voices"),
                                          replyId + ".wav");
}

std::string FeedbackClient::newId() {
    return uuidString();
}

// Starts from empty state, so a missing or unreadable file leaves a usable, empty conversation.
// Entries that are not dictionaries are skipped one by one, without losing the rest.
void FeedbackClient::load() {
    records_.clear();
    pendingReplies_.clear();
    userInfo_ = emptyUserInfo();
    unread_ = 0;
    auto& files = NSFileManager::defaultManager();
    auto bytes = files.contentsAtPath(dataPath());
    if (!bytes) return;
    auto value =
        Value::fromJSON(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!value || !value->isDictionary()) {
        // Keep the unreadable file for inspection rather than overwrite it on the next save.
        files.moveItemAtPath(dataPath(), dataPath() + ".unreadable");
        QLOG_ERROR("feedback: stored conversation unreadable, set aside");
        return;
    }
    for (const auto& record : (*value)["records"].array())
        if (record.isDictionary()) records_.push_back(record);
    for (const auto& record : (*value)["pending"].array())
        if (record.isDictionary()) pendingReplies_.push_back(record);
    if ((*value)["user_info"].isDictionary()) userInfo_ = (*value)["user_info"];
    // A negative stored count becomes 0, so later additions start from a valid number.
    unread_ = std::max(0, (*value)["unread"].intValue());
}

// Writes the whole conversation each time. Success clears the unsaved mark and the failure count's
// state through noteSuccess(); failure marks the data unsaved and leaves it to the retry, so
// callers may ignore the result.
bool FeedbackClient::save() {
    Value stored{{"records", Value(ValueArray(records_.begin(), records_.end()))},
                 {"pending", Value(ValueArray(pendingReplies_.begin(), pendingReplies_.end()))},
                 {"user_info", userInfo_},
                 {"unread", unread_}};
    auto& files = NSFileManager::defaultManager();
    if (files.createDirectoryAtPath(folder_) && files.writeAtomically(dataPath(), stored.toJSON())) {
        unsaved_ = false;
        saveRetry_.noteSuccess();
        return true;
    }
    QLOG_ERROR("feedback: could not store the conversation");
    unsaved_ = true;
    // noteFailure() decides which failures are worth telling, so the delegate need not hear of
    // each one.
    if (saveRetry_.noteFailure()) tellNotSaved();
    scheduleSaveRetry();
    return false;
}

void FeedbackClient::scheduleSaveRetry() {
    // Only one retry waits at a time; further failures meanwhile rely on it, since it saves
    // whatever is current when it runs.
    if (!saveRetryWaiting_.expired()) return;
    // Lives as long as the block, so a block dropped unrun (a test's clock ending) lets the next failure
    // wait again.
    auto waiting = std::make_shared<bool>(true);
    saveRetryWaiting_ = waiting;
    std::weak_ptr<bool> alive = alive_;
    DispatchQueue::main()->after(saveRetry_.nextDelay(), [this, alive, waiting] {
        if (alive.expired()) return;
        // Cleared before saving: if this save fails too, scheduleSaveRetry() must not take the
        // running block for one still waiting.
        saveRetryWaiting_.reset();
        // A save since may have written it all.
        if (unsaved_) save();
    });
}

// Looks for the delegate when the block runs, not when the save fails. If there is none, as after
// a failure before any screen is open, the message is kept for setDelegate().
void FeedbackClient::tellNotSaved() {
    std::weak_ptr<bool> alive = alive_;
    DispatchQueue::main()->async([this, alive] {
        if (alive.expired()) return;
        if (auto d = delegate()) {
            d->conversationNotSaved();
        } else {
            notSavedUntold_ = true;
        }
    });
}

void FeedbackClient::setDelegate(std::weak_ptr<FeedbackDataDelegate> delegate) {
    delegate_ = std::move(delegate);
    // An expired delegate leaves the message pending for the next one.
    if (notSavedUntold_ && !delegate_.expired()) {
        notSavedUntold_ = false;
        tellNotSaved();
    }
}

void FeedbackClient::setAppKey(const std::string& appKey) {
    appKey_ = appKey;
}

// Both paths end in finishReload(). Without a service address it is called from the main queue
// with no replies and no error, so the caller gets its answer after reload() returns and replies
// from addReply() are still delivered.
void FeedbackClient::reload() {
    std::weak_ptr<bool> alive = alive_;
    const std::string address = serviceAddress_ ? serviceAddress_() : std::string();
    if (address.empty()) {
        DispatchQueue::main()->async([this, alive] {
            if (!alive.expired()) finishReload(Value(), std::nullopt);
        });
        return;
    }
    if (!service_) service_ = std::make_shared<AFHTTPSessionManager>();
    service_->GET(
        address + kRepliesPath, Value(),
        [this, alive](const AFHTTPSessionManager::DataTaskPtr&, const Value& answer) {
            if (alive.expired()) return;
            const Value& code = answer["code"];
            // An answer counts only with a numeric code of 0 and an array of data. A code of 5 is
            // passed on as error 5, and a missing or non-numeric code as -1.
            if (!code.isNumber() || code.intValue() != 0 || !answer["data"].isArray()) {
                finishReload(Value(), NSError::errorWithDomain(kServiceErrorDomain,
                                                               code.isNumber() ? code.intValue() : -1));
                return;
            }
            finishReload(answer["data"], std::nullopt);
        },
        [this, alive](const AFHTTPSessionManager::DataTaskPtr&, const NSError& error) {
            if (!alive.expired()) finishReload(Value(), error);
        });
}

bool FeedbackClient::hasRecordWithId(const std::string& replyId) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const Value& r) { return r["reply_id"].stringValue() == replyId; });
}

// Moves the queued replies into the conversation first, then adds the service's new ones. This
// happens on an error too: the queued replies don't depend on the service. The delegate is told
// last, when the records and unread count are up to date.
void FeedbackClient::finishReload(const Value& serviceReplies, const std::optional<NSError>& error) {
    int added = static_cast<int>(pendingReplies_.size());
    records_.insert(records_.end(), pendingReplies_.begin(), pendingReplies_.end());
    pendingReplies_.clear();
    for (const auto& reply : serviceReplies.array()) {
        if (!reply.isDictionary()) continue;
        const Value& id = reply["replyId"];
        const Value& content = reply["content"];
        // Ids name files; a reply without text has nothing to show.
        if (!id.isString() || !isSafeId(id.string()) || !content.isString() || content.string().empty())
            continue;
        // The service may send replies already held. Checking against the growing list also drops
        // an id repeated within one answer.
        if (hasRecordWithId(id.string())) continue;
        const Value& createdAt = reply["createdAt"];
        records_.push_back(
            Value{{"content", content.string()},
                  {"reply_id", id.string()},
                  {"type", "dev_reply"},
                  {"created_at", createdAt.isNumber() ? createdAt.longLongValue() : nowMilliseconds()},
                  {"is_failed", false}});
        ++added;
    }
    // With nothing new the file is left alone. Two queued replies and one new service reply raise
    // the unread count by 3.
    if (added > 0) {
        unread_ += added;
        save();
    }
    if (logEnabled_) QLOG_DEBUG(error ? "feedback: fetching replies failed" : "feedback: fetched replies");
    if (auto d = delegate()) d->getFinishedWithError(error);
}

// Sends again when the record's id is already held, otherwise builds a new record from the first
// content found: the picture, then the text, then the recorder's audio. False means nothing was
// added; true means the record is in the conversation, with the outcome still to come through the
// delegate.
bool FeedbackClient::post(const Value& record, const std::shared_ptr<UIImage>& image) {
    auto& files = NSFileManager::defaultManager();
    Value posted;
    std::string replyId = record["reply_id"].stringValue();
    auto existing = std::find_if(records_.begin(), records_.end(), [&](const Value& r) {
        return !replyId.empty() && r["reply_id"].stringValue() == replyId;
    });
    if (existing != records_.end()) {
        // Sending again: the record moves to the end and is posted again.
        posted = *existing;
        records_.erase(existing);
    } else {
        replyId = newId();
        if (image) {
            Bytes jpeg = UIImageJPEGRepresentation(image, 0.9);
            // The file is written before the record is made, so a failure here leaves no record
            // pointing at a missing picture.
            if (jpeg.empty() ||
                !files.createDirectoryAtPath(stringByAppendingPathComponent(folder_, "pictures")) ||
                !files.writeAtomically(picturePath(replyId), jpeg)) {
                QLOG_ERROR("feedback: could not keep the picture");
                return false;
            }
            posted.set("pic_id", replyId);
        } else if (record["content"].isString() && !record["content"].string().empty()) {
            posted.set("content", record["content"].string());
        } else {
            auto data = recorder_ ? recorder_->takeAudioData() : std::nullopt;
            if (!data) {
                QLOG_WARN("feedback: nothing to send");
                return false;
            }
            if (!files.createDirectoryAtPath(stringByAppendingPathComponent(folder_, "voices")) ||
                !files.writeAtomically(voicePath(replyId), *data)) {
                QLOG_ERROR("feedback: could not keep the voice message");
                return false;
            }
            // Rounded to whole seconds but at least 1: 0.4 s is stored as 1 and 2.6 s as 3.
            long seconds = std::max(1L, std::lround(recorder_->duration()));
            posted.set("audio", true);
            posted.set("audio_length", seconds);
        }
        posted.set("reply_id", replyId);
        posted.set("type", "user_reply");
    }
    // A resend also gets a new time and loses its failed mark until the new outcome is known.
    posted.set("created_at", nowMilliseconds());
    posted.set("is_failed", false);
    records_.push_back(posted);
    save();

    // Copied now, so changing the set error before the block runs doesn't alter this post's
    // outcome.
    std::optional<NSError> error = postError_;
    std::weak_ptr<bool> alive = alive_;
    DispatchQueue::main()->async([this, alive, replyId, error] {
        if (alive.expired()) return;
        // Found again by id, because the list may have changed since the post and an iterator or
        // index might no longer fit.
        for (auto& r : records_) {
            if (r["reply_id"].stringValue() == replyId) r.set("is_failed", error.has_value());
        }
        save();
        if (logEnabled_) QLOG_DEBUG(error ? "feedback: post failed" : "feedback: posted");
        if (auto d = delegate()) d->postFinishedWithError(error);
    });
    return true;
}

// Copies just the four known contact fields, so other keys in `info` are dropped.
void FeedbackClient::updateUserInfo(const Value& info) {
    Value contact;
    for (const char* key : {"qq", "phone", "email", "plain"})
        contact.set(key, info["contact"][key].stringValue());
    userInfo_ = Value{{"contact", contact}, {"is_failed", postError_.has_value()}};
    save();
}

std::shared_ptr<UIImage> FeedbackClient::pictureWithId(const std::string& picId) const {
    if (!isSafeId(picId)) return nullptr;
    return UIImage::imageWithContentsOfFile(picturePath(picId));
}

// An empty result covers both an id that is not allowed and a voice file that isn't there.
std::string FeedbackClient::voicePathForReplyId(const std::string& replyId) const {
    if (!isSafeId(replyId)) return "";
    std::string path = voicePath(replyId);
    return NSFileManager::defaultManager().fileExistsAtPath(path) ? path : "";
}

// Made on first use, recording to one fixed file in the client's folder and finding stored
// messages through voicePathForReplyId(). post() doesn't create it, so until it has been asked for
// there is no audio to send.
const std::shared_ptr<FeedbackRecorder>& FeedbackClient::recorder() {
    if (!recorder_) {
        recorder_ = std::make_shared<FeedbackRecorder>(
            stringByAppendingPathComponent(folder_, "recording.wav"),
            [this](const std::string& replyId) { return voicePathForReplyId(replyId); });
    }
    return recorder_;
}

void FeedbackClient::stopRecordAndPlayback() {
    if (auto d = delegate()) d->stopRecordAndPlayback();
}

void FeedbackClient::markRepliesRead() {
    // Avoids rewriting the file when nothing was unread.
    if (unread_ == 0) return;
    unread_ = 0;
    save();
}

// Queues a developer reply without showing it: it joins the records and the unread count at the
// next finishReload(). Saving it here lets it survive a restart before then.
void FeedbackClient::addReply(const std::string& content) {
    pendingReplies_.push_back(Value{{"content", content},
                                    {"reply_id", newId()},
                                    {"type", "dev_reply"},
                                    {"created_at", nowMilliseconds()},
                                    {"is_failed", false}});
    save();
}
