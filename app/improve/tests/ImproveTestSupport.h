#pragma once
// Shared fixture of the improve screens' tests: a signed-in demo student with the account database open,
// the app pointed at the demo service and online, a key window, the analytics record, and helpers to
// store the student's exams and weak points from the demo and to push a screen over a plain root.
#include <gtest/gtest.h>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "UINavigationController.h"
#include "UIWindow.h"
#include "ZBEnvManager.h"
#include "ZBNavigationController.h"
#include "ZBNetworkUtil.h"
#include "ZBPracticeService.h"
#include "ZBScoreRankService.h"
#include "ZBViewController.h"

class ImproveScreenFixture : public AnalysisFixture {
protected:
    ImproveScreenFixture() { needs_.keyWindow = true; }
    void SetUp() override {
        AnalysisFixture::SetUp();
        pointAppAtDemo();
        ZBEnvManager::sharedInstance().setEnvironmentParams();
        ZBNetworkUtil::configNetWorkAdapater();
        AuthorizationCenter::defaultCenter().setNetworkState(2);
        AnalyticsClient::sharedInstance().reset();
    }
    void TearDown() override {
        navigation_.reset();
        AnalysisFixture::TearDown();
    }

    void fetchExamsAndWeakPoints() {
        bool exams = false, weak = false;
        ZBScoreRankService::getExamInfosSyncWithSuccess(
            [&](const ZBScoreRankService::ExamList&, bool) { exams = true; },
            [&](const ZBNetWorkError& error) { ADD_FAILURE() << error.localizedDescription(); });
        ZBPracticeService::getWeakKnowledgesWithSuccess(
            [&] { weak = true; },
            [&](const ZBNetWorkError& error) { ADD_FAILURE() << error.localizedDescription(); });
        ASSERT_TRUE(waitFor([&] { return exams && weak; }));
        // The exams are written on the database queue.
        ASSERT_TRUE(waitFor([] { return ZBScoreRankService::fetchTotalScoreInfos().size() >= 2; }));
    }
    // The screen pushed over a plain root screen (`asRoot`: the navigation's root itself).
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen, bool asRoot = false) {
        navigation_ =
            ZBNavigationController::create(asRoot ? std::static_pointer_cast<UIViewController>(screen)
                                                  : std::make_shared<ZBViewController>());
        setRootViewController(window_, navigation_);
        settle();
        if (!asRoot) navigation_->pushViewController(screen, false);
        settle();
        return screen;
    }
    std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const auto& event : AnalyticsClient::sharedInstance().events()) names.push_back(event.name);
        return names;
    }
    std::shared_ptr<ZBNavigationController> navigation_;
};
