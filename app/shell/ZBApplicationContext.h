#pragma once
// ZBApplicationContext: the app-wide context. It owns the two queue pools of the system: the interactive
// pool (basic queues "zb_interactive_basic_queue_<n>", user-interactive, and the unique queue
// "zbdatabase_queue" that carries all work on the account database) and the default pool (basic queues
// "zb_default_basic_queue_<n>", background class) for background work such as the automatic sign-in.
// (Start-up flags and reachability come with the app shell.)
//
// Threading: safe from any thread; each pool is created once on first use.
#include <memory>
#include <mutex>

#include "PLXQueuePool.h"

class ZBApplicationContext {
public:
    static ZBApplicationContext& sharedInstance();

    const std::shared_ptr<PLXQueuePool>& interactiveQueuePool();
    const std::shared_ptr<PLXQueuePool>& defaultQueuePool();

private:
    ZBApplicationContext() = default;
    std::once_flag interactiveOnce_, defaultOnce_;
    std::shared_ptr<PLXQueuePool> interactiveQueuePool_, defaultQueuePool_;
};
