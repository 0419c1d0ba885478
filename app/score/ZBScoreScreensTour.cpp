#include "ZBScoreScreensTour.h"

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UINavigationController.h"
#include "UITextField.h"
#include "ZBMedalViewController.h"
#include "ZBMineCollegeTextField.h"
#include "ZBRankOtherViewController.h"
#include "ZBScorePublishFlowViewController.h"
#include "ZBScoreQueryDetailViewController.h"
#include "ZBScoreQueryViewController.h"
#include "ZBScoreRankService.h"

void ZBScoreScreensTour::visit(const std::shared_ptr<UINavigationController>& navigation,
                               ScreenDriver& driver,
                               const std::function<void(const std::string& name)>& shoot) {
    if (!navigation) return;
    auto show = [&](const std::shared_ptr<UIViewController>& screen, const std::string& name) {
        navigation->pushViewController(screen, false);
        driver.pass(0.4);
        shoot(name);
    };
    auto list = std::make_shared<ZBScoreQueryViewController>();
    navigation->pushViewController(list, false);
    RunLoop::main().runUntil([&] { return !list->dataArray().empty(); }, 5);
    driver.pass(0.4);
    shoot("score-query");
    auto exams = ZBScoreRankService::fetchAllExamInfo();
    if (!exams.empty()) {
        show(std::make_shared<ZBScoreQueryDetailViewController>(exams.front()), "score-detail");
        auto tools = std::make_shared<ZBRankOtherViewController>(exams.front());
        navigation->pushViewController(tools, false);
        driver.pass(0.4);
        driver.answerAlert("我知道了");
        tools->simulateButtonPressed();
        driver.pass(0.4);
        driver.typeText("620");
        driver.tapText("确定");
        RunLoop::main().runUntil([&] { return tools->simulationTableView()->simulation() != nullptr; }, 5);
        driver.pass(0.4);
        shoot("rank-simulation");
        tools->segmentedControl()->setSelectedSegmentIndex(1);
        tools->realoadViewWithIndex(1);
        driver.pass(0.6);
        shoot("rank-classes");
        navigation->popToViewController(list, false);
    }
    show(std::make_shared<ZBScorePublishFlowViewController>(), "score-publish-flow");
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
    show(std::make_shared<ZBMedalViewController>(), "medal-wall");
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
}
