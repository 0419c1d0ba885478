#include "ZBReportScreens.h"

#include "ZBAnalyticAllExampleViewController.h"
#include "ZBAnalyticReportViewController.h"
#include "ZBAnalyticSingleExampleViewController.h"
#include "ZBScoreScreenLinks.h"
#include "ZBScreenRegistry.h"

void ZBReportScreens::registerScreens() {
    ZBScreenRegistry::registerScreen("ZBAnalyticReportViewController", [] {
        return std::make_shared<ZBAnalyticReportViewController>(initForJump);
    });
    ZBScreenRegistry::registerScreen("ZBAnalyticAllExampleViewController",
                                     [] { return std::make_shared<ZBAnalyticAllExampleViewController>(); });
    ZBScreenRegistry::registerScreen("ZBAnalyticSingleExampleViewController", [] {
        return std::make_shared<ZBAnalyticSingleExampleViewController>();
    });
    ZBScoreScreenLinks::analyticReport() = [](const std::shared_ptr<ZBExamModel>& exam) {
        return std::make_shared<ZBAnalyticReportViewController>(exam);
    };
}
