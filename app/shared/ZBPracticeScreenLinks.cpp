/*
 * Keeps one replaceable maker for each link and calls it when a screen is wanted; while none is
 * installed, the call logs and answers nullptr, so callers check the result before showing it.
 */
#include "ZBPracticeScreenLinks.h"

#include "Log.h"

// The maker is handed out by reference, so assigning to `preview()` installs it. As a
// function-local static it is built empty on first use, whichever file's start-up code asks first.
ZBPracticeScreenLinks::PreviewMaker& ZBPracticeScreenLinks::preview() {
    static PreviewMaker maker;
    return maker;
}

ZBPracticeScreenLinks::ReportMaker& ZBPracticeScreenLinks::report() {
    static ReportMaker maker;
    return maker;
}

ZBPracticeScreenLinks::AnalysisMaker& ZBPracticeScreenLinks::analysis() {
    static AnalysisMaker maker;
    return maker;
}

std::shared_ptr<UIViewController> ZBPracticeScreenLinks::makePreview(
    const std::shared_ptr<ZBPracticeViewModel>& viewModel, const std::optional<std::string>& practiceTitle) {
    // An empty std::function tests false; calling it untested would throw.
    if (preview()) return preview()(viewModel, practiceTitle);
    QLOG_INFO("ZBPracticeScreenLinks: the practice preview is not in this build; nothing opens");
    return nullptr;
}

std::shared_ptr<UIViewController> ZBPracticeScreenLinks::makeReport(
    const std::shared_ptr<ZBPracticeViewModel>& viewModel) {
    if (report()) return report()(viewModel);
    QLOG_INFO("ZBPracticeScreenLinks: the practice report is not in this build; nothing opens");
    return nullptr;
}

std::shared_ptr<UIViewController> ZBPracticeScreenLinks::makeAnalysis(
    const std::shared_ptr<ZBPracticeViewModel>& viewModel, bool showAsSelfEvaluate) {
    if (analysis()) return analysis()(viewModel, showAsSelfEvaluate);
    QLOG_INFO("ZBPracticeScreenLinks: the answer analysis is not in this build; nothing opens");
    return nullptr;
}
