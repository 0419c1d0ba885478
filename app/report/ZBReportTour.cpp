#include "ZBReportTour.h"

#include <algorithm>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "ScreenSettling.h"
#include "ScriptBridge.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UISegmentedControl.h"
#include "ZBAnalyticReportViewController.h"
#include "ZBEnvManager.h"
#include "ZBExamModel.h"
#include "ZBKnowledgePointModel.h"
#include "ZBReportSelectionModel.h"
#include "ZBScoreRankService.h"
#include "ZBWeakKnowledgeViewController.h"
#include "ZBWebViewController.h"

namespace {

using Shoot = std::function<void(const std::string& name)>;

bool pageOpened(const std::shared_ptr<ZBWebViewController>& page) {
    auto view = page->webView();
    return !view->isLoading() && view->estimatedProgress() >= 1;
}

// The report of the student's newest exam, opened by the score tab's "分析报告": the whole exam at the top
// and scrolled to its charts once the deep report is in, then the 数学 segment once its statistics are in.
void visitReport(UINavigationController& navigation, ScreenDriver& driver, const Shoot& shoot) {
    if (!driver.tapText("分析报告")) {
        auto newest = ZBScoreRankService::fetchNewestExamInfo();
        if (!newest) return;
        navigation.pushViewController(std::make_shared<ZBAnalyticReportViewController>(newest), false);
    }
    // The button pushes with an animation; the report is on top once it ends.
    auto top = [&] {
        return std::dynamic_pointer_cast<ZBAnalyticReportViewController>(navigation.topViewController());
    };
    ScreenSettling::waitFor(
        driver, [&] { return top() != nullptr; }, 5);
    driver.pass(0.4);
    auto report = top();
    if (!report) return;
    auto loaded = [&](std::size_t segment) {
        const auto& segments = report->selectionModelArr();
        return segment < segments.size() && segments[segment]->isLoaded();
    };
    ScreenSettling::waitFor(
        driver, [&] { return loaded(0); }, 5);
    driver.pass(0.4);
    shoot("report-all");
    // From the score level card down.
    const auto& scroll = report->allReportView()->scrollView();
    const CGFloat bottom = std::max<CGFloat>(0, scroll->contentSize().height - scroll->bounds().size.height);
    const CGFloat level = report->allReportView()->levelImageView()->frame().origin.y;
    scroll->setContentOffset(CGPointMake(0, std::min(bottom, std::max<CGFloat>(0, level))));
    driver.pass(0.4);
    shoot("report-all-charts");
    const auto& segments = report->selectionModelArr();
    for (std::size_t index = 1; index < segments.size(); ++index) {
        if (segments[index]->subjectName() != "数学") continue;
        report->segmentedControl()->tapSegmentAtIndex(static_cast<long>(index));
        ScreenSettling::waitFor(
            driver, [&] { return loaded(index); }, 5);
        driver.pass(0.4);
        shoot("report-math");
        break;
    }
    navigation.popToRootViewControllerAnimated(false);
    driver.settle();
}

// The sample reports, opened by the bridge actions of a page of the web front end.
void visitSamples(UINavigationController& navigation, ScreenDriver& driver, const Shoot& shoot) {
    const std::pair<const char*, const char*> samples[] = {
        {"allAnalysisReportExample", "report-all-sample"},
        {"singleAnalysisReportExample", "report-single-sample"}};
    for (const auto& [action, shot] : samples) {
        auto page =
            ZBWebViewController::create(ZBEnvManager::sharedInstance().feBaseURL() + "/#/registerhelp");
        navigation.pushViewController(page, false);
        driver.settle();
        ScreenSettling::waitFor(
            driver, [&] { return pageOpened(page); }, 5);
        page->bridge()->injectMessageFromPage(Value::dictionary({{"action", Value(action)}}));
        driver.pass(0.4);
        if (navigation.topViewController() != page) shoot(shot);
        navigation.popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

std::shared_ptr<ZBKnowledgePointModel> point(const std::string& name, double chance, double score) {
    auto model = std::make_shared<ZBKnowledgePointModel>();
    model->setSubject(std::string("数学"));
    model->setName(name);
    model->setChance(chance);
    model->setScore(score);
    return model;
}

}  // namespace

void ZBReportTour::visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                         const Shoot& shoot) {
    if (!navigation) return;
    visitReport(*navigation, driver, shoot);
    visitSamples(*navigation, driver, shoot);

    // The student's stored 数学 points, as the improve plan hands them over (the improve tab fetched them);
    // without any, a few made-up ones.
    ZBWeakKnowledgeViewController::ModelList points = ZBKnowledgePointModel::pointsOfSubject("数学");
    if (points.empty())
        points = {point("函数的单调性与最值", 0.355, 6), point("三角函数的图像与性质", 0.5, 6),
                  point("等差数列与等比数列的通项公式及前n项和的综合应用", 0.12, 4),
                  point("空间几何体的三视图", 0, 5)};
    navigation->pushViewController(std::make_shared<ZBWeakKnowledgeViewController>(points), false);
    driver.pass(0.4);
    shoot("report-weak-knowledge");
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}
