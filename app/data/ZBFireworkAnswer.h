#pragma once
// ZBFireworkAnswer: how the feature services send a request of the request framework and read its
// answer, the same way in every service. The success block gets the envelope's `data` (nullptr when the
// envelope has none). An answer with code 10 (no phone bound) or 11 (no student bound), which the
// framework delivers as a success, goes to the failure block with the envelope's error, so that a
// screen can send the student to the binding screen; every failed request goes there with the mapped
// error of ZBNetworkUtil. `malformedAnswer` is the error a service reports when `data` has a shape it
// cannot store (the server-busy text).
//
// Threading: start on the main thread; the blocks run on the main queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PLXRequest.h"
#include "Value.h"
#include "ZBNetWorkError.h"

class PLXFirework;

struct ZBFireworkAnswer {
    using DataBlock = std::function<void(const Value* data)>;
    using FailureBlock = std::function<void(const ZBNetWorkError&)>;

    // Gives the request its two blocks without starting it (for a chain).
    static void setBlocks(const std::shared_ptr<PLXFirework>& firework, DataBlock success,
                          FailureBlock failure);
    // Makes the request (no response cache), gives it its blocks and starts it.
    static std::shared_ptr<PLXFirework> send(const std::string& path, Value parameters,
                                             PLXRequestMethod method, DataBlock success,
                                             FailureBlock failure);
    // The envelope's error when the answer carries code 10 or 11; none otherwise.
    static std::optional<ZBNetWorkError> bindingFailure(const Value& response);
    static ZBNetWorkError malformedAnswer();
};
