#pragma once
// The app-wide notification centre. Names are plain strings (the app's own names are full Chinese
// sentences). Observers are called on the posting thread, in the order they were added.
//
// Threading: add, remove and post are safe from any thread; an observer may remove itself (or others)
// while being called.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Value.h"

struct NSNotification {
    std::string name;
    std::shared_ptr<void> object;  // the sender, or nullptr
    Value userInfo;                // a dictionary, or null
};

class NSNotificationCenter {
public:
    using Handler = std::function<void(const NSNotification&)>;
    // Identifies one registration; pass it back to removeObserver.
    using Token = std::uint64_t;

    static NSNotificationCenter& defaultCenter();

    // `observer` groups registrations so that removeObserver(observer) drops them all (pass `this` of
    // the observing object, or nullptr). `name` empty: every name. `object` nullptr: every sender.
    Token addObserver(const void* observer, const std::string& name, Handler handler,
                      const std::shared_ptr<void>& object = nullptr);
    void removeObserver(Token token);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);

    void post(const NSNotification& notification);
    void post(const std::string& name, const std::shared_ptr<void>& object = nullptr,
              const Value& userInfo = Value());

private:
    struct Registration {
        Token token;
        const void* observer;
        std::string name;
        std::weak_ptr<void> object;
        bool anyObject;
        std::shared_ptr<Handler> handler;
    };
    std::mutex mutex_;
    std::vector<Registration> registrations_;
    Token nextToken_ = 1;
};
