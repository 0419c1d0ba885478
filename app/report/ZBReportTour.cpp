#include "ZBReportTour.h"

#include <algorithm>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "ZBAnalyticReportDataController.h"
#include "ZBAnalyticSingleExampleViewController.h"
#include "ZBExamModel.h"
#include "ZBKnowledgePointModel.h"
#include "ZBQASingleReportView.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBScoreRankService.h"
#include "ZBSubjectScoreModel.h"
#include "ZBWeakKnowledgeViewController.h"

namespace {

using Shoot = std::function<void(const std::string& name)>;

// The 数学 report of the newest stored exam, drawn from the stored rows and then the statistics.
void visitMathReport(UINavigationController& navigation, ScreenDriver& driver, const Shoot& shoot) {
    auto exams = ZBScoreRankService::fetchAllExamInfo();
    if (exams.empty()) return;
    const auto& exam = exams.front();
    const auto& subjects = exam->subjectScoreModels();
    auto math = std::find_if(subjects.begin(), subjects.end(),
                             [](const auto& subject) { return subject && subject->subject() == "数学"; });
    if (math == subjects.end()) return;
    auto viewModel = ZBQASingleReportViewModel::viewModelWithPaperId((*math)->paperId().value_or(""), "数学");
    ZBAnalyticReportDataController::updateViewModel(viewModel, exam->examId().value_or(""));
    auto screen = std::make_shared<ZBViewController>();
    navigation.pushViewController(screen, false);
    driver.settle();
    screen->setTitle(viewModel->subject() + "成绩分析");
    const CGSize size = UIScreen::mainScreen().bounds().size;
    auto report = ZBQASingleReportView::create(CGRectMake(0, 0, size.width, size.height - 64), false);
    screen->contentView()->addSubview(report);
    report->renderWithViewModel(*viewModel);
    bool updated = false;
    ZBAnalyticReportDataController::addModelToSingleViewModel(
        viewModel, [&](const std::shared_ptr<ZBQASingleReportViewModel>& filled) {
            report->updateWithViewModel(*filled);
            updated = true;
        });
    RunLoop::main().runUntil([&] { return updated; }, 5);
    driver.pass(0.4);
    shoot("report-single-math");
    const auto& scroll = report->scrollView();
    scroll->setContentOffset(
        CGPointMake(0, std::max<CGFloat>(0, scroll->contentSize().height - scroll->bounds().size.height)));
    driver.pass(0.4);
    shoot("report-single-math-lower");
    navigation.popToRootViewControllerAnimated(false);
    driver.settle();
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
    navigation->pushViewController(std::make_shared<ZBAnalyticSingleExampleViewController>(), false);
    driver.pass(0.4);
    shoot("report-single-sample");
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();

    visitMathReport(*navigation, driver, shoot);

    // The improve plan stores these points; until it does, the tour makes a few.
    ZBWeakKnowledgeViewController::ModelList points = {
        point("函数的单调性与最值", 0.355, 6), point("三角函数的图像与性质", 0.5, 6),
        point("等差数列与等比数列的通项公式及前n项和的综合应用", 0.12, 4), point("空间几何体的三视图", 0, 5)};
    navigation->pushViewController(std::make_shared<ZBWeakKnowledgeViewController>(points), false);
    driver.pass(0.4);
    shoot("report-weak-knowledge");
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}
