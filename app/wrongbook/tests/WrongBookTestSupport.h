#pragma once
// Shared fixture of the wrong-question book's screen tests: the analysis fixture (a fresh demo service, the
// demo student 王小明 signed in with his account database open) plus a key window, a navigation stack to
// push screens on, and helpers for the stored book and the manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "UIApplication.h"
#include "UINavigationController.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "ZBClockCenter.h"
#include "ZBNavigationController.h"
#include "ZBViewController.h"
#include "ZBWQQuestionModel.h"
#include "ZBWQSubjectsModel.h"
#include "ZBWrongQuestionService.h"

class WrongBookFixture : public AnalysisFixture {
protected:
    WrongBookFixture() { needs_.keyWindow = true; }

    void SetUp() override {
        AnalysisFixture::SetUp();
        AnalyticsClient::sharedInstance().reset();
        AuthorizationCenter::defaultCenter().setNetworkState(2);  // reachable over Wi-Fi
        ZBClockCenter::defaultCenter().resetForTesting();
    }
    void TearDown() override {
        for (auto& window : UIWindow::visibleWindows())
            if (window != window_) window->setHidden(true);
        settle();
        navigation_.reset();
        ZBClockCenter::defaultCenter().resetForTesting();
        AnalysisFixture::TearDown();
    }

    // Pushes the screen over a plain root screen, so it has a back button as in the app.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        if (!navigation_) {
            navigation_ = ZBNavigationController::create(std::make_shared<ZBViewController>());
            setRootViewController(window_, navigation_);
            settle();
        }
        navigation_->pushViewController(screen, false);
        settle();
        return screen;
    }
    template <class Screen>
    std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(navigation_->topViewController());
    }
    void back() {
        navigation_->popViewControllerAnimated(false);
        settle();
    }
    bool settleUntil(const std::function<bool()>& predicate) {
        const bool done = waitFor(predicate);
        settle();
        return done;
    }

    // The book's refreshed subjects and the questions of 数学, as the screens find them stored.
    void storeBook() {
        Outcome subjects, questions;
        run(subjects,
            [](Outcome& o) { ZBWrongQuestionService::getSubjectsListSuccess(o.success(), o.failure()); });
        run(questions, [](Outcome& o) {
            ZBWrongQuestionService::getQuestionListWithSubjectName("数学", o.success(), o.failure());
        });
        ASSERT_EQ(subjects.successes + questions.successes, 2);
    }
    static std::shared_ptr<ZBWQSubjectsModel> subject(const std::string& name) {
        auto rows = ZBWQSubjectsModel::excuteQueryWithCriteria("where subjectName = ?", {Value(name)});
        return rows.empty() ? nullptr : rows.front();
    }
    static std::shared_ptr<ZBWQQuestionModel> question(const std::string& id) {
        auto rows = ZBWQQuestionModel::excuteQueryWithCriteria("where questionId = ?", {Value(id)});
        return rows.empty() ? nullptr : rows.front();
    }
    bool showsText(const std::string& text) { return driver_.findViewWithText(text) != nullptr; }
    bool toastContains(const std::string& text) { return driver_.findViewContainingText(text) != nullptr; }
    std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const auto& event : AnalyticsClient::sharedInstance().events()) names.push_back(event.name);
        return names;
    }

    std::shared_ptr<UINavigationController> navigation_;
};
