/*
 * Builds a table of named serial queues once, at creation, and afterwards only reads it, so
 * lookups need no lock. Basic queues are chosen by an atomic turn counter, unique queues by their
 * name. Each queue in the table is tagged with its name, and `dispatchSync` compares these tags to
 * tell whether the caller is already on the target.
 */
#include "PLXQueuePool.h"

#include <algorithm>
#include <thread>

namespace {
// The one key under which every pool queue carries its name.
const char kQueueNameKey = 0;
constexpr unsigned long kMaximumQueueCount = 32;

std::shared_ptr<DispatchQueue> makeQueue(const std::string& name, int qos) {
    auto queue = DispatchQueue::serial(name, qos);
    // The key is the address of `kQueueNameKey`, not its value, so setting and reading must both
    // use this same variable.
    queue->setSpecific(&kQueueNameKey, std::make_shared<std::string>(name));
    return queue;
}
}  // namespace

PLXQueuePool::PLXQueuePool(std::string basicQueueName, unsigned long basicQueueCount, int qos)
    : basicQueueName_(std::move(basicQueueName)), basicQueueCount_(basicQueueCount), qos_(qos) {}

std::shared_ptr<PLXQueuePool> PLXQueuePool::create(const std::string& basicQueueName,
                                                   const std::vector<std::string>& uniqueQueueNameArr,
                                                   int qos) {
    // `hardware_concurrency` may answer 0 when the count is unknown; at least one processor is
    // assumed.
    unsigned long processors = std::max(1u, std::thread::hardware_concurrency());
    // A machine with many processors must still get a pool: keep within the 32-queue bound.
    unsigned long room =
        uniqueQueueNameArr.size() < kMaximumQueueCount ? kMaximumQueueCount - uniqueQueueNameArr.size() : 0;
    // With 30 unique names the room is 2, so a machine with 8 processors gets 2 basic queues. With
    // 32 or more the room is 0, and the other `create` decides whether the pool is possible.
    return create(basicQueueName, std::min(processors, room), uniqueQueueNameArr, qos);
}

std::shared_ptr<PLXQueuePool> PLXQueuePool::create(const std::string& basicQueueName,
                                                   unsigned long basicQueueCount,
                                                   const std::vector<std::string>& uniqueQueueNameArr,
                                                   int qos) {
    if (basicQueueCount == 0 && uniqueQueueNameArr.empty()) return nullptr;
    if (basicQueueCount + uniqueQueueNameArr.size() > kMaximumQueueCount) return nullptr;
    auto pool = std::make_shared<PLXQueuePool>(basicQueueName, basicQueueCount, qos);
    for (unsigned long i = 1; i <= basicQueueCount; ++i) {
        pool->queueNameArr_.push_back(basicQueueName + "_" + std::to_string(i));
    }
    for (const auto& name : uniqueQueueNameArr) pool->queueNameArr_.push_back(name);
    // A name given twice keeps the later queue.
    for (const auto& name : pool->queueNameArr_) pool->queues_[name] = makeQueue(name, qos);
    return pool;
}

std::shared_ptr<DispatchQueue> PLXQueuePool::basicQueue() {
    if (basicQueueCount_ == 0) return DispatchQueue::serial(basicQueueName_, qos_);
    // Unsigned arithmetic: the counter wraps instead of overflowing into a negative turn.
    std::uint32_t a = counter_.fetch_add(1, std::memory_order_relaxed) + 1;
    // Names count from 1, so a remainder of 0 stands for the last queue. With 3 queues, turns 1,
    // 2, 3, 4 give remainders 1, 2, 0, 1 and so queues _1, _2, _3, _1. A counter wrapped to 0 also
    // lands on the last queue, so the name is in the table.
    unsigned long k = a % basicQueueCount_;
    if (k == 0) k = basicQueueCount_;
    return queues_.at(basicQueueName_ + "_" + std::to_string(k));
}

std::shared_ptr<DispatchQueue> PLXQueuePool::uniqueQueueWithQueueName(const std::string& name) const {
    auto it = queues_.find(name);
    if (it != queues_.end()) return it->second;
    return DispatchQueue::serial(name, qos_);
}

void PLXQueuePool::dispatchSync(const std::shared_ptr<DispatchQueue>& queue, const Block& block,
                                bool deadLockSafe) {
    if (!queue) return;
    if (deadLockSafe) {
        auto current =
            std::static_pointer_cast<std::string>(DispatchQueue::getCurrentSpecific(&kQueueNameKey));
        auto target = std::static_pointer_cast<std::string>(queue->getSpecific(&kQueueNameKey));
        // Waiting on the serial queue the caller occupies would never end, hence the inline run.
        // When either side has no name, the block goes through `sync`.
        if (current && target && *current == *target) {
            block();
            return;
        }
    }
    queue->sync(block);
}
