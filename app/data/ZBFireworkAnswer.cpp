/*
 * Turns the raw callbacks of a request into one success block and one failure block. setBlocks
 * does the sorting: a delivered answer first passes through bindingFailure and only then hands on
 * its data, while a failed request is mapped to an error. send builds a request, attaches the
 * blocks and starts it.
 */
#include "ZBFireworkAnswer.h"

#include "PLXFirework.h"
#include "ZBNetworkUtil.h"

void ZBFireworkAnswer::setBlocks(const std::shared_ptr<PLXFirework>& firework, DataBlock success,
                                 FailureBlock failure) {
    firework->setSuccessBlock(
        [success, failure](const std::shared_ptr<PLXFirework>& answered) {
            const Value& response = answered->responseJSONObject();
            if (auto error = bindingFailure(response)) {
                if (failure) failure(*error);
                return;
            }
            // The pointer leads into the answer, so a block that needs the data after it returns
            // must copy the value.
            if (success) success(response.find("data"));
        },
        [failure](const std::shared_ptr<PLXFirework>& answered) {
            if (failure) failure(ZBNetworkUtil::filtedErrorWithOriginalResponse(answered));
        });
}

std::shared_ptr<PLXFirework> ZBFireworkAnswer::send(const std::string& path, Value parameters,
                                                    PLXRequestMethod method, DataBlock success,
                                                    FailureBlock failure) {
    auto firework = PLXFirework::create(path, std::move(parameters), method);
    // The blocks go in before resume, so an answer cannot arrive ahead of them.
    setBlocks(firework, std::move(success), std::move(failure));
    firework->resume();
    return firework;
}

std::optional<ZBNetWorkError> ZBFireworkAnswer::bindingFailure(const Value& response) {
    const Value& code = response["code"];
    if (!ZBNetWorkError::codeIsIn(code, ZBNetWorkError::bindingFailureCode())) return std::nullopt;
    return ZBNetWorkError(
        Value::dictionary({{"errorCode", code}, {"data", response["data"]}, {"msg", response["msg"]}}));
}

ZBNetWorkError ZBFireworkAnswer::malformedAnswer() {
    return ZBNetWorkError::serverAnswerWithoutEnvelope(ZBNetWorkError::noAnswerError());
}
