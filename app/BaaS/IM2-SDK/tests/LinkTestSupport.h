#pragma once
// What the message-link tests share: a stand-in socket that records what the client writes and lets the
// test play the server, frames of server answers, an observer that records syncs, and a notification
// counter. Use from the test's (main) thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "IMServerCommunicator.h"
#include "ImPbmsg.pb.h"
#include "NSNotificationCenter.h"
#include "PbDecoder.h"
#include "PbEncoder.h"

// A socket with no network: connect succeeds (or not), writes are cut into their frames and kept decoded
// (with how many frames each write carried), a disconnect is reported on the link's queue as the real
// socket does.
class FakeLinkSocket : public IMLinkSocket {
public:
    FakeLinkSocket(const std::shared_ptr<IMLinkSocketDelegate>& delegate,
                   std::shared_ptr<DispatchQueue> queue)
        : delegate_(delegate), queue_(std::move(queue)) {}

    bool connectToHost(const std::string& host, std::uint16_t port, double, NSError*) override {
        std::lock_guard lock(mutex_);
        host_ = host;
        port_ = port;
        ++connectCalls_;
        connected_ = startSucceeds;
        return startSucceeds;
    }
    // A write carries whole frames back to back; each is kept decoded.
    void writeData(Bytes frames) override {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        for (const Bytes& data : cutIntoFrames(frames)) {
            keepLocked(data);
            ++count;
        }
        writes_.push_back(count);
    }
    void readData() override {}
    void disconnect() override {
        {
            std::lock_guard lock(mutex_);
            ++disconnectCalls_;
            if (!connected_) return;
            connected_ = false;
        }
        std::weak_ptr<IMLinkSocketDelegate> weak = delegate_;
        queue_->async([weak] {
            if (auto delegate = weak.lock()) delegate->linkSocketDidDisconnect(nullptr);
        });
    }

    std::vector<IMMessage> written() {
        std::lock_guard lock(mutex_);
        return written_;
    }
    std::vector<IMMessage> writtenOfType(IMMsgType type) {
        std::vector<IMMessage> found;
        for (auto& m : written())
            if (m.msgtype() == type) found.push_back(m);
        return found;
    }
    void clearWritten() {
        std::lock_guard lock(mutex_);
        written_.clear();
        writes_.clear();
    }
    // How many frames each write carried, in order.
    std::vector<std::size_t> framesPerWrite() {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    int connectCalls() {
        std::lock_guard lock(mutex_);
        return connectCalls_;
    }
    int disconnectCalls() {
        std::lock_guard lock(mutex_);
        return disconnectCalls_;
    }
    bool isConnected() {
        std::lock_guard lock(mutex_);
        return connected_;
    }
    // The server closes the connection (with an error, as a peer's close is reported).
    void closeFromServer() {
        {
            std::lock_guard lock(mutex_);
            if (!connected_) return;
            connected_ = false;
        }
        std::weak_ptr<IMLinkSocketDelegate> weak = delegate_;
        queue_->async([weak] {
            NSError error = NSError::make("GCDAsyncSocketErrorDomain", 7, "closed by the peer");
            if (auto delegate = weak.lock()) delegate->linkSocketDidDisconnect(&error);
        });
    }

    bool startSucceeds = true;

    // Joined frames cut apart again (each its varint length, then its payload); whatever does not frame
    // whole is one last piece as it is.
    static std::vector<Bytes> cutIntoFrames(const Bytes& joined) {
        std::vector<Bytes> frames;
        for (std::size_t at = 0; at < joined.size();) {
            std::size_t size = joined.size() - at;
            std::uint64_t length = 0;
            int prefix = 0;
            if (PbDecoder::decodeVarint(joined.data() + at, size, length, prefix) == PbDecoder::Status::Frame)
                size = static_cast<std::size_t>(std::min<std::uint64_t>(size, prefix + length));
            const auto begin = joined.begin() + static_cast<std::ptrdiff_t>(at);
            frames.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(size));
            at += size;
        }
        return frames;
    }

private:
    void keepLocked(const Bytes& data) {
        IMMessage message;
        // Skip the length prefix: every test message is shorter than 128 bytes or starts with a varint.
        std::size_t prefix = 0;
        while (prefix < data.size() && (data[prefix] & 0x80)) ++prefix;
        message.ParseFromArray(data.data() + prefix + 1, static_cast<int>(data.size() - prefix - 1));
        written_.push_back(message);
    }

    std::weak_ptr<IMLinkSocketDelegate> delegate_;
    std::shared_ptr<DispatchQueue> queue_;
    std::mutex mutex_;
    std::vector<IMMessage> written_;
    std::vector<std::size_t> writes_;
    std::string host_;
    std::uint16_t port_ = 0;
    int connectCalls_ = 0, disconnectCalls_ = 0;
    bool connected_ = false;
};

inline std::string serverMessage(IMMsgType type, const std::string& msgId, int errorCode = 0) {
    IMMessage message;
    message.set_msgtype(type);
    message.set_msgid(msgId);
    if (errorCode) message.set_errorcode(errorCode);
    return message.SerializeAsString();
}

inline Bytes frame(const std::string& payload) {
    return PbEncoder::encodeData(payload.size(), payload);
}

// Records every sync handed to observers.
class RecordingObserver : public IMMessageDelegate {
public:
    void onSyncMessageRecv(const std::vector<QueryMsgData>& messages) override {
        std::lock_guard lock(mutex_);
        syncs_.push_back(messages);
    }
    std::vector<std::vector<QueryMsgData>> syncs() {
        std::lock_guard lock(mutex_);
        return syncs_;
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<QueryMsgData>> syncs_;
};

// Counts the link's two notifications while alive.
class LinkNotificationCounter {
public:
    LinkNotificationCounter() {
        auto& center = NSNotificationCenter::defaultCenter();
        center.addObserver(this, IM2_DISCONNECT_NOTIFICATION,
                           [this](const NSNotification&) { ++disconnects; });
        center.addObserver(this, IM2_USER_KICKOFF_NOTIFICATION,
                           [this](const NSNotification&) { ++kickOffs; });
    }
    ~LinkNotificationCounter() { NSNotificationCenter::defaultCenter().removeObserver(this); }
    std::atomic<int> disconnects{0}, kickOffs{0};
};

// What the connect and send blocks heard.
struct BlockLog {
    std::mutex mutex;
    int successes = 0;
    std::vector<std::pair<long, std::string>> failures;

    IMServerCommunicator::SuccessBlock success() {
        return [this] {
            std::lock_guard lock(mutex);
            ++successes;
        };
    }
    IMServerCommunicator::FailureBlock failure() {
        return [this](long code, const std::string& text) {
            std::lock_guard lock(mutex);
            failures.emplace_back(code, text);
        };
    }
    int successCount() {
        std::lock_guard lock(mutex);
        return successes;
    }
    std::vector<std::pair<long, std::string>> failureList() {
        std::lock_guard lock(mutex);
        return failures;
    }
};
