#pragma once
// ZBPracticeReportScreens: what the practice reports offer the rest of the app: the practice screens' links
// (preview, report, answer analysis) filled with this feature's screens, the screens by name for the me tab
// ("ZBPracticeHistoryViewController", the practice records) and the debug menu
// ("ZBPracticeReportViewController", a report without a practice), and the sample report of the web
// bridge's actions.
//
// Threading: main thread only.
#include <memory>

class UIViewController;

class ZBPracticeReportScreens {
public:
    static void registerScreens();
    // The sample report: 1 a self practice, 0 a tutoring.
    static std::shared_ptr<UIViewController> sampleReport(long long practiceType);
};
