/*
 * Makes the score feature's screens and enters them in the screen registry under names, so that
 * callers can open them without including their headers. The registered functions run only when a
 * screen is asked for, so registering builds no screen and reads no exam. The functions that start
 * from a stored exam look it up first and hand a null result on instead of building a screen
 * around it.
 */
#include "ZBScoreScreens.h"

#include "ZBAccountScreenSupport.h"
#include "ZBExamModel.h"
#include "ZBMedalViewController.h"
#include "ZBRankOtherViewController.h"
#include "ZBScoreQueryDetailViewController.h"
#include "ZBScoreRankService.h"
#include "ZBScoreViewController.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"

void ZBScoreScreens::registerScreens() {
    // The cast also accepts a subclass of the score tab and gives false for other screens.
    ZBAccountScreenLinks::isScoreTabRoot = [](const UIViewController& screen) {
        return dynamic_cast<const ZBScoreViewController*>(&screen) != nullptr;
    };
    ZBScreenRegistry::registerScreen("ZBMedalViewController",
                                     [] { return std::make_shared<ZBMedalViewController>(); });
    // Opened by other features on an exam ("exam": std::shared_ptr<ZBExamModel>).
    ZBScreenRegistry::registerScreenWithArguments(
        "ZBRankOtherViewController", [](const ZBScreenArguments& arguments) {
            return std::make_shared<ZBRankOtherViewController>(
                arguments.get<std::shared_ptr<ZBExamModel>>("exam"));
        });
    ZBScreenRegistry::registerScreenWithArguments(
        "ZBScoreQueryDetailViewController", [](const ZBScreenArguments& arguments) {
            return std::make_shared<ZBScoreQueryDetailViewController>(
                arguments.get<std::shared_ptr<ZBExamModel>>("exam"));
        });
    // The web bridge's "xArchives": nothing when no exam is stored.
    ZBScreenRegistry::registerScreenWithArguments(
        "ZBNewestExamRankTools", [](const ZBScreenArguments&) { return rankToolsOfNewestExam(); });
}

std::shared_ptr<UIViewController> ZBScoreScreens::rankToolsOfNewestExam() {
    auto exam = ZBScoreRankService::fetchNewestExamInfo();
    // The registered "ZBNewestExamRankTools" passes this nullptr on, so its caller has to cope
    // with getting no screen.
    if (!exam) return nullptr;
    return std::make_shared<ZBRankOtherViewController>(exam);
}

std::shared_ptr<UIViewController> ZBScoreScreens::detailOfStoredExam(const std::string& examId) {
    auto exam = ZBScoreRankService::fetchExamInfoWithExamId(examId);
    if (!exam) return nullptr;
    return std::make_shared<ZBScoreQueryDetailViewController>(exam);
}

std::shared_ptr<UIViewController> ZBScoreScreens::makeScoreTab() {
    return std::make_shared<ZBScoreViewController>();
}
