/*
 * Gives the rest of the app ways to open the report screens without building them itself. Each
 * factory makes a fresh controller when it is called, so registering builds no screen. The
 * analysis report is registered twice under one name, through separate registry calls, and the
 * exam it starts from depends on the route taken.
 */
#include "ZBReportScreens.h"

#include "ZBAnalyticAllExampleViewController.h"
#include "ZBAnalyticReportViewController.h"
#include "ZBAnalyticSingleExampleViewController.h"
#include "ZBExamModel.h"
#include "ZBKnowledgePointModel.h"
#include "ZBScoreScreenLinks.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"
#include "ZBWeakKnowledgeViewController.h"

void ZBReportScreens::registerScreens() {
    ZBScreenRegistry::registerScreen("ZBAnalyticReportViewController", [] {
        return std::make_shared<ZBAnalyticReportViewController>(initForJump);
    });
    ZBScreenRegistry::registerScreen("ZBAnalyticAllExampleViewController",
                                     [] { return std::make_shared<ZBAnalyticAllExampleViewController>(); });
    ZBScreenRegistry::registerScreen("ZBAnalyticSingleExampleViewController", [] {
        return std::make_shared<ZBAnalyticSingleExampleViewController>();
    });
    // Other features open the report of an exam ("exam": std::shared_ptr<ZBExamModel>) and the weak
    // knowledge points of one subject ("knowledges": ZBKnowledgePointModel::List).
    ZBScreenRegistry::registerScreenWithArguments(
        "ZBAnalyticReportViewController", [](const ZBScreenArguments& arguments) {
            // The key and the type asked for must agree with what the caller packed, because the
            // compiler cannot check either across the registry.
            return std::make_shared<ZBAnalyticReportViewController>(
                arguments.get<std::shared_ptr<ZBExamModel>>("exam"));
        });
    ZBScreenRegistry::registerScreenWithArguments(
        "ZBWeakKnowledgeViewController", [](const ZBScreenArguments& arguments) {
            return std::make_shared<ZBWeakKnowledgeViewController>(
                arguments.get<ZBKnowledgePointModel::List>("knowledges"));
        });
    // Assigned through the returned reference, so registering again replaces the link.
    ZBScoreScreenLinks::analyticReport() = [](const std::shared_ptr<ZBExamModel>& exam) {
        return std::make_shared<ZBAnalyticReportViewController>(exam);
    };
}
