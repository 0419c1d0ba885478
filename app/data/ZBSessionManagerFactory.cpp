/*
 * Hands out three separately held managers, each built inside its own std::call_once, so
 * concurrent first callers wait for one creation and later callers share that object, including
 * any setting changed on it.
 */
#include "ZBSessionManagerFactory.h"

#include <mutex>

std::shared_ptr<AFHTTPSessionManager> ZBSessionManagerFactory::basicManager() {
    static std::once_flag once;
    static std::shared_ptr<AFHTTPSessionManager> manager;
    std::call_once(once, [] { manager = AFHTTPSessionManager::manager(); });
    return manager;
}

std::shared_ptr<AFHTTPSessionManager> ZBSessionManagerFactory::jsonManager() {
    static std::once_flag once;
    static std::shared_ptr<AFHTTPSessionManager> manager;
    // The serializer is set inside the once block, so no caller can receive this manager before it
    // is ready to send JSON bodies.
    std::call_once(once, [] {
        manager = AFHTTPSessionManager::manager();
        manager->setRequestSerializer(AFJSONRequestSerializer::serializer());
    });
    return manager;
}

std::shared_ptr<AFHTTPSessionManager> ZBSessionManagerFactory::incrementManager() {
    static std::once_flag once;
    static std::shared_ptr<AFHTTPSessionManager> manager;
    std::call_once(once, [] { manager = AFHTTPSessionManager::manager(); });
    return manager;
}
