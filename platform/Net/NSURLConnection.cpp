#include "NSURLConnection.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "Dispatch.h"
#include "Log.h"
#include "NSHTTPCookieStorage.h"
#include "NetEngine.h"

std::optional<Bytes> NSURLConnection::sendSynchronousRequest(const NSURLRequest& request,
                                                             NSHTTPURLResponse* response, NSError* error) {
    if (DispatchQueue::isMainThread()) {
        QLOG_ERROR("sendSynchronousRequest refused on the main thread: " + request.URL());
        if (error)
            *error = makeNetError(NSURLErrorDomain, NSURLErrorUnknown,
                                  "A blocking request may not run on the main thread.");
        return std::nullopt;
    }
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<NSHTTPURLResponse> response;
        Bytes body;
        std::optional<NSError> error;
    };
    auto state = std::make_shared<State>();
    auto transfer = std::make_shared<NetTransfer>();
    NSURLRequest sent = request;
    auto storage = std::shared_ptr<NSHTTPCookieStorage>(std::shared_ptr<void>(),
                                                        &NSHTTPCookieStorage::sharedHTTPCookieStorage());
    if (sent.HTTPShouldHandleCookies()) {
        if (!sent.hasHTTPHeaderField("Cookie"))
            for (const auto& [name, value] :
                 NSHTTPCookie::requestHeaderFieldsWithCookies(storage->cookiesForURL(sent.URL())))
                sent.setValue(value, name);
        transfer->cookieStorage = storage;
    }
    transfer->request = std::move(sent);
    transfer->onResponse = [state](NSHTTPURLResponse r) {
        std::lock_guard lock(state->mutex);
        state->response = std::move(r);
    };
    transfer->onData = [state](const char* data, std::size_t size) {
        std::lock_guard lock(state->mutex);
        state->body.insert(state->body.end(), data, data + size);
        return true;
    };
    transfer->onComplete = [state](const NSError* e) {
        std::lock_guard lock(state->mutex);
        if (e) state->error = *e;
        state->finished = true;
        state->done.notify_all();
    };
    NetEngine::shared().start(transfer);
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, [&] { return state->finished; });
    if (response && state->response) *response = std::move(*state->response);
    if (state->error) {
        if (error) *error = *state->error;
        return std::nullopt;
    }
    return std::move(state->body);
}
