#pragma once
// PLXQueuePool: a fixed set of named serial queues of one quality of service — interchangeable basic
// queues handed out in turn for background work, and unique queues looked up by name for work that must be
// serialised (all work on the account database). Every queue carries its name as a queue-specific value,
// which lets dispatchSync(queue, block, deadLockSafe) run a block inline when the caller already runs on
// a queue of that name instead of dead-locking.
//
// Threading: safe from any thread; the name table is written only at creation, the turn counter is atomic.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Dispatch.h"

class PLXQueuePool {
public:
    // A pool with one basic queue per active processor (at most as many as keep the pool within 32 queues).
    static std::shared_ptr<PLXQueuePool> create(const std::string& basicQueueName,
                                                const std::vector<std::string>& uniqueQueueNameArr, int qos);
    // None when there are no queues at all, or more than 32.
    static std::shared_ptr<PLXQueuePool> create(const std::string& basicQueueName,
                                                unsigned long basicQueueCount,
                                                const std::vector<std::string>& uniqueQueueNameArr, int qos);

    // The next basic queue in turn: name_1, name_2, ... name_N, name_1, ...
    std::shared_ptr<DispatchQueue> basicQueue();
    // The pool's queue of that name; for a name the pool does not have, a new queue at every call.
    std::shared_ptr<DispatchQueue> uniqueQueueWithQueueName(const std::string& name) const;

    int qos() const { return qos_; }
    unsigned long basicQueueCount() const { return basicQueueCount_; }
    const std::string& basicQueueName() const { return basicQueueName_; }
    const std::vector<std::string>& queueNameArr() const { return queueNameArr_; }

    // Runs the block synchronously on the queue, or at once on the caller's thread when the caller already
    // runs on a queue with the target's name.
    static void dispatchSync(const std::shared_ptr<DispatchQueue>& queue, const Block& block,
                             bool deadLockSafe);

    PLXQueuePool(std::string basicQueueName, unsigned long basicQueueCount, int qos);

private:
    std::string basicQueueName_;
    unsigned long basicQueueCount_;
    int qos_;
    std::vector<std::string> queueNameArr_;
    std::unordered_map<std::string, std::shared_ptr<DispatchQueue>> queues_;
    std::atomic<std::uint32_t> counter_{0};
};
