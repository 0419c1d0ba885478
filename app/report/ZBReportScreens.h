#pragma once
// ZBReportScreens: what the analysis reports offer other subsystems. By name in the screen registry: the
// report opened without an exam ("ZBAnalyticReportViewController", for notices and the splash: it
// refreshes the scores and reports on the newest exam) and the two sample reports
// ("ZBAnalyticAllExampleViewController", "ZBAnalyticSingleExampleViewController", for the web bridge). The
// score screens' "分析报告" buttons get the report of their exam; with arguments, the report of an exam
// ("ZBAnalyticReportViewController" with "exam") and the weak points of a subject
// ("ZBWeakKnowledgeViewController" with "knowledges") for the improve tab.
//
// Threading: main thread only.

class ZBReportScreens {
public:
    static void registerScreens();
};
