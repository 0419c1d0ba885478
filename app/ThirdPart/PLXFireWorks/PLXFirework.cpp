/*
 * Holds the state of one request between its caller, the dispatcher and the HTTP task. Sending and
 * cancelling are handed to PLXFireworkHost, while suspending acts on the task directly. The
 * blocks, the internal delegate and the two send counters are guarded by mutex_; the task pointers
 * and the response are not, which is why callers must keep to the threading rule of the class.
 * State, status and headers are read through the virtual currentTask, so a subclass redirects them
 * by overriding that one method.
 */
#include "PLXFirework.h"

#include <atomic>

#include "AFHTTPRequestSerializer.h"
#include "AFHTTPResponseSerializer.h"
#include "NSURLCache.h"
#include "PLXChainFirework.h"
#include "PLXFireworkAdapter.h"
#include "PLXFireworkHost.h"
#include "PLXLog.h"

PLXFirework::~PLXFirework() = default;

void PLXFirework::resume() {
    if (dataTask_ && dataTask_->state() == NSURLSessionTaskState::Suspended) {
        dataTask_->resume();
        return;
    }
    PLXFireworkHost::sharedInstance().resumeFirework(shared_from_this());
}

void PLXFirework::cancel() {
    PLXFireworkHost::sharedInstance().cancelFirework(shared_from_this());
}

void PLXFirework::suspend() {
    if (dataTask_) dataTask_->suspend();
}

void PLXFirework::setSuccessBlock(Block success, Block failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    successBlock_ = std::move(success);
    failureBlock_ = std::move(failure);
}

// The blocks are stored before the start because a cached answer can be delivered inside resume.
void PLXFirework::resumeWithSuccessBlock(Block success, Block failure) {
    setSuccessBlock(std::move(success), std::move(failure));
    resume();
}

// A block that captures this request would keep it alive through the request's own members;
// dropping the blocks and the delegate breaks that cycle.
void PLXFirework::clearRetainCycle() {
    std::lock_guard<std::mutex> lock(mutex_);
    successBlock_ = nullptr;
    failureBlock_ = nullptr;
    internalDelegate_.reset();
}

void PLXFirework::clearInternalDelegate() {
    std::lock_guard<std::mutex> lock(mutex_);
    internalDelegate_.reset();
}

// Returns a copy, so the block is called without mutex_ held. A block may then call
// setSuccessBlock or clearRetainCycle on the same request without deadlocking.
PLXFirework::Block PLXFirework::successBlock() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return successBlock_;
}

PLXFirework::Block PLXFirework::failureBlock() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failureBlock_;
}

std::shared_ptr<PLXFireworkInternalDelegate> PLXFirework::internalDelegate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return internalDelegate_;
}

void PLXFirework::setInternalDelegate(std::shared_ptr<PLXFireworkInternalDelegate> delegate) {
    std::lock_guard<std::mutex> lock(mutex_);
    internalDelegate_ = std::move(delegate);
}

namespace {
std::atomic<unsigned long> sendings{0};
}

// Advances two counters: the generation counts this request's own sendings, the mark is shared by
// the whole process. If sendings is 41 and generation_ is 2, the mark becomes 42 and 3 is
// returned. Both start at 0, so 0 means not begun yet.
unsigned long PLXFirework::beginGeneration() {
    std::lock_guard<std::mutex> lock(mutex_);
    sendMark_ = ++sendings;
    return ++generation_;
}

unsigned long PLXFirework::sendMark() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sendMark_;
}

unsigned long PLXFirework::currentSendMark() {
    return sendings.load();
}

// The atomic increment returns the new value, so concurrent callers get different marks.
unsigned long PLXFirework::takeSendMark() {
    return ++sendings;
}

unsigned long PLXFirework::generation() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
}

long PLXFirework::state() const {
    auto task = currentTask();
    return task ? static_cast<long>(task->state()) : 0;
}

// 0 stands for no task as well as for a task that has no response yet.
long PLXFirework::responseStatusCode() const {
    auto task = currentTask();
    if (!task) return 0;
    auto response = task->response();
    return response ? response->statusCode() : 0;
}

HTTPHeaderFields PLXFirework::responseHttpHeaders() const {
    auto task = currentTask();
    if (!task) return {};
    auto response = task->response();
    return response ? response->allHeaderFields() : HTTPHeaderFields{};
}

// Looks in one place, chosen by the cache pattern: the freshness pattern asks the host, the HTTP
// pattern searches the shared NSURLCache, and other patterns give null.
Value PLXFirework::cachedJSONObject() {
    PLXFireworkAdapter& adapter = PLXFireworkAdapter::sharedInstance();
    if (cachePattern() == PLXCachePatternFreshness) {
        auto hit = PLXFireworkHost::sharedInstance().retrieveCachedFireworkWithFirework(shared_from_this());
        return hit ? hit->responseJSONObject() : Value();
    }
    if (cachePattern() != PLXCachePatternHTTP) return Value();
    // This default is written to the shared adapter, so it stays in force for later requests too.
    if (adapter.requestSerializerType() == 0) adapter.setRequestSerializerType(1);
    auto requestSerializer = PLXFireworkHost::requestSerializerOfType(adapter.requestSerializerType());
    NSError error;
    // The lookup needs a full request, so one is built from the method, URL and parameters but not
    // sent.
    auto request = requestSerializer->requestWithMethod(PLXRequestMethodName(httpMethod()), urlString(),
                                                        parameters(), &error);
    if (!request) {
        PLX_LOG("PLXFireWork Request Serialization Error occur : " + error.localizedDescription());
        return Value();
    }
    auto cached = NSURLCache::sharedURLCache()->cachedResponseForRequest(*request);
    if (!cached) return Value();
    if (adapter.responseSerializerType() == 0) adapter.setResponseSerializerType(2);
    auto responseSerializer = PLXFireworkHost::responseSerializerOfType(adapter.responseSerializerType());
    NSError parseError;
    parseError.code = 0;
    Value object =
        responseSerializer->responseObjectForResponse(cached->response(), cached->data(), &parseError);
    // The error code is the only sign of a failed parse, hence it is set to 0 before the call.
    if (parseError.code != 0) {
        PLX_LOG("PLXFireWork Response Serialization Error occur : " + parseError.localizedDescription());
        return Value();
    }
    return object;
}

std::string PLXFirework::description() const {
    return "\n-------\n" + PLXRequestMethodName(httpMethod()) + "  " + urlString() + "  " +
           std::to_string(responseStatusCode()) + "\n--------\n";
}

// Does nothing when the request runs alone or under a delegate that is not a chain. It must be
// called while the delegate link is still set, before clearRetainCycle drops it.
void PLXFirework::breakChain() {
    if (auto chain = std::dynamic_pointer_cast<PLXChainFirework>(internalDelegate()))
        chain->cancelAfterwardFirework();
}
