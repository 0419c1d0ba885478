#include "DispatchInternal.h"

std::shared_ptr<DispatchGroup> DispatchGroup::create() {
    return std::make_shared<DispatchGroup>();
}

void DispatchGroup::enter() {
    std::lock_guard lock(mutex_);
    ++pending_;
}

void DispatchGroup::leave() {
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, Block>> ready;
    {
        std::lock_guard lock(mutex_);
        if (pending_ == 0) {
            // A stray leave is logged and ignored (a deviation, see platform/README.md).
            dispatch_detail::logError("Dispatch: DispatchGroup::leave without a matching enter (ignored)");
            return;
        }
        if (--pending_ > 0) return;
        ready.swap(notifications_);
        cv_.notify_all();
    }
    for (auto& [queue, block] : ready) queue->async(std::move(block));
}

void DispatchGroup::async(const std::shared_ptr<DispatchQueue>& queue, Block block) {
    enter();
    // A group made on the stack has no owner to keep; its maker waits on it before it goes.
    std::shared_ptr<DispatchGroup> keep = weak_from_this().lock();
    queue->async([this, keep, block = std::move(block)] {
        struct Leave {
            DispatchGroup* group;
            ~Leave() { group->leave(); }
        } leave{this};
        block();
    });
}

void DispatchGroup::notify(const std::shared_ptr<DispatchQueue>& queue, Block block) {
    {
        std::lock_guard lock(mutex_);
        if (pending_ > 0) {
            notifications_.emplace_back(queue, std::move(block));
            return;
        }
    }
    queue->async(std::move(block));
}

bool DispatchGroup::wait(TimeInterval timeout) {
    std::unique_lock lock(mutex_);
    auto empty = [this] { return pending_ == 0; };
    if (empty()) return true;
    if (timeout == 0) return false;
    // What the group waits for may be jobs still waiting in the pool for a worker.
    lock.unlock();
    dispatch_detail::ThreadPool::WaitScope waiting;
    lock.lock();
    if (timeout < 0) {
        cv_.wait(lock, empty);
        return true;
    }
    return cv_.wait_for(lock, std::chrono::duration<double>(timeout), empty);
}
