/*
 * Runs one NetEngine transfer on the calling thread and turns its callbacks into a return value.
 * The short overload only supplies the default configuration. The full one prepares a copy of the
 * request with cookies, sets the configuration's limits on the transfer, lets the callbacks
 * collect response, body and error in a local state, and unpacks that state once perform returns.
 */
#include "NSURLConnection.h"

#include <memory>

#include "Dispatch.h"
#include "Log.h"
#include "NSHTTPCookieStorage.h"
#include "NSURLSessionConfiguration.h"
#include "NetEngine.h"

std::optional<Bytes> NSURLConnection::sendSynchronousRequest(const NSURLRequest& request,
                                                             NSHTTPURLResponse* response, NSError* error) {
    return sendSynchronousRequest(request, response, error,
                                  NSURLSessionConfiguration::defaultSessionConfiguration());
}

std::optional<Bytes> NSURLConnection::sendSynchronousRequest(const NSURLRequest& request,
                                                             NSHTTPURLResponse* response, NSError* error,
                                                             const NSURLSessionConfiguration& configuration) {
    if (DispatchQueue::isMainThread()) {
        QLOG_ERROR("sendSynchronousRequest refused on the main thread: " + request.URL());
        if (error)
            *error = makeNetError(NSURLErrorDomain, NSURLErrorUnknown,
                                  "A blocking request may not run on the main thread.");
        return std::nullopt;
    }
    // Written by the callbacks through a reference to a local, so the transfer must not call them
    // once this function has returned.
    struct State {
        std::optional<NSHTTPURLResponse> response;
        Bytes body;
        std::optional<NSError> error;
    };
    State state;
    auto transfer = std::make_shared<NetTransfer>();
    NSURLRequest sent = request;
    // Built on an empty owner, this pointer never deletes the shared store, which is not owned
    // here.
    auto storage = std::shared_ptr<NSHTTPCookieStorage>(std::shared_ptr<void>(),
                                                        &NSHTTPCookieStorage::sharedHTTPCookieStorage());
    if (sent.HTTPShouldHandleCookies()) {
        // A Cookie field set by the caller wins over the stored cookies; the answer's cookies
        // still go to the store.
        if (!sent.hasHTTPHeaderField("Cookie"))
            for (const auto& [name, value] :
                 NSHTTPCookie::requestHeaderFieldsWithCookies(storage->cookiesForURL(sent.URL())))
                sent.setValue(value, name);
        transfer->cookieStorage = storage;
    }
    const NSURLTransferLimits& limits = configuration.limitsFor(sent.responseKind());
    transfer->maximumBodyBytes = limits.maximumBytes;
    transfer->overallTimeout = limits.timeoutForResource;
    transfer->certificateAuthorityFile = configuration.certificateAuthorityFile();
    // `sent` is moved from here, so its URL and kind have to be read before this.
    transfer->request = std::make_shared<const NSURLRequest>(std::move(sent));
    // The transfer runs on this thread, so the callbacks write straight into the state.
    transfer->onResponse = [&state](NSHTTPURLResponse r) { state.response = std::move(r); };
    transfer->onData = [&state](const char* data, std::size_t size) {
        state.body.insert(state.body.end(), data, data + size);
        return true;
    };
    transfer->onComplete = [&state](const NSError* e) {
        if (e) state.error = *e;
    };
    NetEngine::perform(transfer);
    // Filled in before the error check, so a transfer that fails after its headers arrived still
    // gives the caller the response.
    if (response && state.response) *response = std::move(*state.response);
    if (state.error) {
        if (error) *error = *state.error;
        return std::nullopt;
    }
    // The move is spelled out because a member of a local would otherwise be copied into the
    // optional.
    return std::move(state.body);
}
