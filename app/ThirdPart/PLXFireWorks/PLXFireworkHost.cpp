/*
 * Sends fireworks and delivers their answers. resumeFirework picks a session manager by session
 * type, fills in defaults and tries the freshness cache; on a miss, send starts a task whose
 * completion ends in handleFireworkResponse, which validates, caches and calls the block and the
 * delegates. A generation number ties each answer to its sending: send and cancelFirework begin a
 * new one, and an answer carrying an older number is dropped. Settings are read from the adapter
 * when they are needed, except the HTTP cache settings, which are read once in the constructor.
 */
#include "PLXFireworkHost.h"

#include <typeinfo>

#include "NSObject+PLXAdditions.h"
#include "NSURLCache.h"
#include "NSURLSessionConfiguration.h"
#include "PLXDownloadFirework.h"
#include "PLXUploadFirework.h"

namespace {
// Compares the dynamic type exactly, unlike a dynamic_cast. A class derived from the download or
// upload firework is therefore handled as an ordinary request throughout this dispatcher.
bool isExactly(const PLXFirework& firework, const std::type_info& type) {
    return typeid(firework) == type;
}

// The firework carries a plain number. 0 to 4 are cast as they are; 5 and above become Default, so
// no number outside that range reaches the enum.
NSURLRequestNetworkServiceType serviceType(unsigned long type) {
    return type <= 4 ? static_cast<NSURLRequestNetworkServiceType>(type)
                     : NSURLRequestNetworkServiceType::Default;
}
}  // namespace

// The adapter holds a raw pointer to this object as its delegate, so the host must not be
// destroyed while the adapter can still forward calls.
PLXFireworkHost& PLXFireworkHost::sharedInstance() {
    static PLXFireworkHost* host = new PLXFireworkHost();  // lives for the run
    return *host;
}

PLXFireworkHost::PLXFireworkHost() : adapter_(PLXFireworkAdapter::sharedInstance()) {
    // Until this line has run, the adapter's purges and cancel-all do not reach the dispatcher.
    adapter_.setDelegate(this);
    // The shared URL cache is replaced only here and only if a directory is set. A directory given
    // to the adapter after the host exists does not change it.
    std::string httpDirectory = adapter_.httpCacheDirectory();
    if (!httpDirectory.empty()) {
        NSURLCache::setSharedURLCache(std::make_shared<NSURLCache>(
            adapter_.httpMemoryCapacity(), adapter_.httpDiskCapacity(), httpDirectory));
    }
}

// Compares the adapter's directory with the open cache at each call, so a change of account takes
// effect at the next use without a notification. Only the directory is compared: new sizes for the
// same directory wait until the cache is next created. Callers get a shared pointer, so a cache
// replaced meanwhile stays alive until they are done with it.
std::shared_ptr<PLXCache> PLXFireworkHost::responseObjectCache() {
    std::string directory = adapter_.freshnessCacheDirectory();
    std::lock_guard<std::mutex> lock(cacheMutex_);
    if (directory.empty()) {
        responseObjectCache_.reset();
    } else if (!responseObjectCache_ || responseObjectCache_->directory() != directory) {
        // Another account's folder: its entries must never answer this account's requests.
        if (responseObjectCache_) responseObjectCache_->sync();
        // These reads take the adapter's mutex while cacheMutex_ is held. That order works because
        // the adapter calls its delegate only after releasing its own mutex.
        responseObjectCache_ = PLXCache::create(directory, adapter_.freshnessMemoryCount(),
                                                static_cast<std::int64_t>(adapter_.freshnessDiskCapacity()));
    }
    return responseObjectCache_;
}

// The configuration is built at each call but used only by the first one. After call_once the slot
// is not written again, so it can be read without a lock.
std::shared_ptr<PLXHTTPSessionManager> PLXFireworkHost::managerOnce(
    std::once_flag& once, std::shared_ptr<PLXHTTPSessionManager>& slot,
    const NSURLSessionConfiguration& configuration) {
    std::call_once(once,
                   [&] { slot = std::make_shared<PLXHTTPSessionManager>(std::string(), configuration); });
    return slot;
}

std::shared_ptr<PLXHTTPSessionManager> PLXFireworkHost::defaultManager() {
    return managerOnce(defaultOnce_, defaultManager_,
                       NSURLSessionConfiguration::defaultSessionConfiguration());
}
std::shared_ptr<PLXHTTPSessionManager> PLXFireworkHost::emphermalManager() {
    return managerOnce(ephemeralOnce_, emphermalManager_,
                       NSURLSessionConfiguration::ephemeralSessionConfiguration());
}
// A background session is known to the system by its identifier, and two live sessions must not
// share one. The once flag keeps it to a single manager here.
std::shared_ptr<PLXHTTPSessionManager> PLXFireworkHost::backgroundManager() {
    return managerOnce(
        backgroundOnce_, backgroundManager_,
        NSURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier("PLXFirework"));
}

// Makes the manager at first use. 0 has no manager: resumeFirework and
// downloadedContentPathWithFirework turn it into 1 before they ask, and other callers get nullptr.
std::shared_ptr<PLXHTTPSessionManager> PLXFireworkHost::managerForType(long sessionType) {
    switch (sessionType) {
        case 1:
            return defaultManager();
        case 2:
            return emphermalManager();
        case 3:
            return backgroundManager();
        default:
            return nullptr;
    }
}

// 1 and any unknown number give the form serializer, the same fallback that serializersForFirework
// uses for its shared ones.
std::shared_ptr<AFHTTPRequestSerializer> PLXFireworkHost::requestSerializerOfType(long type) {
    switch (type) {
        case 2:
            return AFJSONRequestSerializer::serializer();
        case 3:
            return AFPropertyListRequestSerializer::serializer();
        default:
            return AFHTTPRequestSerializer::serializer();
    }
}

// 2 and any unknown number give JSON, matching the default in sharedResponseSerializer.
std::shared_ptr<AFHTTPResponseSerializer> PLXFireworkHost::responseSerializerOfType(long type) {
    switch (type) {
        case 1:
            return AFHTTPResponseSerializer::serializer();
        case 3:
            return AFXMLParserResponseSerializer::serializer();
        case 4:
            return AFPropertyListResponseSerializer::serializer();
        case 5:
            return AFImageResponseSerializer::serializer();
        default:
            return AFJSONResponseSerializer::serializer();
    }
}

void PLXFireworkHost::resumeFirework(const std::shared_ptr<PLXFirework>& firework) {
    if (!firework) return;
    // The default is written back into the firework, so later calls see session type 1. A type
    // such as 7 finds no manager, and the request ends here without a callback.
    if (firework->sessionConfigurationType() == 0) firework->setSessionConfigurationType(1);
    auto manager = managerForType(firework->sessionConfigurationType());
    if (!manager) return;
    resumeFirework(firework, manager);
}

void PLXFireworkHost::AddDefaultSettingForFirework(const std::shared_ptr<PLXFirework>& firework,
                                                   const std::shared_ptr<PLXHTTPSessionManager>& manager) {
    if (auto parameterAdapter = adapter_.paramterAdapters()) {
        // The adapted parameters replace the firework's own. A firework that is sent again passes
        // its already adapted parameters through the adapter once more, so the adapter has to cope
        // with its own output.
        firework->setParameters(
            parameterAdapter->adaptedParametersWithOriginalParameters(firework->parameters()));
    }
    setCacheResponeForFirework(firework, manager);
    // These defaults are stored in the adapter, not in the firework, and so hold for later
    // requests too.
    if (adapter_.requestSerializerType() == 0) adapter_.setRequestSerializerType(1);
    if (adapter_.responseSerializerType() == 0) adapter_.setResponseSerializerType(2);
    // The test is whether the firework set a freshness, not what it set: an explicit 0 stays 0,
    // and only an untouched one becomes 180 seconds.
    if (firework->cachePattern() == PLXCachePatternFreshness &&
        !firework->changedObserveKeyPaths().contains("cacheFreshnessInSecond")) {
        firework->setCacheFreshnessInSecond(180);
    }
}

// A request with its own customRequest skips the default settings. A fresh cache hit is delivered
// before this method returns, on the caller's thread, so blocks and delegates can run inside
// resumeFirework.
void PLXFireworkHost::resumeFirework(const std::shared_ptr<PLXFirework>& firework,
                                     const std::shared_ptr<PLXHTTPSessionManager>& manager) {
    bool custom = firework->customRequest().has_value();
    if (!custom) AddDefaultSettingForFirework(firework, manager);
    if (!(custom && isExactly(*firework, typeid(PLXDownloadFirework))) &&
        firework->cachePattern() == PLXCachePatternFreshness) {
        if (auto hit = retrieveCachedFireworkWithFirework(firework)) {
            handleFireworkResponse(hit, true);
            return;
        }
    }
    send(firework, manager);
}

void PLXFireworkHost::send(const std::shared_ptr<PLXFirework>& firework,
                           const std::shared_ptr<PLXHTTPSessionManager>& manager) {
    // The answer of an older sending (or of a cancelled one) must not be delivered.
    unsigned long generation = firework->beginGeneration();
    // Captures the number of this sending. If the firework is sent again or cancelled, its
    // generation moves on and the completion finds a mismatch. The lambda also keeps the firework
    // alive until the task drops its completion blocks.
    auto current = [firework, generation] { return firework->generation() == generation; };
    auto succeed = [this, firework, current](const Value& object) {
        if (!current()) return;
        // The same firework may have failed before. An error left over from that sending would
        // make validateResponse report failure for a good answer.
        firework->setResponseError(std::nullopt);
        firework->setResponseJSONObject(object);
        handleFireworkResponse(firework, false);
    };
    auto fail = [this, firework, current](const NSError& error) {
        if (!current()) return;
        firework->setResponseError(error);
        handleFireworkResponse(firework, false);
    };

    // Covers both the manager's policy change and the creation of the task, so sendings on other
    // threads do not mix with it. Being recursive, it also lets the same thread enter send again
    // while it is still inside.
    std::lock_guard<std::recursive_mutex> lock(sendMutex_);
    // A custom request goes out as it is: URL, method, parameters and request serializer of the
    // firework are not used, only the shared response serializer.
    if (firework->customRequest()) {
        auto task = manager->dataTaskWithRequest(
            *firework->customRequest(), nullptr, nullptr,
            [firework, current, this](const NSHTTPURLResponse&, const Value& object, const NSError* error) {
                if (!current()) return;
                // One handler serves both outcomes. The object is stored even beside an error, so
                // a failure block can still read what the server sent.
                firework->setResponseError(error ? std::optional<NSError>(*error) : std::nullopt);
                firework->setResponseJSONObject(object);
                handleFireworkResponse(firework, false);
            },
            sharedResponseSerializer());
        // Stored before it is resumed, so the firework already knows its task when the answer or a
        // cancel comes.
        firework->setDataTask(task);
        if (task) task->resume();
        return;
    }

    AFSecurityPolicy policy;
    policy.setAllowInvalidCertificates(adapter_.allowInvalidCertificates());
    manager->setSecurityPolicy(policy);
    const auto serializers = serializersForFirework(*firework);

    const std::string url = firework->urlString();
    const Value& parameters = firework->parameters();
    auto onSuccess = [succeed](const AFHTTPSessionManager::DataTaskPtr&, const Value& object) {
        succeed(object);
    };
    auto onFailure = [fail](const AFHTTPSessionManager::DataTaskPtr&, const NSError& error) { fail(error); };
    AFHTTPSessionManager::DataTaskPtr task;
    switch (firework->httpMethod()) {
        case PLXRequestMethodGET:
            // The static cast below relies on this exact type check; a derived download class
            // takes the ordinary data task path further down.
            if (isExactly(*firework, typeid(PLXDownloadFirework))) {
                auto download = std::static_pointer_cast<PLXDownloadFirework>(firework);
                std::weak_ptr<PLXDownloadFirework> weakDownload = download;
                auto started = manager->GET(
                    url, parameters, download->destinationPath(), download->isProvideETagOrLastModified(),
                    [weakDownload](const NSProgress& progress) {
                        // Progress that arrives after the firework is gone is dropped.
                        if (auto d = weakDownload.lock()) d->setDownloadProgress(progress);
                    },
                    [succeed](const AFHTTPSessionManager::TaskPtr&, const std::string& path) {
                        // For a download the result is the path of the file, delivered through
                        // responseJSONObject like any other answer.
                        succeed(Value(path));
                    },
                    [fail](const AFHTTPSessionManager::TaskPtr&, const NSError& error) { fail(error); },
                    serializers);
                // The manager may answer with either kind of task. Each goes into its own slot,
                // because cancelFirework stops the two in different ways.
                if (auto dataTask = std::dynamic_pointer_cast<NSURLSessionDataTask>(started)) {
                    download->setDataTask(dataTask);
                } else {
                    download->setDownLoadTask(std::dynamic_pointer_cast<NSURLSessionDownloadTask>(started));
                }
                return;
            }
            task = manager->dataTaskWithHTTPMethod("GET", url, parameters, serializers, nullptr, nullptr,
                                                   onSuccess, onFailure);
            break;
        case PLXRequestMethodPOST:
            if (isExactly(*firework, typeid(PLXUploadFirework))) {
                auto upload = std::static_pointer_cast<PLXUploadFirework>(firework);
                std::weak_ptr<PLXUploadFirework> weakUpload = upload;
                // Copied out of the firework now, so the form does not depend on the block still
                // being set there. An empty block adds no parts.
                auto constructing = upload->mutipartFormDataConstructingBlock();
                task = manager->POST(
                    url, parameters,
                    [constructing](AFMultipartFormData& form) {
                        if (constructing) constructing(form);
                    },
                    [weakUpload](const NSProgress& progress) {
                        if (auto u = weakUpload.lock()) u->setUploadProgress(progress);
                    },
                    onSuccess, onFailure, serializers);
                break;
            }
            task = manager->dataTaskWithHTTPMethod("POST", url, parameters, serializers, nullptr, nullptr,
                                                   onSuccess, onFailure);
            break;
        case PLXRequestMethodHEAD:  // no body: the success only delivers
            task = manager->dataTaskWithHTTPMethod(
                "HEAD", url, parameters, serializers, nullptr, nullptr,
                [succeed](const AFHTTPSessionManager::DataTaskPtr&, const Value&) { succeed(Value()); },
                onFailure);
            break;
        case PLXRequestMethodPUT:
        case PLXRequestMethodDELETE:
        case PLXRequestMethodPATCH:
            task =
                manager->dataTaskWithHTTPMethod(PLXRequestMethodName(firework->httpMethod()), url, parameters,
                                                serializers, nullptr, nullptr, onSuccess, onFailure);
            break;
        default:
            return;  // an unknown method is never sent and never reported
    }
    firework->setDataTask(task);
}

// Chooses between a request serializer made for this firework and one shared by all fireworks
// without settings of their own. A changed timeoutInterval or a single header field asks for an
// own one; a changed cacheFreshnessInSecond does not, as it is no serializer setting.
AFHTTPSessionManager::TaskSerializers PLXFireworkHost::serializersForFirework(const PLXFirework& firework) {
    static const std::set<std::string> serializerSettings = {
        "timeoutInterval", "networkServiceType", "allowsCellularAccess", "HTTPShouldHandleCookies",
        "HTTPShouldUsePipelining"};
    const long requestType = adapter_.requestSerializerType();
    bool ownSettings = !firework.httpHeaders().empty();
    for (const auto& name : firework.changedObserveKeyPaths())
        ownSettings = ownSettings || serializerSettings.contains(name);
    std::shared_ptr<const AFHTTPRequestSerializer> requestSerializer;
    if (ownSettings) {
        auto own = requestSerializerOfType(requestType);
        // Only settings the firework changed are carried over; the rest keep the serializer's
        // defaults.
        for (const auto& name : firework.changedObserveKeyPaths()) {
            if (name == "timeoutInterval") own->setTimeoutInterval(firework.timeoutInterval());
            if (name == "networkServiceType")
                own->setNetworkServiceType(serviceType(firework.networkServiceType()));
            if (name == "allowsCellularAccess") own->setAllowsCellularAccess(firework.allowsCellularAccess());
            if (name == "HTTPShouldHandleCookies")
                own->setHTTPShouldHandleCookies(firework.HTTPShouldHandleCookies());
            if (name == "HTTPShouldUsePipelining")
                own->setHTTPShouldUsePipelining(firework.HTTPShouldUsePipelining());
        }
        // The value comes first and the field name second.
        for (const auto& [name, value] : firework.httpHeaders()) own->setValue(value, name);
        requestSerializer = std::move(own);
    } else {
        // The three request kinds; any other type builds like the form-encoded one.
        const long kind = requestType == 2 || requestType == 3 ? requestType : 1;
        // The guard has to end with this block: sharedResponseSerializer below takes the same
        // mutex, which is not recursive.
        std::lock_guard<std::mutex> lock(serializerMutex_);
        // The reduced number is the key, so types 0, 1 and 9 all use entry 1. The serializer is
        // handed out as const because several tasks may hold it at once.
        auto& shared = requestSerializers_[kind];
        if (!shared) shared = requestSerializerOfType(kind);
        requestSerializer = shared;
    }
    return {std::move(requestSerializer), sharedResponseSerializer()};
}

// Keeps one serializer for each response type together with the content types it was made for.
// When the adapter's set differs from the remembered one, the next sending gets a new serializer.
std::shared_ptr<const AFHTTPResponseSerializer> PLXFireworkHost::sharedResponseSerializer() {
    const long type = adapter_.responseSerializerType();
    const long kind = type >= 1 && type <= 5 ? type : 2;  // any other type reads JSON
    auto acceptable = adapter_.acceptableContentTypes();
    std::lock_guard<std::mutex> lock(serializerMutex_);
    auto& shared = responseSerializers_[kind];
    if (!shared.serializer || shared.acceptableContentTypes != acceptable) {
        // Made anew rather than changed: tasks already running keep the one they were given.
        auto serializer = responseSerializerOfType(kind);
        // Without a set the serializer keeps its own default content types.
        if (acceptable) serializer->setAcceptableContentTypes(acceptable);
        shared = {std::move(acceptable), std::move(serializer)};
    }
    return shared.serializer;
}

void PLXFireworkHost::cancelFirework(const std::shared_ptr<PLXFirework>& firework) {
    if (!firework) return;
    // Has to come before the tasks are cancelled: the error a cancelled task reports then belongs
    // to an older generation and is dropped. A cancelled firework therefore calls neither its
    // blocks nor its delegates.
    firework->beginGeneration();
    if (isExactly(*firework, typeid(PLXDownloadFirework))) {
        auto download = std::static_pointer_cast<PLXDownloadFirework>(firework);
        // Both slots are checked because a download may run as either kind of task. The resume
        // data passed to the block is not used here.
        if (download->downLoadTask())
            download->downLoadTask()->cancelByProducingResumeData([](const Bytes&) {});
        if (download->dataTask()) download->dataTask()->cancel();
    } else if (firework->dataTask()) {
        firework->dataTask()->cancel();
    }
    // Comes last, since the tasks are still read from the firework above.
    firework->clearRetainCycle();
}

// Three judges in rising order: the JSON validator, the response error, then the adapter's block,
// whose result replaces the others. With matching JSON but an error set the result is 2; a block
// that returns 1 turns it into a success.
long PLXFireworkHost::validateResponse(const std::shared_ptr<PLXFirework>& firework) {
    long result = PLXValidateResultSuccess;
    if (!firework->jsonValidator().isNull()) {
        result = plx_checkJson(firework->responseJSONObject(), firework->jsonValidator())
                     ? PLXValidateResultSuccess
                     : PLXValidateResultFailure;
    }
    if (firework->responseError()) result = PLXValidateResultFailure;
    if (auto block = adapter_.validateBlock()) result = block(firework);
    return result;
}

// The common end of network answers and cache hits. Downloads and uploads succeed when there is no
// error, without validator, validate block or caching; other fireworks go through
// validateResponse.
void PLXFireworkHost::handleFireworkResponse(const std::shared_ptr<PLXFirework>& firework, bool isFromCache) {
    firework->setDataSource(isFromCache ? 2 : 1);
    bool success;
    if (isExactly(*firework, typeid(PLXDownloadFirework)) ||
        isExactly(*firework, typeid(PLXUploadFirework))) {
        success = !firework->responseError().has_value();
    } else {
        long result = validateResponse(firework);
        // Held back: blocks and chain link stay for the sending again.
        if (result == PLXValidateResultHeldBack) return;
        // Any other number from the validate block also stops here: nothing is called and the
        // firework keeps its blocks.
        if (result != PLXValidateResultSuccess && result != PLXValidateResultFailure) return;
        success = result == PLXValidateResultSuccess;
        // Runs after validation, so a rejected answer does not enter the cache, and a hit is not
        // written back over its own entry.
        if (success && !isFromCache) cacheFirework(firework);
    }
    // Blocks, delegates and generation are read before the first callback, because a callback may
    // clear or replace them on the firework. The outcome is also fixed here for all three
    // receivers.
    auto block = success ? firework->successBlock() : firework->failureBlock();
    auto internalDelegate = firework->internalDelegate();
    auto delegate = firework->delegate();
    unsigned long generation = firework->generation();
    if (block) block(firework);
    if (internalDelegate) {
        if (success) {
            internalDelegate->fireworkFinished(firework);
        } else {
            internalDelegate->fireworkFailed(firework);
        }
    }
    if (delegate) {
        if (success) {
            delegate->fireworkFinished(firework);
        } else {
            delegate->fireworkFailed(firework);
        }
    }
    // A block that started the request again has set up a new sending; its links stay.
    if (firework->generation() == generation) firework->clearRetainCycle();
}

// Reads session type 0 as 1, as resumeFirework does, but leaves the firework unchanged. The
// firework must not be null; a type without a manager gives nullopt.
std::optional<std::string> PLXFireworkHost::downloadedContentPathWithFirework(
    const std::shared_ptr<PLXFirework>& firework) {
    auto manager =
        managerForType(firework->sessionConfigurationType() == 0 ? 1 : firework->sessionConfigurationType());
    if (!manager) return std::nullopt;
    return manager->downloadedContentPathWithURLString(manager->resolveURL(firework->urlString()));
}

void PLXFireworkHost::cancelAllPLXFireworkInConfigurationTpye(long sessionType,
                                                              bool allowOutstandingTaskFinish) {
    // Concerns one session type at a time. Numbers without a manager, 0 included, do nothing.
    if (auto manager = managerForType(sessionType))
        manager->invalidateSessionCancelingTasks(allowOutstandingTaskFinish);
}

// Touches only the freshness cache of the current directory and does nothing while that cache is
// off.
void PLXFireworkHost::purgeInMemoryCache() {
    if (auto cache = responseObjectCache()) cache->purgeMemoryCache();
}

// The freshness cache is emptied for the current directory only, while the shared URL cache is
// emptied whole, even when the freshness cache is off.
void PLXFireworkHost::purgeAllCache() {
    if (auto cache = responseObjectCache()) cache->purgeAllCache();
    NSURLCache::sharedURLCache()->removeAllCachedResponses();
}
