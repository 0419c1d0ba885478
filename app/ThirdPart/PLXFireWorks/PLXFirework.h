#pragma once
// PLXFirework: one sendable request — a PLXRequest with a success and a failure block, the HTTP client's
// task that carries it, and the response (parsed JSON, error, status, headers). Services build one per
// call and start it with resumeWithSuccessBlock; the dispatcher PLXFireworkHost sends it, validates the
// answer and calls exactly one block per delivery, on the main queue (a fresh freshness-cache answer is
// delivered at once, inside resume). A cancelled request calls no block.
//
// While it runs, the request owns its blocks and the chain or batch running it; the client's completion
// owns the request, so callers need not keep it. The links are dropped once the result is delivered.
//
// Threading: start, cancel and configure on one thread (the main thread, or the login queue for a login
// chain); results arrive on the main queue.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "NSError.h"
#include "NSURLSessionTask.h"
#include "PLXRequest.h"

class PLXFirework;

// The chain or batch that runs a request: told after the request's own block.
class PLXFireworkInternalDelegate {
public:
    virtual ~PLXFireworkInternalDelegate() = default;
    virtual void fireworkFinished(const std::shared_ptr<PLXFirework>& firework) = 0;
    virtual void fireworkFailed(const std::shared_ptr<PLXFirework>& firework) = 0;
};

// An optional observer, told last.
class PLXFireworkDelegate {
public:
    virtual ~PLXFireworkDelegate() = default;
    virtual void fireworkFinished(const std::shared_ptr<PLXFirework>&) {}
    virtual void fireworkFailed(const std::shared_ptr<PLXFirework>&) {}
};

class PLXFirework : public PLXRequest, public std::enable_shared_from_this<PLXFirework> {
public:
    using Block = std::function<void(const std::shared_ptr<PLXFirework>&)>;

    static std::shared_ptr<PLXFirework> create(std::string relativeUrl, Value parameters = Value(),
                                               PLXRequestMethod method = PLXRequestMethodGET) {
        return std::make_shared<PLXFirework>(std::move(relativeUrl), std::move(parameters), method);
    }
    using PLXRequest::PLXRequest;
    ~PLXFirework() override;

    // Resumes a suspended task in place; otherwise sends anew through the dispatcher.
    virtual void resume();
    void cancel();
    virtual void suspend();
    void setSuccessBlock(Block success, Block failure);
    void resumeWithSuccessBlock(Block success, Block failure);
    virtual void clearRetainCycle();
    // Drops only the chain or batch link (a request held back for relogin keeps its blocks).
    void clearInternalDelegate();
    // The JSON the caches hold for this request, without sending; null when none.
    Value cachedJSONObject();
    bool isEqualToFirework(const PLXFirework& other) const { return isEqualToRequest(other); }
    std::string description() const;
    // From a success block: the chain running this request starts nothing further and drops its blocks.
    void breakChain();

    Block successBlock() const;
    Block failureBlock() const;
    std::shared_ptr<PLXFireworkInternalDelegate> internalDelegate() const;
    void setInternalDelegate(std::shared_ptr<PLXFireworkInternalDelegate> delegate);
    std::shared_ptr<PLXFireworkDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PLXFireworkDelegate>& delegate) { delegate_ = delegate; }

    const std::shared_ptr<NSURLSessionDataTask>& dataTask() const { return dataTask_; }
    void setDataTask(std::shared_ptr<NSURLSessionDataTask> task) { dataTask_ = std::move(task); }
    const std::shared_ptr<NSURLSessionDownloadTask>& downLoadTask() const { return downLoadTask_; }
    void setDownLoadTask(std::shared_ptr<NSURLSessionDownloadTask> task) { downLoadTask_ = std::move(task); }

    // 0 running (also without a task), 1 suspended, 2 cancelling, 3 completed.
    virtual long state() const;
    // 1 default, 2 ephemeral, 3 background; 0 becomes 1 when sent.
    long sessionConfigurationType() const { return sessionConfigurationType_; }
    void setSessionConfigurationType(long type) { sessionConfigurationType_ = type; }
    virtual long responseStatusCode() const;
    virtual HTTPHeaderFields responseHttpHeaders() const;
    const Value& responseJSONObject() const { return responseJSONObject_; }
    void setResponseJSONObject(Value object) { responseJSONObject_ = std::move(object); }
    const std::optional<NSError>& responseError() const { return responseError_; }
    void setResponseError(std::optional<NSError> error) { responseError_ = std::move(error); }
    // A shape the response JSON must match (see plx_checkJson).
    const Value& jsonValidator() const { return jsonValidator_; }
    void setJsonValidator(Value validator) { jsonValidator_ = std::move(validator); }

    // Each sending (and each cancel) starts a new generation; answers of older ones are dropped.
    unsigned long beginGeneration();
    unsigned long generation() const;
    // A process-wide count of sendings, taken by each sending: a firework whose mark is not above a mark
    // read later went out before that moment.
    unsigned long sendMark() const;
    static unsigned long currentSendMark();
    // Takes the next mark for a sending outside the framework (the second HTTP utility), so that the
    // relogin compares both roads' sendings on one count.
    static unsigned long takeSendMark();

protected:
    // The task whose state and response the accessors report.
    virtual std::shared_ptr<NSURLSessionTask> currentTask() const { return dataTask_; }

private:
    mutable std::mutex mutex_;
    Block successBlock_, failureBlock_;
    std::shared_ptr<PLXFireworkInternalDelegate> internalDelegate_;
    std::weak_ptr<PLXFireworkDelegate> delegate_;
    std::shared_ptr<NSURLSessionDataTask> dataTask_;
    std::shared_ptr<NSURLSessionDownloadTask> downLoadTask_;
    long sessionConfigurationType_ = 0;
    Value responseJSONObject_;
    std::optional<NSError> responseError_;
    Value jsonValidator_;
    unsigned long generation_ = 0;
    unsigned long sendMark_ = 0;
};
