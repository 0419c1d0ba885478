/*
 * Keeps one static maker per screen, empty at first, and returns it by reference, so a feature
 * installs its maker by assignment and makeAnalyticReport can test whether it is set.
 */
#include "ZBScoreScreenLinks.h"

#include "Log.h"

ZBScoreScreenLinks::ExamScreenMaker& ZBScoreScreenLinks::analyticReport() {
    static ExamScreenMaker maker;
    return maker;
}

ZBScoreScreenLinks::CommentViewMaker& ZBScoreScreenLinks::teacherComments() {
    static CommentViewMaker maker;
    return maker;
}

std::shared_ptr<UIViewController> ZBScoreScreenLinks::makeAnalyticReport(
    const std::shared_ptr<ZBExamModel>& exam) {
    if (analyticReport()) return analyticReport()(exam);
    QLOG_INFO("ZBScoreScreenLinks: the analysis report is not available yet; nothing opens");
    return nullptr;
}
