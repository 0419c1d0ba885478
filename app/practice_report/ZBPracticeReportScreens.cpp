/*
 * Connects this feature's screens to callers that know them just as UIViewController:
 * registerScreens assigns a factory lambda to each of three link slots and enters three more in
 * the screen registry under string names. Nothing is built at that point; a factory creates a new
 * screen when it runs, gives it its view model or mode where there is one, and returns it upcast.
 * The links open these screens once registerScreens has run, so that call has to come before the
 * first use.
 */
#include "ZBPracticeReportScreens.h"

#include "ZBPracticeAnalysisViewController.h"
#include "ZBPracticeHistoryViewController.h"
#include "ZBPracticeInfoViewController.h"
#include "ZBPracticeReportViewController.h"
#include "ZBPracticeScreenLinks.h"
#include "ZBScreenRegistry.h"

void ZBPracticeReportScreens::registerScreens() {
    ZBPracticeScreenLinks::preview() = [](const std::shared_ptr<ZBPracticeViewModel>& viewModel,
                                          const std::optional<std::string>& practiceTitle) {
        auto screen = std::make_shared<ZBPracticeInfoViewController>();
        screen->setInfoViewModel(viewModel);
        screen->setPracticeTitle(practiceTitle);
        return std::static_pointer_cast<UIViewController>(screen);
    };
    ZBPracticeScreenLinks::report() = [](const std::shared_ptr<ZBPracticeViewModel>& viewModel) {
        auto screen = std::make_shared<ZBPracticeReportViewController>();
        screen->setViewModel(viewModel);
        return std::static_pointer_cast<UIViewController>(screen);
    };
    ZBPracticeScreenLinks::analysis() = [](const std::shared_ptr<ZBPracticeViewModel>& viewModel,
                                           bool showAsSelfEvaluate) {
        auto screen = std::make_shared<ZBPracticeAnalysisViewController>();
        screen->setShowAsSelfEvaluate(showAsSelfEvaluate);
        screen->setViewModel(viewModel);
        return std::static_pointer_cast<UIViewController>(screen);
    };
    ZBScreenRegistry::registerScreen("ZBPracticeHistoryViewController",
                                     [] { return std::make_shared<ZBPracticeHistoryViewController>(); });
    // Built without a view model, so the report's renderSubview returns early and its score line
    // and cards stay unfilled.
    ZBScreenRegistry::registerScreen("ZBPracticeReportViewController",
                                     [] { return std::make_shared<ZBPracticeReportViewController>(); });
    // The web bridge's sample reports ("practiceType": 1 a self practice, 0 a tutoring).
    ZBScreenRegistry::registerScreenWithArguments(
        "ZBPracticeReportExample", [](const ZBScreenArguments& arguments) {
            // An argument set without "practiceType" falls back to 1, the self practice.
            return sampleReport(arguments.get<long long>("practiceType", 1));
        });
}

std::shared_ptr<UIViewController> ZBPracticeReportScreens::sampleReport(long long practiceType) {
    return ZBPracticeReportViewController::initAsExampleWithPracticeType(practiceType);
}
