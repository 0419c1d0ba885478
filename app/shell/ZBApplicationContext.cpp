/*
 * Creates the context and its two queue pools on first use; std::call_once makes racing first
 * callers wait for one creation, and the returned references stay valid because the context is not
 * deleted.
 */
#include "ZBApplicationContext.h"

ZBApplicationContext& ZBApplicationContext::sharedInstance() {
    static ZBApplicationContext* context = new ZBApplicationContext();  // lives for the run
    return *context;
}

const std::shared_ptr<PLXQueuePool>& ZBApplicationContext::interactiveQueuePool() {
    std::call_once(interactiveOnce_, [this] {
        interactiveQueuePool_ = PLXQueuePool::create("zb_interactive_basic_queue", {"zbdatabase_queue"}, 33);
    });
    return interactiveQueuePool_;
}

const std::shared_ptr<PLXQueuePool>& ZBApplicationContext::defaultQueuePool() {
    std::call_once(defaultOnce_, [this] { defaultQueuePool_ = PLXQueuePool::create("zb_default_basic_queue", {}, 9); });
    return defaultQueuePool_;
}
