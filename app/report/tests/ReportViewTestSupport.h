#pragma once
// Fixtures of the report page tests: a key window on the manual clock with a report view in it, a delegate
// that records the page's messages, and small view models made in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTest.h"
#include "ConstraintMaker.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "ZBQASingleReportView.h"
#include "ZBQASingleReportViewModel.h"

// Frames are laid out on the half-point grid of the screen's pixels.
#define EXPECT_NEAR_PT(a, b) EXPECT_NEAR((a), (b), 0.5)

// Records every message of the page by name.
class RecordingReportDelegate : public ZBQaSingleReportViewDelegate {
public:
    void titleMedalImageViewDidPress() override { messages.push_back("titleMedal"); }
    void badgeMedalImageViewDidPress() override { messages.push_back("badgeMedal"); }
    void analyticButtonDidPress() override { messages.push_back("analytic"); }
    void XButtonDidPress() override { messages.push_back("X"); }
    void leftButtonDidPress() override { messages.push_back("left"); }
    void rightButtonDidPress() override { messages.push_back("right"); }
    std::vector<std::string> messages;
};

// The view model of a subject with `exams` stored exams and `questions` questions of statistics.
inline std::shared_ptr<ZBQASingleReportViewModel> reportOf(const std::string& subject, std::size_t exams,
                                                           std::size_t questions) {
    auto v = ZBQASingleReportViewModel::viewModelWithPaperId("paper-" + subject, subject);
    v->setName("期中考试" + subject + "成绩分析");
    v->setRealScore("120");
    v->setClassAvg("98.5分");
    v->setClassMaxScore("140分");
    v->setDefeatClassRankPersent("80%");
    v->setGradeAvg("90分");
    v->setGradeMaxScore("145分");
    v->setDefeatGradeRankPersent("85.3%");
    v->setScoreMedal(2);
    v->setProgressMedal(3);
    v->setScoreAnalysisContrastJudge(subject + "对比评语");
    v->setCompetenceJudge(subject + "能力评语");
    std::vector<std::string> times, shares;
    for (std::size_t i = 0; i < exams; ++i) {
        times.push_back("2016-0" + std::to_string(1 + i % 9) + "-0" + std::to_string(1 + i % 9));
        shares.push_back("0." + std::to_string(50 + i) + "%");
    }
    v->setSubjectHistoryTime(times);
    v->setSubjectHistoryCompetence(shares);
    if (questions == 0) return v;
    v->setQuestionGetAndLostPointDic({{"选择题", {.total = "40分", .get = "32分", .lost = "8分"}},
                                      {"解答题", {.total = "110分", .get = "88分", .lost = "22分"}}});
    v->setAllQuestionQuestionAndLostPointDic(
        ZBQAPointTexts{.total = "150分", .get = "120分", .lost = "30分"});
    std::vector<std::string> names;
    ValueArray mine, grade;
    for (std::size_t i = questions; i > 0; --i) {
        names.push_back("第" + std::to_string(i) + "题");
        mine.push_back(Value(i % 2 ? 1.0 : 0.5));
        grade.push_back(Value(0.25 * static_cast<double>(i % 4)));
    }
    v->setQuestionNames(names);
    v->setMineScorePercent(mine);
    v->setClassScorePercent(grade);
    v->setGradeScorePercent(grade);
    auto model = std::make_shared<ZBQASingleReportModel>();
    model->setSimpleLostPoint("3分");
    model->setMiddleLostPoint("12分");
    model->setHardLostPoint("15分");
    model->setLostPointAnalyticJudge(subject + "失分评语");
    v->setModel(model);
    return v;
}

class ReportViewTest : public AppTest {
protected:
    ReportViewTest() : AppTest({.manualClock = true, .keyWindow = true}) {}

    // A page of the report screen's size in the window, laid out.
    std::shared_ptr<ZBQASingleReportView> showPage(bool isExample) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        auto page =
            ZBQASingleReportView::create(CGRectMake(0, 64, screen.width, screen.height - 64), isExample);
        window_->addSubview(page);
        settle();
        return page;
    }
    static CGFloat screenWidth() { return UIScreen::mainScreen().bounds().size.width; }
};
