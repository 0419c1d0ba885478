#include "DispatchInternal.h"

DispatchSemaphore::DispatchSemaphore(long value) : value_(value) {}

void DispatchSemaphore::signal() {
    std::lock_guard lock(mutex_);
    ++value_;
    cv_.notify_one();
}

bool DispatchSemaphore::wait(TimeInterval timeout) {
    std::unique_lock lock(mutex_);
    auto available = [this] { return value_ > 0; };
    if (!available()) {
        if (timeout == 0) return false;
        // The unit may come from a job that waits in the pool for a worker.
        lock.unlock();
        dispatch_detail::ThreadPool::WaitScope waiting;
        lock.lock();
        if (timeout < 0) {
            cv_.wait(lock, available);
        } else if (!cv_.wait_for(lock, std::chrono::duration<double>(timeout), available)) {
            return false;
        }
    }
    --value_;
    return true;
}
