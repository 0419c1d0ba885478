#pragma once
// PLXFireworkHost: the single dispatcher of the request framework. Every started PLXFirework comes here:
// it picks one of three session managers (default, ephemeral, background), applies the PLXFireworkAdapter
// configuration, answers from the freshness cache when it may, otherwise sends through the HTTP client,
// validates the answer (the adapter's validate block judges it: 1 success, 2 failure, 3 held back) and
// delivers: exactly one of the request's blocks, then the chain or batch running it, then its observer.
// A held-back request keeps its blocks and its chain link until it is sent again and ends.
//
// The freshness cache belongs to the account whose folder the adapter names: it is opened for that folder
// on first use, replaced when the folder changes and dropped when the adapter's folder is cleared.
//
// The serializers of a sending are the task's own; the managers' serializers are never replaced. They are
// made once per kind (the response side also per set of acceptable content types) and shared by every
// sending of that kind; a request with transfer settings or header fields of its own gets a fresh request
// serializer carrying them, so nothing of one request carries over to another.
//
// Threading: requests may be started from any thread; answers are delivered on the main queue (a fresh
// cache hit is delivered inside resume, on the starting thread). The managers, the cache and the shared
// serializers are created once under locks; configuring a manager and starting its task happen under one
// lock, so two threads never mix their settings.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "AFHTTPRequestSerializer.h"
#include "AFHTTPResponseSerializer.h"
#include "PLXCache.h"
#include "PLXFirework.h"
#include "PLXFireworkAdapter.h"
#include "PLXHTTPSessionManager.h"

class PLXFireworkHost : public PLXFireworkAdapterDelegate {
public:
    static PLXFireworkHost& sharedInstance();

    PLXFireworkAdapter& fireworkAdapater() const { return adapter_; }
    // The freshness cache of the adapter's current folder, or none.
    std::shared_ptr<PLXCache> responseObjectCache();
    std::shared_ptr<PLXHTTPSessionManager> defaultManager();
    std::shared_ptr<PLXHTTPSessionManager> emphermalManager();
    std::shared_ptr<PLXHTTPSessionManager> backgroundManager();
    // By session type (1, 2, 3); none for another type.
    std::shared_ptr<PLXHTTPSessionManager> managerForType(long sessionType);

    void resumeFirework(const std::shared_ptr<PLXFirework>& firework);
    void resumeFirework(const std::shared_ptr<PLXFirework>& firework,
                        const std::shared_ptr<PLXHTTPSessionManager>& manager);
    void cancelFirework(const std::shared_ptr<PLXFirework>& firework);
    long validateResponse(const std::shared_ptr<PLXFirework>& firework);
    void handleFireworkResponse(const std::shared_ptr<PLXFirework>& firework, bool isFromCache);
    std::optional<std::string> downloadedContentPathWithFirework(
        const std::shared_ptr<PLXFirework>& firework);

    // PLXFireworkAdapterDelegate. A true `allowOutstandingTaskFinish` cancels the running tasks (it is
    // handed on as the client's cancel-pending-tasks choice).
    void cancelAllPLXFireworkInConfigurationTpye(long sessionType, bool allowOutstandingTaskFinish) override;
    void purgeInMemoryCache() override;
    void purgeAllCache() override;

    // Cache rules.
    void setCacheResponeForFirework(const std::shared_ptr<PLXFirework>& firework,
                                    const std::shared_ptr<PLXHTTPSessionManager>& manager);
    std::optional<NSCachedURLResponse> cacheResponseWithProposedResponse(
        const NSCachedURLResponse& proposedResponse);
    // The same request with the cached JSON, or none on a miss (an entry exactly as old as the freshness
    // period is a miss).
    std::shared_ptr<PLXFirework> retrieveCachedFireworkWithFirework(
        const std::shared_ptr<PLXFirework>& firework);
    void cacheFirework(const std::shared_ptr<PLXFirework>& firework);
    static std::string cacheKeyForFirework(const PLXFirework& firework);

    static std::shared_ptr<AFHTTPRequestSerializer> requestSerializerOfType(long type);
    static std::shared_ptr<AFHTTPResponseSerializer> responseSerializerOfType(long type);

private:
    PLXFireworkHost();
    void AddDefaultSettingForFirework(const std::shared_ptr<PLXFirework>& firework,
                                      const std::shared_ptr<PLXHTTPSessionManager>& manager);
    void send(const std::shared_ptr<PLXFirework>& firework,
              const std::shared_ptr<PLXHTTPSessionManager>& manager);
    AFHTTPSessionManager::TaskSerializers serializersForFirework(const PLXFirework& firework);
    std::shared_ptr<const AFHTTPResponseSerializer> sharedResponseSerializer();
    std::shared_ptr<PLXHTTPSessionManager> managerOnce(std::once_flag& once,
                                                       std::shared_ptr<PLXHTTPSessionManager>& slot,
                                                       const NSURLSessionConfiguration& configuration);

    PLXFireworkAdapter& adapter_;
    std::mutex cacheMutex_;
    std::shared_ptr<PLXCache> responseObjectCache_;
    std::once_flag defaultOnce_, ephemeralOnce_, backgroundOnce_;
    std::shared_ptr<PLXHTTPSessionManager> defaultManager_, emphermalManager_, backgroundManager_;
    std::recursive_mutex sendMutex_;
    std::mutex serializerMutex_;
    std::map<long, std::shared_ptr<const AFHTTPRequestSerializer>> requestSerializers_;
    struct SharedResponseSerializer {
        std::optional<std::set<std::string>> acceptableContentTypes;
        std::shared_ptr<const AFHTTPResponseSerializer> serializer;
    };
    std::map<long, SharedResponseSerializer> responseSerializers_;
};
