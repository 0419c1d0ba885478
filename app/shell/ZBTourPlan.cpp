/*
 * Tells which screens of the tour were not visited. screens() supplies the full list of names, a
 * plan is built with the names it should expect, reached() ticks one off as the tour gets there,
 * and missing() compares the two. Reached names only accumulate here, so missing() can be asked at
 * any time and its answer can only shrink as the tour goes on. Names are the sole link between the
 * list and the tour, so both must spell them alike.
 */
#include "ZBTourPlan.h"

#include <utility>

// The list is built on the first call and kept for the rest of the run, so the returned reference
// stays valid and later calls build nothing. Adding a screen to the tour means adding its name
// here as well as a reached() call with the same text; a name without such a call stays in
// missing() for a plan built from this list.
const std::vector<std::string>& ZBTourPlan::screens() {
    // The score tab and its screens, the wrong-question book, the analysis report from the score tab
    // (whole exam, its charts, the 数学 page), the question analysis, the improve tab, practice, the me
    // tab with the account and college screens, notices and the practice reports.
    static const std::vector<std::string> names{"login",
                                                "score-guide",
                                                "improve-guide",
                                                "tab-score",
                                                "score-previous",
                                                "tab-improve",
                                                "tab-me",
                                                "web",
                                                "score-query",
                                                "score-detail",
                                                "rank-simulation",
                                                "rank-classes",
                                                "score-publish-flow",
                                                "medal-wall",
                                                "wrongbook",
                                                "wrongbook-list",
                                                "wrongbook-practice",
                                                "wrongbook-practice-result",
                                                "wrongbook-review",
                                                "wrongbook-recycle",
                                                "wrongbook-recycle-help",
                                                "wrongbook-reminder",
                                                "wrongbook-time-sheet",
                                                "report-all",
                                                "report-all-charts",
                                                "report-math",
                                                "report-all-sample",
                                                "report-single-sample",
                                                "report-weak-knowledge",
                                                "question-analysis",
                                                "question-list",
                                                "question-list-wrong",
                                                "question-detail-marks",
                                                "question-album",
                                                "note-composer",
                                                "question-help",
                                                "question-detail-choice",
                                                "improve-plan",
                                                "improve-plan-progress",
                                                "weak-knowledge",
                                                "tutor-list",
                                                "score-detail-comments",
                                                "teacher-info",
                                                "practice-list",
                                                "practice-choice",
                                                "practice-free",
                                                "practice-composite",
                                                "practice-navigator",
                                                "me-settings",
                                                "me-clear-cache",
                                                "me-about",
                                                "share-sheet",
                                                "me-feedback",
                                                "me-feedback-voice",
                                                "debug-menu",
                                                "debug-test-screen",
                                                "debug-charts",
                                                "debug-charts-2",
                                                "debug-widgets",
                                                "login-environment-panel",
                                                "account-profile",
                                                "account-name",
                                                "account-gender",
                                                "account-study-info",
                                                "account-learning-stage",
                                                "account-exam-year",
                                                "account-bindings",
                                                "account-phone-binding",
                                                "account-user-name",
                                                "account-change-password",
                                                "account-bound-student",
                                                "account-add-roll-number",
                                                "account-add-student-number",
                                                "account-add-exam-ticket",
                                                "account-bind-student",
                                                "account-school-chooser",
                                                "account-register",
                                                "account-forgot-password",
                                                "account-reset-password",
                                                "college-targets",
                                                "college-goal-alert",
                                                "college-forecast",
                                                "college-share",
                                                "college-list",
                                                "college-list-more",
                                                "college-list-targets",
                                                "college-page",
                                                "exam-subjects",
                                                "notice-pushed",
                                                "notice-centre",
                                                "notice-detail",
                                                "notice-centre-read",
                                                "practice-report",
                                                "practice-analysis",
                                                "practice-preview",
                                                "practice-self-evaluate",
                                                "practice-report-sample",
                                                "practice-records",
                                                "practice-record"};
    // Names that share a beginning are separate entries: reaching question-list does not tick off
    // question-list-wrong. Their order here is the order in which missing() reports them for a
    // plan built from this list.
    return names;
}

// Any list may be given, so a shorter tour can expect just its own screens. It is taken by value
// and moved, so a caller passing screens() leaves the shared list untouched. An empty list makes
// missing() empty from the start.
ZBTourPlan::ZBTourPlan(std::vector<std::string> expected) : expected_(std::move(expected)) {}

// Names are not checked against expected_: an unknown or misspelt one is stored without complaint,
// and the screen it was meant for stays in missing(). Reporting a screen twice has the same effect
// on missing() as once, so a tour may return to it.
void ZBTourPlan::reached(const std::string& name) {
    reached_.insert(name);
}

// Walks expected_ rather than reached_, so the result follows the expected order whatever the
// order of the visits. With login, tab-score and web expected, and web then login reached, only
// tab-score is left.
std::vector<std::string> ZBTourPlan::missing() const {
    std::vector<std::string> result;
    // A name given twice in expected_ and not reached is listed twice; a reached name that was not
    // expected has no effect here.
    for (const auto& name : expected_)
        if (!reached_.count(name)) result.push_back(name);
    // Empty means that each expected screen was reached, or that none was expected.
    return result;
}
