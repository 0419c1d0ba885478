// The cache rules of the dispatcher: what may enter the URL cache (HTTP cache pattern) and the freshness
// cache of parsed JSON.
#include <typeinfo>

#include "NSDictionary+PLXAddition.h"
#include "PLXDownloadFirework.h"
#include "PLXFireworkHost.h"

namespace {
// The exact type counts, so a class derived from PLXDownloadFirework is not a plain download and
// is not shut out by this test.
bool isPlainDownload(const PLXFirework& firework) {
    return typeid(firework) == typeid(PLXDownloadFirework);
}
}  // namespace

// The hash in decimal is the whole key, so fireworks with equal hashes share one entry.
std::string PLXFireworkHost::cacheKeyForFirework(const PLXFirework& firework) {
    return std::to_string(firework.hash());
}

void PLXFireworkHost::setCacheResponeForFirework(const std::shared_ptr<PLXFirework>& firework,
                                                 const std::shared_ptr<PLXHTTPSessionManager>& manager) {
    // The manager keeps the block, so the block holds the firework weakly; once the firework is
    // gone, the response is not stored.
    std::weak_ptr<PLXFirework> weakFirework = firework;
    manager->setDataTaskWillCacheResponseBlock(
        [this, weakFirework](NSURLSession&, const AFHTTPSessionManager::DataTaskPtr&,
                             const NSCachedURLResponse& proposed) -> std::optional<NSCachedURLResponse> {
            auto firework = weakFirework.lock();
            if (!firework) return std::nullopt;
            // The answer's header fields last: the firework's own settings are cheaper to look at.
            if (firework->cachePattern() != PLXCachePatternHTTP || firework->customRequest() ||
                isPlainDownload(*firework) || plx_isContentTypeImage(proposed.response().allHeaderFields())) {
                return std::nullopt;
            }
            return cacheResponseWithProposedResponse(proposed);
        });
}

std::optional<NSCachedURLResponse> PLXFireworkHost::cacheResponseWithProposedResponse(
    const NSCachedURLResponse& proposedResponse) {
    const HTTPHeaderFields& headers = proposedResponse.response().allHeaderFields();
    // Header fields that rule caching out end it before the custom hook is asked. If a hook is
    // set, its result is final, nullopt included, and the header fields are not amended.
    if (!plx_isCacheable(headers)) return std::nullopt;
    if (auto custom = adapter_.customCacheResponse()) return custom(proposedResponse);
    auto amended = plx_headersForCaching(headers);
    if (!amended) return std::nullopt;
    // Only the header fields are exchanged; URL, status code, body, user info and storage policy
    // are carried over.
    NSHTTPURLResponse response(proposedResponse.response().URL(), proposedResponse.response().statusCode(),
                               "HTTP/1.1", *amended);
    return NSCachedURLResponse(response, proposedResponse.data(), proposedResponse.userInfo(),
                               proposedResponse.storagePolicy());
}

// Fills the firework passed in and returns that same object; nullptr tells the caller to send the
// request.
std::shared_ptr<PLXFirework> PLXFireworkHost::retrieveCachedFireworkWithFirework(
    const std::shared_ptr<PLXFirework>& firework) {
    auto cache = responseObjectCache();
    if (!cache || !firework) return nullptr;
    std::string key = cacheKeyForFirework(*firework);
    auto modified = cache->diskCacheModificationDateWithKey(key);
    if (!modified) return nullptr;
    // An entry is fresh while its modification time plus the freshness lies after now. Written at
    // 1000 with 180 seconds, it answers at 1179 and is stale at 1180.
    if (*modified + static_cast<double>(firework->cacheFreshnessInSecond()) <= Clock::current().wallNow())
        return nullptr;
    firework->setResponseJSONObject(cache->objectForKey(key).value_or(Value()));
    return firework;
}

void PLXFireworkHost::cacheFirework(const std::shared_ptr<PLXFirework>& firework) {
    // The answer's header fields (a copy) last: the firework's own settings are cheaper to look at.
    if (firework->cachePattern() != PLXCachePatternFreshness || firework->customRequest() ||
        isPlainDownload(*firework) || plx_isContentTypeImage(firework->responseHttpHeaders())) {
        return;
    }
    // With the freshness cache switched off there is no cache object, and the answer is simply not
    // stored.
    if (auto cache = responseObjectCache())
        cache->setObject(firework->responseJSONObject(), cacheKeyForFirework(*firework));
}
