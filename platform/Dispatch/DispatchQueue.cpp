#include <unistd.h>

#include <algorithm>
#include <limits>
#include <map>
#include <thread>

#include "DispatchHandOff.h"
#include "DispatchInternal.h"
#include "RunLoopImpl.h"

using namespace dispatch_detail;

namespace {
std::atomic<bool> mainThreadLatched{false};
std::atomic<std::thread::id> mainThreadId{};

void reportDeadlock(const std::string& label, const char* call) {
    fatal("Dispatch: " + std::string(call) + " on queue \"" + label +
          "\" from code running on that same queue would dead-lock; use syncSafe");
}
}  // namespace

namespace dispatch_detail {
// The first thread to ask for RunLoop::main() from outside the pool is the main thread; until one does,
// the process's initial thread is.
void latchMainThread() {
    if (mainThreadLatched.load(std::memory_order_acquire) || isWorkerThread()) return;
    static std::once_flag once;
    std::call_once(once, [] {
        mainThreadId.store(std::this_thread::get_id());
        mainThreadLatched.store(true, std::memory_order_release);
    });
}
}  // namespace dispatch_detail

struct DispatchQueue::Impl {
    struct Item {
        Block block;
        bool barrier;
    };

    explicit Impl(int width) : width(width) {}

    // Starts what may start now: ready blocks up to the width, or a barrier once nothing runs.
    std::vector<Item> takeStartable() {
        std::vector<Item> start;
        while (!items.empty() && !barrierRunning) {
            if (items.front().barrier) {
                if (running > 0) break;
                barrierRunning = true;
            } else {
                if (running >= width) break;
                ++running;
            }
            start.push_back(std::move(items.front()));
            items.pop_front();
            if (barrierRunning) break;
        }
        return start;
    }

    static void enqueue(DispatchQueue& queue, Block block, bool barrier) {
        Impl& impl = *queue.impl_;
        std::vector<Item> start;
        {
            std::lock_guard lock(impl.mutex);
            impl.items.push_back({std::move(block), barrier});
            start = impl.takeStartable();
        }
        launch(queue, std::move(start));
    }

    // The calling thread runs the block as the queue when the queue is idle; see DispatchHandOff.h.
    static void runHereOrEnqueue(DispatchQueue& queue, Block block, int budget) {
        Impl& impl = *queue.impl_;
        std::vector<Item> start;
        bool here = false;
        {
            std::lock_guard lock(impl.mutex);
            if (queue.kind() == Kind::Serial && impl.running == 0 && !impl.barrierRunning &&
                impl.items.empty()) {
                ++impl.running;
                here = true;
            } else {
                impl.items.push_back({std::move(block), false});
                start = impl.takeStartable();
            }
        }
        if (here) return drain(queue.shared_from_this(), Item{std::move(block), false}, budget);
        launch(queue, std::move(start));
    }

    // How many blocks one pool job runs back to back before it hands the queue's next block to the
    // pool again (so that a queue fed without pause does not keep other queues' jobs waiting).
    static constexpr int drainBudget = 64;

    static void launch(DispatchQueue& queue, std::vector<Item> start) {
        if (start.empty()) return;
        std::shared_ptr<DispatchQueue> self = queue.shared_from_this();
        for (Item& item : start) {
            ThreadPool::shared().submit(
                [self, item = std::move(item)]() mutable { drain(self, std::move(item)); });
        }
    }

    // Runs `item`, then the queue's next startable block on the same thread, and so on up to the
    // budget: a burst of blocks on a serial queue costs one pool wake-up instead of one each.
    static void drain(const std::shared_ptr<DispatchQueue>& self, Item item, int budget = drainBudget) {
        for (int ran = 1;; ++ran) {
            run(*self, item);
            std::vector<Item> start = finished(*self, item.barrier);
            if (start.empty()) return;
            if (ran >= budget) return launch(*self, std::move(start));
            item = std::move(start.front());
            start.erase(start.begin());
            launch(*self, std::move(start));
        }
    }

    static void run(DispatchQueue& queue, Item& item) {
        // On a pool thread nothing else is held; a thread that lends itself keeps what it holds.
        HeldQueueScope scope(&queue, heldQueues());
        try {
            item.block();
        } catch (const std::exception& error) {
            logError("Dispatch: a block on queue \"" + queue.label() + "\" threw: " + error.what());
        } catch (...) {
            logError("Dispatch: a block on queue \"" + queue.label() + "\" threw");
        }
        item.block = nullptr;  // what the block captured goes before the next one runs
    }

    // Books the end of a block and answers the blocks that may start now.
    static std::vector<Item> finished(DispatchQueue& queue, bool barrier) {
        Impl& impl = *queue.impl_;
        std::lock_guard lock(impl.mutex);
        if (barrier) {
            impl.barrierRunning = false;
        } else {
            --impl.running;
        }
        return impl.takeStartable();
    }

    // Runs the block on `queue` and waits for it; the block holds the caller's queues too.
    static void runAndWait(DispatchQueue& queue, const Block& block, bool barrier) {
        HeldQueue mainLink{};
        const HeldQueue* outer = chainForWaiter(mainLink);
        Latch latch;
        Block wrapped = [&queue, &block, &latch, outer] {
            HeldQueueScope scope(&queue, outer);
            try {
                block();
                latch.open();
            } catch (...) {
                latch.open(std::current_exception());
            }
        };
        if (queue.kind() == Kind::Main) {
            RunLoop::Impl::shared().post(std::move(wrapped), false);  // the caller waits: wake now
        } else {
            enqueue(queue, std::move(wrapped), barrier);
        }
        latch.wait();
        latch.rethrowIfFailed();
    }

    int width;
    mutable std::mutex mutex;
    std::deque<Item> items;
    int running = 0;
    bool barrierRunning = false;
    std::map<const void*, std::shared_ptr<void>> specifics;
};

DispatchQueue::DispatchQueue(Kind kind, std::string label, int qos)
    : kind_(kind),
      label_(std::move(label)),
      qos_(qos),
      impl_(std::make_unique<Impl>(kind == Kind::Concurrent ? std::numeric_limits<int>::max() : 1)) {}

DispatchQueue::~DispatchQueue() = default;

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    // Immortal, like the run loop it feeds.
    static auto* queue =
        new std::shared_ptr<DispatchQueue>(new DispatchQueue(Kind::Main, "main", QoSDefault));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global(int qos) {
    static std::mutex mutex;
    static auto* queues = new std::map<int, std::shared_ptr<DispatchQueue>>();
    std::lock_guard lock(mutex);
    auto& queue = (*queues)[qos];
    if (!queue) queue.reset(new DispatchQueue(Kind::Concurrent, "global." + std::to_string(qos), qos));
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label, int qos) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(Kind::Serial, std::move(label), qos));
}

std::shared_ptr<DispatchQueue> DispatchQueue::concurrent(std::string label, int qos) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(Kind::Concurrent, std::move(label), qos));
}

std::shared_ptr<DispatchQueue> DispatchQueue::current() {
    if (DispatchQueue* queue = runningQueue()) return queue->shared_from_this();
    if (isMainThread()) return main();
    return nullptr;
}

bool DispatchQueue::isMainThread() {
    if (mainThreadLatched.load(std::memory_order_acquire))
        return std::this_thread::get_id() == mainThreadId.load();
    return gettid() == getpid();
}

void DispatchQueue::async(Block block) {
    if (kind_ == Kind::Main) {
        RunLoop::Impl::shared().post(std::move(block));
    } else {
        Impl::enqueue(*this, std::move(block), false);
    }
}

void dispatchAsyncOrRunHere(DispatchQueue& queue, Block block, int budget) {
    if (queue.kind() == DispatchQueue::Kind::Main) return queue.async(std::move(block));
    DispatchQueue::Impl::runHereOrEnqueue(queue, std::move(block),
                                          std::clamp(budget, 1, DispatchQueue::Impl::drainBudget));
}

void DispatchQueue::sync(const Block& block) {
    if (kind_ != Kind::Concurrent && holds(this)) reportDeadlock(label_, "sync");
    Impl::runAndWait(*this, block, false);
}

void DispatchQueue::syncSafe(const Block& block) {
    if (holds(this)) {
        block();
    } else {
        Impl::runAndWait(*this, block, false);
    }
}

void DispatchQueue::after(TimeInterval seconds, Block block) {
    RunLoop::Impl::shared().addAfter(seconds, shared_from_this(), std::move(block));
}

void DispatchQueue::barrierAsync(Block block) {
    if (kind_ == Kind::Main) {
        RunLoop::Impl::shared().post(std::move(block));
    } else {
        Impl::enqueue(*this, std::move(block), true);
    }
}

void DispatchQueue::barrierSync(const Block& block) {
    // A barrier waits for every running block, the caller's included.
    if (holds(this)) reportDeadlock(label_, "barrierSync");
    Impl::runAndWait(*this, block, true);
}

bool DispatchQueue::isCurrent() const {
    return holds(this);
}

void DispatchQueue::setSpecific(const void* key, std::shared_ptr<void> value) {
    std::lock_guard lock(impl_->mutex);
    if (value) {
        impl_->specifics[key] = std::move(value);
    } else {
        impl_->specifics.erase(key);
    }
}

std::shared_ptr<void> DispatchQueue::getSpecific(const void* key) const {
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->specifics.find(key);
    return found == impl_->specifics.end() ? nullptr : found->second;
}

std::shared_ptr<void> DispatchQueue::getCurrentSpecific(const void* key) {
    std::shared_ptr<DispatchQueue> queue = current();
    return queue ? queue->getSpecific(key) : nullptr;
}

std::size_t DispatchQueue::backgroundBlocksInProgress() {
    return dispatch_detail::ThreadPool::shared().jobsInProgress();
}
