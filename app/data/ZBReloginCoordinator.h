#pragma once
// ZBReloginCoordinator: the one relogin of a session (the ZBSession owns it), serving both roads to
// the API: the request framework's envelope check (ZBNetworkUtil) and the second HTTP utility
// (ZBHttpUtility). A request that meets a relogin code is held back; one login runs at a time, sent by
// the road whose request asked first, with that road's rules (its request form and rank rule); every
// request held back meanwhile, from either road, waits for its answer and is sent again when it succeeds
// or fails with the login's error. A request sent before the last login finished carried the session
// that login replaced: that login answers for it at once, without another. The framework's requests sent
// again are remembered until their next answer (a second relogin code is their failure).
//
// Threading: every call is safe from any thread (one mutex). Waiters run on the main queue: `finish` is
// called there, and an answer given at once is posted to it.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ZBNetWorkError.h"

class PLXFirework;

class ZBReloginCoordinator {
public:
    // How a login ended: the error the utility reports, and for a login sent through the request
    // framework its answered request (which the framework's callers map themselves).
    struct Outcome {
        bool succeeded = false;
        ZBNetWorkError error;
        std::shared_ptr<PLXFirework> login;
    };
    struct Waiter {
        std::function<void()> resend;
        std::function<void(const Outcome& login)> fail;
        // A request of the framework: remembered as sent again when it is (see takeResent).
        std::shared_ptr<PLXFirework> firework;
    };

    // Holds a request sent at `sendMark` (PLXFirework's count of sendings) back for a relogin. When the
    // last login answers for it, the waiter is answered on the main queue; otherwise it waits for the
    // running login, or `startLogin` is called to send one (it must end in `finish`).
    void holdBack(unsigned long sendMark, Waiter waiter, const std::function<void()>& startLogin);
    // The login's end, on the main queue: every waiter is sent again or fails.
    void finish(Outcome outcome);

    // The framework's requests sent again after a relogin: noted by `finish`, taken at their next answer
    // (true when the request was one).
    bool takeResent(const std::shared_ptr<PLXFirework>& firework);

private:
    std::mutex mutex_;
    bool loginRunning_ = false;
    std::vector<Waiter> waiting_;
    // The send mark when the last login finished, and its outcome.
    unsigned long lastLoginEndMark_ = 0;
    std::optional<Outcome> lastLogin_;
    std::unordered_map<const PLXFirework*, std::weak_ptr<PLXFirework>> resent_;
};
