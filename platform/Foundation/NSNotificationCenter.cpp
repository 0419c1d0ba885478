/*
 * Hands a notification straight to the matching handlers, synchronously and with no queue. The
 * registrations sit in one vector guarded by mutex_, and their order there is the calling order.
 * Posting holds the lock only while it looks at the vector, not while a handler runs.
 */
#include "NSNotificationCenter.h"

#include <algorithm>

namespace {

// Compares the control blocks, not the addresses. That still works once the object is gone, and a
// new object at a reused address does not match an old registration.
bool sameOwner(const std::weak_ptr<void>& a, const std::shared_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    static NSNotificationCenter* center = new NSNotificationCenter();  // lives for the whole run
    return *center;
}

NSNotificationCenter::Token NSNotificationCenter::addObserver(const void* observer, const std::string& name,
                                                              Handler handler,
                                                              const std::shared_ptr<void>& object) {
    std::lock_guard<std::mutex> lock(mutex_);
    Token token = nextToken_++;
    // anyObject is noted now, because later an expired object would look the same as none given.
    // The handler is shared so that a post under way keeps it alive after its removal.
    registrations_.push_back(Registration{token, observer, name, object, object == nullptr,
                                          std::make_shared<Handler>(std::move(handler))});
    return token;
}

void NSNotificationCenter::removeObserver(Token token) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(registrations_, [&](const Registration& r) { return r.token == token; });
}

// nullptr is matched like any other value, so it drops the registrations made without an observer.
void NSNotificationCenter::removeObserver(const void* observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(registrations_, [&](const Registration& r) { return r.observer == observer; });
}

void NSNotificationCenter::removeObserver(const void* observer, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(registrations_, [&](const Registration& r) {
        return r.observer == observer && (name.empty() || r.name == name);
    });
}

void NSNotificationCenter::post(const std::string& name, const std::shared_ptr<void>& object,
                                const Value& userInfo) {
    post(NSNotification{name, object, userInfo});
}

void NSNotificationCenter::post(const NSNotification& notification) {
    // Snapshot the matching registrations, then call them without the lock so that a handler may add,
    // remove or post. A registration removed meanwhile is skipped.
    std::vector<std::pair<Token, std::shared_ptr<Handler>>> matches;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Registration& r : registrations_) {
            if (!r.name.empty() && r.name != notification.name) continue;
            if (!r.anyObject && !sameOwner(r.object, notification.object)) continue;
            matches.emplace_back(r.token, r.handler);
        }
    }
    for (const auto& match : matches) {
        // Not a structured binding: clang (the fuzz build's compiler) cannot capture one in a lambda yet.
        const auto token = match.first;
        // Asked again before each call, so a removal by an earlier handler takes effect within the
        // same post. A handler added meanwhile is not in the snapshot and waits for the next post.
        bool stillRegistered;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stillRegistered = std::any_of(registrations_.begin(), registrations_.end(),
                                          [&](const Registration& r) { return r.token == token; });
        }
        if (stillRegistered) (*match.second)(notification);
    }
}
