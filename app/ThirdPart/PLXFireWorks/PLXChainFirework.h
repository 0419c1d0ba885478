#pragma once
// PLXChainFirework: runs its requests one after another, each starting only after the previous one
// succeeded, and stops at the first failure. A member held back for relogin is neither failed nor
// succeeded until its final outcome: the chain waits for it. Each running member holds the chain, so a
// caller need not keep it.
//
// Threading: driven by the dispatcher's deliveries on the main queue; started on the caller's thread.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "PLXFirework.h"

class PLXChainFirework;

class PLXChainFireworkDelegate {
public:
    virtual ~PLXChainFireworkDelegate() = default;
    virtual void chainFireworkFinished(const std::shared_ptr<PLXChainFirework>&) {}
    virtual void chainFireworkFailed(const std::shared_ptr<PLXChainFirework>&,
                                     const std::shared_ptr<PLXFirework>&) {}
};

class PLXChainFirework : public PLXFireworkInternalDelegate,
                         public std::enable_shared_from_this<PLXChainFirework> {
public:
    using SuccessBlock = std::function<void(const std::shared_ptr<PLXChainFirework>&)>;
    using FailureBlock = std::function<void(const std::shared_ptr<PLXChainFirework>&,
                                            const std::shared_ptr<PLXFirework>& failed)>;

    static std::shared_ptr<PLXChainFirework> create(std::vector<std::shared_ptr<PLXFirework>> fireworks) {
        return std::make_shared<PLXChainFirework>(std::move(fireworks));
    }
    explicit PLXChainFirework(std::vector<std::shared_ptr<PLXFirework>> fireworks);

    void resume();
    void cancel();
    void suspend();
    bool fireNextFirework();
    // Starts nothing further and drops the chain's blocks.
    void cancelAfterwardFirework();
    void cancelAllFirework();
    void resumeWithSuccessBlock(SuccessBlock success, FailureBlock failure);
    void cleanRetainCycle();

    void fireworkFinished(const std::shared_ptr<PLXFirework>& firework) override;
    void fireworkFailed(const std::shared_ptr<PLXFirework>& firework) override;

    std::vector<std::shared_ptr<PLXFirework>> fireworkArr() const;
    long nextFireworkIndex() const;
    std::shared_ptr<PLXChainFireworkDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PLXChainFireworkDelegate>& delegate) { delegate_ = delegate; }

private:
    std::shared_ptr<PLXFirework> runningFirework() const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<PLXFirework>> internalFireworkArr_;
    long nextFireworkIndex_ = 0;
    SuccessBlock successBlock_;
    FailureBlock failureBlock_;
    std::weak_ptr<PLXChainFireworkDelegate> delegate_;
};
