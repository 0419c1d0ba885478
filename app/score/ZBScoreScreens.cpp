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
    auto exams = ZBExamModel::listAllObjects();
    if (exams.empty()) return nullptr;
    return std::make_shared<ZBRankOtherViewController>(exams.front());
}

std::shared_ptr<UIViewController> ZBScoreScreens::detailOfStoredExam(const std::string& examId) {
    auto exam = ZBScoreRankService::fetchExamInfoWithExamId(examId);
    if (!exam) return nullptr;
    return std::make_shared<ZBScoreQueryDetailViewController>(exam);
}
