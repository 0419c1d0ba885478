#pragma once
// Fixture of the practice report screen tests: a signed-in demo student (王小明) with the account database
// open, a key window, the manual clock for overlays and toasts, and helpers that show a screen on a
// navigation stack, load a practice from the demo as the navigator and the records do, and read the
// service's request log for one practice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "DemoPracticeRoutes.h"
#include "UIWindow.h"
#include "ZBNavigationController.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"
#include "ZBViewController.h"

class PracticeReportScreenTest : public AnalysisFixture {
protected:
    PracticeReportScreenTest() {
        needs_.keyWindow = true;
        needs_.manualClock = true;
    }
    void SetUp() override {
        AnalysisFixture::SetUp();
        pointAppAtDemo();
    }

    // The screens from the root upwards; the last one is shown.
    void show(const std::vector<std::shared_ptr<UIViewController>>& screens) {
        navigation_ = ZBNavigationController::create(screens.front());
        window_->setRootViewController(navigation_);
        settle();
        for (std::size_t i = 1; i < screens.size(); ++i) {
            navigation_->pushViewController(screens[i], false);
            settle();
        }
    }
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        show({std::make_shared<ZBViewController>(), screen});
        return screen;
    }
    std::shared_ptr<UIViewController> top() const { return navigation_->viewControllers().back(); }
    std::size_t depth() const { return navigation_->viewControllers().size(); }
    // Waits until the requests and their blocks are done.
    void finish() {
        ASSERT_TRUE(waitUntilNothingInFlight());
        settle();
    }

    // A practice of the demo as the navigator has it before the self-evaluation (problems and analyses
    // with their objects), or as the records screen opens a finished one.
    std::shared_ptr<ZBPracticeViewModel> loadPractice(const std::string& practiceId) {
        auto viewModel = std::make_shared<ZBPracticeViewModel>(ZBPracticeViewModel::PracticeTypeSelf);
        auto record = std::make_shared<ZBPracticeModel>();
        record->setPracticeId(practiceId);
        record->setSubject(std::string("数学"));
        record->jumpToPhase(2);
        record->insertOrReplace();
        viewModel->setFocusPracticeModel(record);
        bool done = false;
        ZBPracticeService::getPracticeProblemWithPracticeId(
            practiceId,
            [&](const ZBPracticeProblemModel::List& problems) {
                viewModel->setProblemArr(
                    ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems));
                ZBPracticeService::getPracticeAnalysisWithPracticeId(
                    practiceId, true,
                    [&](const ZBPracticeProblemAnalysisModel::List& analyses) {
                        viewModel->setAnalysisArr(analyses);
                        done = true;
                    },
                    [&](const ZBNetWorkError&) { done = true; });
            },
            [&](const ValueArray&, const ZBNetWorkError&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        settle();
        return viewModel;
    }

    // "METHOD /path-tail" of the requests for a practice, oldest first (the tail after the id).
    std::vector<std::string> practiceRequests(const std::string& practiceId) {
        std::vector<std::string> list;
        for (const auto& request : demo().requests()) {
            const auto at = request.path.find(practiceId);
            if (at != std::string::npos)
                list.push_back(request.method + " " + request.path.substr(at + practiceId.size()));
        }
        return list;
    }

    long long storedPhase(const std::string& practiceId) {
        auto rows = ZBPracticeModel::findObjectsByProperty("practiceId", Value(practiceId));
        return rows.empty() ? -1 : rows.front()->phase();
    }

    std::shared_ptr<ZBNavigationController> navigation_;
};
