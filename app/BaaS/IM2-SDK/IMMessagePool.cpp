/*
 * Keeps a bounded last-in, first-out stock of messages: give() clears and stores them, take()
 * hands back the newest or allocates one.
 */
#include "IMMessagePool.h"

#include "ImPbmsg.pb.h"

IMMessagePool::IMMessagePool() = default;
IMMessagePool::~IMMessagePool() = default;

std::unique_ptr<IMMessage> IMMessagePool::take() {
    {
        std::lock_guard lock(mutex_);
        if (!kept_.empty()) {
            auto message = std::move(kept_.back());
            kept_.pop_back();
            return message;
        }
    }
    return std::make_unique<IMMessage>();
}

void IMMessagePool::give(std::unique_ptr<IMMessage> message) {
    // Clear() keeps the text's buffer, so capacity is checked rather than length.
    if (!message || message->msgcontent().capacity() > keptContentCapacity) return;
    message->Clear();
    std::lock_guard lock(mutex_);
    if (kept_.size() < maximumKept) kept_.push_back(std::move(message));
}
