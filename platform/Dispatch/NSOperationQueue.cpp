/*
 * Runs blocks on the main dispatch queue or a global one, holding back those above a settable
 * bound on how many run at once. Adding a block, changing the bound and finishing a block share
 * one path: under the mutex, `takeStartable` moves blocks from `pending` into the `running` count,
 * then `launch` hands them over after the unlock. Each finished operation thus starts its
 * successors, without a scheduling thread. Waiters sleep on `finished` until nothing is pending or
 * running.
 */
#include <deque>

#include "DispatchInternal.h"
#include "RunLoopImpl.h"

// The state lives apart from the queue object: operations still running keep it, as the platform's
// operations keep their queue.
struct NSOperationQueue::Impl {
    struct State : std::enable_shared_from_this<State> {
        mutable std::mutex mutex;
        std::condition_variable finished;
        std::deque<Block> pending;
        std::size_t running = 0;
        // Negative means no bound; 0 starts nothing, so operations stay pending until it is
        // raised.
        int maxConcurrent = -1;
        std::string name;
        bool onMain = false;

        // Starts pending operations while the bound allows; called with `mutex` held.
        std::vector<Block> takeStartable() {
            std::vector<Block> start;
            while (!pending.empty() &&
                   (maxConcurrent < 0 || running < static_cast<std::size_t>(maxConcurrent))) {
                start.push_back(std::move(pending.front()));
                pending.pop_front();
                // Counted when taken, not when the block begins, so an operation between the
                // unlock and its launch still uses a slot and keeps waiters asleep. With a bound
                // of 3, one running and five pending, two are taken and three stay.
                ++running;
            }
            return start;
        }

        void launch(std::vector<Block> start) {
            if (start.empty()) return;
            // `onMain` is read without the mutex because it is written only during construction.
            std::shared_ptr<DispatchQueue> target = onMain ? DispatchQueue::main() : DispatchQueue::global();
            std::shared_ptr<State> self = shared_from_this();
            for (Block& operation : start) {
                target->async([self, operation = std::move(operation)] {
                    try {
                        operation();
                    } catch (const std::exception& error) {
                        dispatch_detail::logError("Dispatch: an operation threw: " +
                                                  std::string(error.what()));
                    } catch (...) {
                        dispatch_detail::logError("Dispatch: an operation threw");
                    }
                    // Stands after the handlers so that a throwing operation gives its slot back
                    // too; otherwise `running` would stay too high and waiters would never wake.
                    self->operationFinished();
                });
            }
        }

        void operationFinished() {
            std::vector<Block> start;
            {
                std::lock_guard lock(mutex);
                --running;
                start = takeStartable();
                finished.notify_all();
            }
            launch(std::move(start));
        }

        std::size_t count() const {
            std::lock_guard lock(mutex);
            return pending.size() + running;
        }
    };

    std::shared_ptr<State> state = std::make_shared<State>();
};

NSOperationQueue::NSOperationQueue() : NSOperationQueue(false) {}

NSOperationQueue::NSOperationQueue(bool main) : impl_(std::make_unique<Impl>()) {
    impl_->state->onMain = main;
    if (main) {
        impl_->state->maxConcurrent = 1;
        impl_->state->name = "NSOperationQueue Main Queue";
    }
}

// Neither waits nor cancels: launched operations share the state and go on starting what is
// pending.
NSOperationQueue::~NSOperationQueue() = default;

NSOperationQueue& NSOperationQueue::mainQueue() {
    static NSOperationQueue* queue = new NSOperationQueue(true);  // immortal, like the main queue
    return *queue;
}

void NSOperationQueue::setMaxConcurrentOperationCount(int count) {
    auto& state = *impl_->state;
    std::vector<Block> start;
    {
        std::lock_guard lock(state.mutex);
        state.maxConcurrent = count < 0 ? -1 : count;
        // A raised bound takes effect at once; a lowered one interrupts nothing, but holds back
        // new starts until `running` falls below it.
        start = state.takeStartable();
    }
    state.launch(std::move(start));
}

int NSOperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(impl_->state->mutex);
    return impl_->state->maxConcurrent;
}

void NSOperationQueue::setName(std::string name) {
    std::lock_guard lock(impl_->state->mutex);
    impl_->state->name = std::move(name);
}

const std::string& NSOperationQueue::name() const {
    std::lock_guard lock(impl_->state->mutex);
    return impl_->state->name;
}

void NSOperationQueue::addOperationWithBlock(Block block) {
    auto& state = *impl_->state;
    std::vector<Block> start;
    {
        std::lock_guard lock(state.mutex);
        state.pending.push_back(std::move(block));
        start = state.takeStartable();
    }
    state.launch(std::move(start));
}

std::size_t NSOperationQueue::operationCount() const {
    return impl_->state->count();
}

// Must not be called from one of this queue's own operations: the caller would itself count as
// running, so the wait could not end.
void NSOperationQueue::waitUntilAllOperationsAreFinished() {
    auto& state = *impl_->state;
    if (state.onMain && DispatchQueue::isMainThread()) {
        // The operations run on this very thread: run the loop until they are done.
        RunLoop::Impl::shared().pumpUntil([&state] { return state.count() == 0; }, std::nullopt);
        return;
    }
    // The operations run on the pool: a pool thread waiting here lets another worker take them.
    dispatch_detail::ThreadPool::WaitScope waiting;
    std::unique_lock lock(state.mutex);
    state.finished.wait(lock, [&state] { return state.pending.empty() && state.running == 0; });
}

void NSOperationQueue::cancelAllOperations() {
    std::deque<Block> dropped;  // destroyed outside the lock
    std::lock_guard lock(impl_->state->mutex);
    dropped.swap(impl_->state->pending);
    // Dropping the pending blocks can itself end a wait, when nothing is running; running
    // operations are left to finish.
    impl_->state->finished.notify_all();
}
