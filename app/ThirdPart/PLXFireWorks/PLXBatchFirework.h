/*
 * Declares a group of requests that run side by side, and the observer interface told of the
 * group's result. Callers build the group with create, may set a delegate, then start it with
 * resume or resumeWithSuccessBlock. The requests report back through the two overridden
 * internal-delegate methods, whose counters and failure list decide the outcome.
 */
#pragma once
// PLXBatchFirework: starts all its requests at once and reports exactly once, when all have ended (or at
// the first failure, cancelling the rest, when asked to). Each running member holds the batch.
//
// Threading: driven by the dispatcher's deliveries on the main queue; started on the caller's thread.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "PLXFirework.h"

class PLXBatchFirework;

// Both outcome methods have empty bodies, so an observer overrides just the one it needs.
class PLXBatchFireworkDelegate {
public:
    virtual ~PLXBatchFireworkDelegate() = default;
    virtual void batchFireworkFinished(const std::shared_ptr<PLXBatchFirework>&) {}
    virtual void batchFireworkFailed(const std::shared_ptr<PLXBatchFirework>&,
                                     const std::vector<std::shared_ptr<PLXFirework>>&) {}
};

class PLXBatchFirework : public PLXFireworkInternalDelegate,
                         public std::enable_shared_from_this<PLXBatchFirework> {
public:
    using FireworkList = std::vector<std::shared_ptr<PLXFirework>>;
    using SuccessBlock = std::function<void(const std::shared_ptr<PLXBatchFirework>&)>;
    using FailureBlock =
        std::function<void(const std::shared_ptr<PLXBatchFirework>&, const FireworkList& failed)>;

    // The batch must be owned by a shared_ptr, since resume and the outcome handlers call
    // shared_from_this.
    static std::shared_ptr<PLXBatchFirework> create(FireworkList fireworks, bool shouldCancelAllFirework) {
        return std::make_shared<PLXBatchFirework>(std::move(fireworks), shouldCancelAllFirework);
    }
    PLXBatchFirework(FireworkList fireworks, bool shouldCancelAllFireworkIfOneFireworkFailed);
    ~PLXBatchFirework() override;

    void resume();
    void cancel();
    void suspend();
    void resumeWithSuccessBlock(SuccessBlock success, FailureBlock failure);
    void cleanRetainCycle();

    void fireworkFinished(const std::shared_ptr<PLXFirework>& firework) override;
    void fireworkFailed(const std::shared_ptr<PLXFirework>& firework) override;

    FireworkList fireworkArr() const { return internalFireworkArr_; }
    FireworkList failedFireworks() const;
    long excutedCount() const;
    long finishedCount() const;
    bool shouldCancelAllFirework() const { return shouldCancelAllFirework_; }
    std::shared_ptr<PLXBatchFireworkDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PLXBatchFireworkDelegate>& delegate) { delegate_ = delegate; }

private:
    void reportFailure();
    void reportIfDone();

    // Guards the failure list, the counters, reported_ and both blocks; the member list and the
    // cancel flag are const and read without it.
    mutable std::mutex mutex_;
    const FireworkList internalFireworkArr_;
    const bool shouldCancelAllFirework_;
    FireworkList failedFireworks_;
    // Members that ended either way; finishedCount_ counts successes only, so one failure among
    // three ends at 3 and 2.
    long excutedCount_ = 0;
    long finishedCount_ = 0;
    bool reported_ = false;
    SuccessBlock successBlock_;
    FailureBlock failureBlock_;
    // Weak, so the batch does not keep its observer alive; once that is gone, delegate() gives
    // null.
    std::weak_ptr<PLXBatchFireworkDelegate> delegate_;
};
