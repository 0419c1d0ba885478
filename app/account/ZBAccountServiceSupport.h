#pragma once
// Shared plumbing of the account services (not a class of its own): sending one request through the
// request framework with the app's failure mapping, reading the answer's `data`, and the small texts and
// rules that several services apply alike.
//
// Threading: the blocks run where the framework delivers them, on the main queue.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Dispatch.h"
#include "PLXFirework.h"
#include "Value.h"
#include "ZBNetWorkError.h"
#include "ZBNetworkUtil.h"

namespace ZBAccountServiceSupport {

using DataBlock = std::function<void(const Value& data)>;
using FailureBlock = std::function<void(const ZBNetWorkError&)>;

// A request whose success hands on the answer's `data` and whose failure hands on the mapped error.
inline std::shared_ptr<PLXFirework> request(const std::string& path, Value parameters,
                                            PLXRequestMethod method, DataBlock success,
                                            FailureBlock failure) {
    auto firework = PLXFirework::create(path, std::move(parameters), method);
    firework->setSuccessBlock(
        [success = std::move(success)](const std::shared_ptr<PLXFirework>& answered) {
            if (success) success(answered->responseJSONObject()["data"]);
        },
        [failure = std::move(failure)](const std::shared_ptr<PLXFirework>& answered) {
            if (failure) failure(ZBNetworkUtil::filtedErrorWithOriginalResponse(answered));
        });
    return firework;
}

inline void send(const std::string& path, Value parameters, PLXRequestMethod method, DataBlock success,
                 FailureBlock failure) {
    request(path, std::move(parameters), method, std::move(success), std::move(failure))->resume();
}

// The text of an answer's value: none for an absent or null value; a number as its text.
inline std::optional<std::string> textOf(const Value& value) {
    if (value.isNull()) return std::nullopt;
    if (value.isString() || value.isNumber()) return value.stringValue();
    return std::nullopt;
}

// An integer code sent as a number or as numeric text; none otherwise.
inline std::optional<long long> codeOf(const Value& value) {
    if (value.isNumber()) return value.longLongValue();
    if (value.isString() && !value.string().empty() &&
        value.string().find_first_not_of("0123456789") == std::string::npos) {
        return value.longLongValue();
    }
    return std::nullopt;
}

// Seconds since 1970 with six decimals ("%f").
inline std::string currentTimestamp() {
    char text[64];
    std::snprintf(text, sizeof text, "%f", Clock::current().wallNow());
    return text;
}

// The error for an answer the app refuses itself: no envelope code, shown as the server-busy text;
// `code` is the platform error's, for callers that tell refusals apart.
inline ZBNetWorkError refusedAnswerError(const std::string& msg, long code = ZBNetWorkError::noAnswerCode) {
    ZBNetWorkError error = ZBNetWorkError::serverAnswerWithoutEnvelope(
        NSError::errorWithDomain(ZBNetWorkError::networkErrorDomain, code));
    error.setMsg(msg);
    return error;
}

}  // namespace ZBAccountServiceSupport
