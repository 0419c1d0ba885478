/*
 * Sends the report requests and turns each outcome into the caller's blocks. The single request
 * goes straight through ZBFireworkAnswer, while the deep report and the school configuration run
 * as a chain whose first link can stop the second. The final callback is reached from three
 * places, of which one runs per chain.
 */
#include "ZBAnalysisReportService.h"

#include "PLXChainFirework.h"
#include "PLXFirework.h"
#include "ZBFireworkAnswer.h"
#include "ZBNetworkUtil.h"

void ZBAnalysisReportService::getAnalysisReportWithPaperId(const std::string& paperId, DataBlock success,
                                                           FailureBlock failure) {
    ZBFireworkAnswer::send(questionStatPath, Value{{"paperId", paperId}}, PLXRequestMethodGET,
                           std::move(success), std::move(failure));
}

void ZBAnalysisReportService::getDeepAnalysisReportChainWithConfigirationWithExamId(
    const std::string& examId, DataBlock deepSuccess, FailureBlock deepFailure, DataBlock configSuccess,
    std::function<void()> finalCallBack) {
    auto deep = PLXFirework::create(deepReportPath, Value{{"examId", examId}}, PLXRequestMethodGET);
    deep->setSuccessBlock(
        [deepSuccess, deepFailure, finalCallBack](const std::shared_ptr<PLXFirework>& answered) {
            const Value& response = answered->responseJSONObject();
            if (auto error = ZBFireworkAnswer::bindingFailure(response)) {
                // The framework counts codes 10 and 11 as success; the chain must still stop here.
                answered->breakChain();
                if (deepFailure) deepFailure(*error);
                // Called here because the broken chain does not report its own end; the two chain
                // blocks below cover the other outcomes.
                if (finalCallBack) finalCallBack();
                return;
            }
            if (deepSuccess) deepSuccess(response.find("data"));
        },
        [deepFailure](const std::shared_ptr<PLXFirework>& answered) {
            if (deepFailure) deepFailure(ZBNetworkUtil::filtedErrorWithOriginalResponse(answered));
        });
    auto config = PLXFirework::create(schoolConfigPath, Value(), PLXRequestMethodGET);
    // With no failure block, a failed configuration shows only as finalCallBack arriving without
    // configSuccess.
    ZBFireworkAnswer::setBlocks(config, std::move(configSuccess), nullptr);
    // The list order is the sending order, so the configuration waits for the deep report.
    auto chain = PLXChainFirework::create({deep, config});
    chain->resumeWithSuccessBlock(
        [finalCallBack](const std::shared_ptr<PLXChainFirework>&) {
            if (finalCallBack) finalCallBack();
        },
        [finalCallBack](const std::shared_ptr<PLXChainFirework>&, const std::shared_ptr<PLXFirework>&) {
            if (finalCallBack) finalCallBack();
        });
}
