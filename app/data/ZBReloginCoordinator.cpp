/*
 * Decides whether a held-back request is answered by the last login, joins the running one or
 * starts another. holdBack collects waiters, and finish empties the list and records the outcome
 * that later holdBack calls compare against. One mutex guards all of this state, and callbacks run
 * outside it.
 */
#include "ZBReloginCoordinator.h"

#include "Dispatch.h"
#include "PLXFirework.h"

void ZBReloginCoordinator::holdBack(unsigned long sendMark, Waiter waiter,
                                    const std::function<void()>& startLogin) {
    {
        std::lock_guard lock(mutex_);
        // With an end mark of 7, a request sent at 5 takes that login's outcome, good or bad,
        // while one sent at 8 needs a new login.
        if (!loginRunning_ && lastLogin_ && sendMark <= lastLoginEndMark_) {
            // Sent before the last login finished: that login answers for it.
            if (lastLogin_->succeeded && waiter.firework) resent_[waiter.firework.get()] = waiter.firework;
            DispatchQueue::main()->async([waiter = std::move(waiter), login = *lastLogin_] {
                if (login.succeeded) {
                    if (waiter.resend) waiter.resend();
                } else if (waiter.fail) {
                    waiter.fail(login);
                }
            });
            return;
        }
        waiting_.push_back(std::move(waiter));
        if (loginRunning_) return;  // waits for the running login's answer
        loginRunning_ = true;
    }
    // Called after the lock is released: the mutex is not recursive, so a startLogin that reached
    // finish directly would deadlock.
    startLogin();
}

void ZBReloginCoordinator::finish(Outcome outcome) {
    std::vector<Waiter> waiting;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole list under the lock lets a callback call holdBack again; its waiter
        // joins a fresh list.
        waiting.swap(waiting_);
        loginRunning_ = false;
        lastLoginEndMark_ = PLXFirework::currentSendMark();
        lastLogin_ = outcome;
        if (outcome.succeeded)
            for (const auto& waiter : waiting)
                if (waiter.firework) resent_[waiter.firework.get()] = waiter.firework;
    }
    for (auto& waiter : waiting) {
        if (outcome.succeeded) {
            if (waiter.resend) waiter.resend();
        } else if (waiter.fail) {
            waiter.fail(outcome);
        }
    }
}

bool ZBReloginCoordinator::takeResent(const std::shared_ptr<PLXFirework>& firework) {
    std::lock_guard lock(mutex_);
    auto found = resent_.find(firework.get());
    if (found == resent_.end()) return false;
    // The map is keyed by address, which a new request may reuse after the old one is destroyed.
    // The weak pointer tells them apart, and a stale entry is erased but answers false.
    const bool same = found->second.lock() == firework;
    resent_.erase(found);
    return same;
}
