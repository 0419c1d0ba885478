#include "ZBScoreScreens.h"

#include "ZBMedalViewController.h"
#include "ZBRankOtherViewController.h"
#include "ZBScoreQueryDetailViewController.h"
#include "ZBScoreRankService.h"
#include "ZBScreenRegistry.h"

void ZBScoreScreens::registerScreens() {
    ZBScreenRegistry::registerScreen("ZBMedalViewController",
                                     [] { return std::make_shared<ZBMedalViewController>(); });
}

std::shared_ptr<UIViewController> ZBScoreScreens::rankToolsOfNewestExam() {
    auto exam = ZBScoreRankService::fetchNewestExamInfo();
    if (!exam) return nullptr;
    return std::make_shared<ZBRankOtherViewController>(exam);
}

std::shared_ptr<UIViewController> ZBScoreScreens::detailOfStoredExam(const std::string& examId) {
    auto exam = ZBScoreRankService::fetchExamInfoWithExamId(examId);
    if (!exam) return nullptr;
    return std::make_shared<ZBScoreQueryDetailViewController>(exam);
}
