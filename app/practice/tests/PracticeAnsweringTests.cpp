// The answering screen and the problem navigator against the in-process demo, on the manual clock: the
// bar along a practice, the single-choice auto-advance (a quick second tap advances once), time per
// problem in the stored rows, continuing after leaving and after a restart (new screen, new view model,
// same database), the background notice, free answers entered and deleted, a composite problem answered
// and restored, the navigator's grids and its jump back, the commit alert, the tutoring submission,
// answers and phase moves the store refuses (kept, shown when the practice is continued, and written at the
// next chance), and the answers written again into the file made after the account's file was set aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "ALAssetsLibrary.h"
#include "DemoAccounts.h"
#include "DemoPracticeRoutes.h"
#include "LayoutLint.h"
#include "NSFileManager.h"
#include "NSNotificationCenter.h"
#include "SQLiteDatabaseQueue.h"
#include "UIApplication.h"
#include "UIImage+Ext.h"
#include "UIWindow.h"
#include "UnwritableStore.h"
#include "ZBAlertView.h"
#include "ZBDataBaseUtility.h"
#include "ZBMultiSubItemReuseView.h"
#include "ZBMultiSubItemView.h"
#include "ZBNavigationController.h"
#include "ZBPictureSelectView.h"
#include "ZBPracticeProblemAnswerItem.h"
#include "ZBPracticeProblemAnswerModel.h"
#include "ZBPracticeProblemViewModel.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewController.h"
#include "ZBPracticeViewModel.h"
#include "ZBProblemNavViewController.h"
#include "ZBPublishView.h"
#include "ZBPublishViewController.h"
#include "ZBTutorModel.h"

// A stand-in for the tutor list: the submission finds it in the stack by its class name.
namespace standin {
class ZBTutorListViewController : public ZBViewController {};
}  // namespace standin

namespace {

using Demo = DemoPracticeRoutes;
using Items = std::vector<std::pair<std::string, std::string>>;

Items itemsOf(const ZBPracticeProblemAnswerModel& record) {
    Items items;
    for (const auto& item : record.answers())
        items.emplace_back(item->type().value_or(""), item->value().value_or(""));
    return items;
}

class PracticeAnsweringTest : public AnalysisFixture {
protected:
    PracticeAnsweringTest() {
        needs_.keyWindow = true;
        needs_.manualClock = true;
    }
    void SetUp() override {
        AnalysisFixture::SetUp();
        pointAppAtDemo();
    }

    ZBPracticeProblemModel::List problemsOf(const std::string& id, bool tutoring = false) {
        ZBPracticeProblemModel::List problems;
        bool done = false;
        auto success = [&](const ZBPracticeProblemModel::List& list) {
            problems = list;
            done = true;
        };
        auto failure = [&](const ValueArray&, const ZBNetWorkError&) { done = true; };
        if (tutoring)
            ZBPracticeService::getTutorProblemWithTutorId(id, success, failure);
        else
            ZBPracticeService::getPracticeProblemWithPracticeId(id, success, failure);
        EXPECT_TRUE(waitFor([&] { return done; }));
        settle();
        return problems;
    }
    // A fresh view model of 王小明's open practice, as the list builds it.
    std::shared_ptr<ZBPracticeViewModel> openPractice() {
        if (problems_.empty()) problems_ = problemsOf(Demo::openPracticeId);
        auto practice = std::make_shared<ZBPracticeModel>();
        practice->setPracticeId(std::string(Demo::openPracticeId));
        practice->setSubject(std::string("数学"));
        practice->setTime(Demo::openPracticeTime);
        practice->setPhase(1);
        auto viewModel = std::make_shared<ZBPracticeViewModel>(ZBPracticeViewModel::PracticeTypeSelf);
        viewModel->setFocusPracticeModel(practice);
        viewModel->setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems_));
        return viewModel;
    }
    std::shared_ptr<ZBPracticeViewController> open(const std::shared_ptr<ZBPracticeViewModel>& viewModel,
                                                   std::shared_ptr<UIViewController> under = nullptr) {
        root_ = std::make_shared<ZBViewController>();
        navigation_ = ZBNavigationController::create(root_);
        window_->setRootViewController(navigation_);
        if (under) navigation_->pushViewController(under, false);
        auto screen = std::make_shared<ZBPracticeViewController>();
        screen->setViewModel(viewModel);
        navigation_->pushViewController(screen, false);
        settle();
        return screen;
    }
    std::shared_ptr<ZBPracticeProblemAnswerModel> storedRow(const std::string& practiceId,
                                                            std::size_t problem) {
        const auto& problemId = problems_.at(problem)->problemId();
        for (const auto& row : ZBPracticeProblemAnswerModel::answersOfPractice(practiceId))
            if (row->problemId() == problemId) return row;
        return nullptr;
    }
    std::string rightTitle(ZBPracticeViewController& screen) {
        return screen.bottomNavView()->rightButton()->titleForState(UIControlStateNormal).value_or("");
    }
    std::string leftTitle(ZBPracticeViewController& screen) {
        return screen.bottomNavView()->leftButton()->titleForState(UIControlStateNormal).value_or("");
    }
    double wallMilliseconds() { return Clock::current().wallNow() * 1000; }
    // Another student signs in on this device, then 王小明: the other student's file, there to be copied.
    std::string signInAfterAnotherStudent() {
        signIn(DemoAccounts::freeChoiceStudent.login);
        signIn(DemoAccounts::student.login);
        const bool development = AuthorizationCenter::defaultCenter().isDevelopmentInEffect();
        return ZBDataBaseUtility::databasePath(DemoAccounts::freeChoiceStudent.userId, development)
            .value_or("");
    }

    ZBPracticeProblemModel::List problems_;
    std::shared_ptr<ZBViewController> root_;
    std::shared_ptr<ZBNavigationController> navigation_;
};

}  // namespace

TEST_F(PracticeAnsweringTest, BarTitlesAndStatesAlongThePractice) {
    auto viewModel = openPractice();
    ASSERT_EQ(viewModel->problemArr().size(), static_cast<std::size_t>(Demo::openPracticeProblemCount));
    auto screen = open(viewModel);
    EXPECT_EQ(screen->titleLabel()->text(), "智能练习");
    EXPECT_EQ(screen->bottomNavView()->indexLabel()->text(), "1/12");
    EXPECT_EQ(leftTitle(*screen), "上一题");
    EXPECT_FALSE(screen->bottomNavView()->leftButton()->isEnabled());
    EXPECT_EQ(rightTitle(*screen), "下一题");
    EXPECT_FALSE(screen->selectionView()->isHidden());
    // The started practice is stored as phase 2.
    EXPECT_EQ(viewModel->focusPracticeModel()->phase(), 2);
    // Problem by problem: the answer block follows the type.
    const std::pair<int, long long> types[] = {{1, 2}, {2, 3}, {4, 4}, {5, 1}};
    for (const auto& [index, type] : types) {
        screen->setItemIndex(index);
        EXPECT_EQ(screen->problemType(), type) << index;
        EXPECT_EQ(screen->selectionView()->isHidden(), type > 2) << index;
        EXPECT_EQ(screen->subjectiveItemView()->isHidden(), type != 3) << index;
        EXPECT_EQ(screen->multiSubItemView()->isHidden(), type != 4) << index;
        EXPECT_TRUE(screen->bottomNavView()->leftButton()->isEnabled()) << index;
    }
    // The composite steps through its own two sub-questions.
    screen->setItemIndex(4);
    EXPECT_EQ(screen->subItemTotalNum(), 2);
    EXPECT_EQ(leftTitle(*screen), "上一题");
    EXPECT_EQ(rightTitle(*screen), "下一问");
    screen->rightButtonAction();
    EXPECT_EQ(screen->itemIndex(), 4);
    EXPECT_EQ(screen->subItemIndex(), 1);
    EXPECT_EQ(leftTitle(*screen), "上一问");
    EXPECT_EQ(rightTitle(*screen), "下一题");
    screen->rightButtonAction();
    EXPECT_EQ(screen->itemIndex(), 5);
    EXPECT_EQ(screen->subItemIndex(), 0);
    // The last problem submits through the navigator.
    screen->setItemIndex(11);
    EXPECT_EQ(rightTitle(*screen), "提交");
    const auto depth = navigation_->viewControllers().size();
    screen->rightButtonAction();
    screen->rightButtonAction();  // a quick double tap opens one navigator
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBProblemNavViewController>(navigation_->topViewController()));
    EXPECT_EQ(navigation_->viewControllers().size(), depth + 1);
}

TEST_F(PracticeAnsweringTest, SingleChoiceAdvancesOnceAQuarterSecondAfterTheLastTap) {
    auto screen = open(openPractice());
    auto& list = *screen->selectionView();
    list.tapRowAtIndex(0);
    advance(0.1);
    list.tapRowAtIndex(1);  // a quick second tap: the first advance is dropped
    advance(0.2);
    EXPECT_EQ(screen->itemIndex(), 0);
    advance(0.1);
    EXPECT_EQ(screen->itemIndex(), 1);
    advance(1);
    EXPECT_EQ(screen->itemIndex(), 1);
    EXPECT_EQ(itemsOf(*screen->viewModel()->answerArr()[0]), (Items{{"choice", "B"}}));
    // A multiple choice never advances by itself.
    screen->selectionView()->tapRowAtIndex(0);
    screen->selectionView()->tapRowAtIndex(2);
    advance(1);
    EXPECT_EQ(screen->itemIndex(), 1);
    EXPECT_EQ(itemsOf(*screen->viewModel()->answerArr()[1]), (Items{{"choice", "A"}, {"choice", "C"}}));
    // Deselecting the only option of a single choice leaves no answer and stays.
    screen->setItemIndex(5);
    screen->selectionView()->tapRowAtIndex(3);
    screen->selectionView()->tapRowAtIndex(3);
    advance(1);
    EXPECT_EQ(screen->itemIndex(), 5);
    EXPECT_TRUE(screen->viewModel()->answerArr()[5]->answers().empty());
    // A problem change cancels a pending advance.
    screen->selectionView()->tapRowAtIndex(0);
    screen->setItemIndex(8);
    advance(1);
    EXPECT_EQ(screen->itemIndex(), 8);
}

TEST_F(PracticeAnsweringTest, TimePerProblemIsStoredAndContinuedAfterARestart) {
    auto viewModel = openPractice();
    auto screen = open(viewModel);
    const double opened = wallMilliseconds();
    advance(3);
    screen->setItemIndex(1);
    auto first = storedRow(Demo::openPracticeId, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->duration().longLongValue(), 3000);
    EXPECT_EQ(first->startTime().longLongValue(), static_cast<long long>(opened));
    // The navigator in between: its time counts once for the problem shown before it.
    screen->selectionView()->tapRowAtIndex(0);
    advance(4);
    screen->rightBarButtonPressed();
    settle();
    advance(2);
    screen->didSelectProblemItemWithIndex(1);  // the same problem: its interval starts again
    navigation_->popToViewController(screen, false);
    settle();
    advance(1);
    screen->setItemIndex(2);
    auto second = storedRow(Demo::openPracticeId, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->duration().longLongValue(), 5000);
    EXPECT_EQ(itemsOf(*second), (Items{{"choice", "A"}}));

    // Leaving saves; a new screen with a new view model (as after a restart) continues.
    advance(2);
    navigation_->popViewControllerAnimated(false);
    settle();
    auto again = open(openPractice());
    const auto& answers = again->viewModel()->answerArr();
    EXPECT_EQ(itemsOf(*answers[1]), (Items{{"choice", "A"}}));
    EXPECT_EQ(answers[0]->startTime().longLongValue(), static_cast<long long>(opened));
    EXPECT_EQ(again->itemIndex(), 0);
    advance(1);
    again->setItemIndex(1);
    EXPECT_EQ(storedRow(Demo::openPracticeId, 0)->duration().longLongValue(), 4000);
    EXPECT_EQ(again->selectionView()->selections(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(storedRow(Demo::openPracticeId, 2)->duration().longLongValue(), 2000);
}

TEST_F(PracticeAnsweringTest, TheBackgroundNoticeStoresTheCurrentProblem) {
    auto screen = open(openPractice());
    advance(2);
    NSNotificationCenter::defaultCenter().post(UIApplicationDidEnterBackgroundNotification);
    auto row = storedRow(Demo::openPracticeId, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->duration().longLongValue(), 2000);
    advance(1);
    NSNotificationCenter::defaultCenter().post(UIApplicationWillTerminateNotification);
    EXPECT_EQ(storedRow(Demo::openPracticeId, 0)->duration().longLongValue(), 3000);
}

// A store that refuses the answer (a read-only container): the student is told with the storage text, the
// refusal is logged once with its reason, and the answer stays in its record, which a later write stores.
TEST_F(PracticeAnsweringTest, AnAnswerTheStoreRefusesIsToldAndKept) {
    auto screen = open(openPractice());
    screen->setItemIndex(1);  // a multiple choice: no advance after the tap
    {
        UnwritableStore store(ZBPracticeProblemAnswerModel::cls());
        screen->selectionView()->tapRowAtIndex(2);
        settle();
        EXPECT_TRUE(driver_.findViewContainingText(ZBNetWorkError::storageFailureText));
        EXPECT_EQ(store.reasonsLogged(), 1);
        EXPECT_FALSE(storedRow(Demo::openPracticeId, 1));
        EXPECT_EQ(itemsOf(*screen->viewModel()->answerArr()[1]), (Items{{"choice", "C"}}));
        EXPECT_EQ(screen->selectionView()->selections(), (std::vector<bool>{false, false, true, false}));
    }
    advance(2);
    screen->setItemIndex(2);
    auto row = storedRow(Demo::openPracticeId, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(itemsOf(*row), (Items{{"choice", "C"}}));
}

// A plain question change whose answer the store refuses (nothing answered, only the time spent) is told
// with the storage text once in a visit of the screen: not again at the next change while the screen stays,
// again once it has been covered by the composer and shown anew.
TEST_F(PracticeAnsweringTest, ARefusedQuestionChangeIsToldOncePerVisit) {
    auto screen = open(openPractice());
    auto toasts = [&] { return driver_.countVisibleText(ZBNetWorkError::storageFailureText); };
    UnwritableStore store(ZBPracticeProblemAnswerModel::cls());
    ASSERT_TRUE(driver_.tapText("下一题"));
    EXPECT_EQ(screen->bottomNavView()->indexLabel()->text(), "2/12");
    EXPECT_EQ(toasts(), 1);
    advance(2);  // the toast has gone
    EXPECT_EQ(toasts(), 0);
    ASSERT_TRUE(driver_.tapText("下一题"));
    EXPECT_EQ(screen->bottomNavView()->indexLabel()->text(), "3/12");
    EXPECT_EQ(toasts(), 0);
    EXPECT_EQ(store.reasonsLogged(), 2);

    // Problem 3 takes a free answer: its composer covers the screen, and leaving it shows the screen anew.
    ASSERT_TRUE(driver_.tap(screen->subjectiveItemView()->inputAnswerButton()));
    advance(0.5);
    ASSERT_TRUE(std::dynamic_pointer_cast<ZBPublishViewController>(navigation_->topViewController()));
    ASSERT_TRUE(driver_.tapBack());
    ASSERT_EQ(navigation_->topViewController(), screen);
    advance(2);
    EXPECT_EQ(toasts(), 0);
    ASSERT_TRUE(driver_.tapText("下一题"));
    EXPECT_EQ(screen->bottomNavView()->indexLabel()->text(), "4/12");
    EXPECT_EQ(toasts(), 1);
}

// The store refuses problem 2's answer (as a full disk does; the read-only refusal stands in for it, as a
// row this small still fits a page at the page limit) while the student goes on to problem 3; once it takes
// writes again, leaving the practice writes it with problem 3's row, so the reopened practice has it.
TEST_F(PracticeAnsweringTest, ARefusedAnswerIsWrittenAtTheNextChance) {
    auto screen = open(openPractice());
    screen->selectionView()->tapRowAtIndex(0);  // problem 1, a single choice: stored, then on to 2
    advance(1);
    ASSERT_EQ(screen->itemIndex(), 1);
    {
        UnwritableStore store(ZBPracticeProblemAnswerModel::cls());
        screen->selectionView()->tapRowAtIndex(0);
        screen->selectionView()->tapRowAtIndex(2);
        settle();
        EXPECT_TRUE(driver_.findViewContainingText(ZBNetWorkError::storageFailureText));
        EXPECT_GE(store.reasonsLogged(), 1);
        EXPECT_EQ(screen->selectionView()->selections(), (std::vector<bool>{true, false, true, false}));
        screen->setItemIndex(2);  // problem 2 is stored again on the way: still refused
        EXPECT_FALSE(storedRow(Demo::openPracticeId, 1));
    }
    advance(2);
    navigation_->popViewControllerAnimated(false);
    settle();
    auto row = storedRow(Demo::openPracticeId, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(itemsOf(*row), (Items{{"choice", "A"}, {"choice", "C"}}));

    auto again = open(openPractice());
    EXPECT_EQ(itemsOf(*again->viewModel()->answerArr()[0]), (Items{{"choice", "A"}}));
    EXPECT_EQ(itemsOf(*again->viewModel()->answerArr()[1]), (Items{{"choice", "A"}, {"choice", "C"}}));
    again->setItemIndex(1);
    EXPECT_EQ(again->selectionView()->selections(), (std::vector<bool>{true, false, true, false}));
}

// A nearly full disk takes the small row of a problem shown but not the long free answer kept from an
// earlier visit: the student is told in the new visit too that it is still not stored (once), and it is
// written once there is room.
TEST_F(PracticeAnsweringTest, AFreeAnswerAFullDiskStillRefusesIsToldInTheNextVisit) {
    auto toasts = [&] { return driver_.countVisibleText(ZBNetWorkError::storageFailureText); };
    const std::string essay(200000, 'x');
    auto first = openPractice();  // the problems are fetched and stored first
    {
        UnwritableStore store(ZBPracticeProblemAnswerModel::cls(), UnwritableStore::Kind::Full);
        auto screen = open(first);
        screen->setItemIndex(2);  // problem 3 takes a free answer
        advance(2);
        auto item = std::make_shared<ZBPracticeProblemAnswerItem>();
        item->setType(std::string("text"));
        item->setValue(essay);
        screen->viewModel()->answerArr()[2]->setAnswers({item});
        ASSERT_TRUE(driver_.tapText("下一题"));
        EXPECT_EQ(toasts(), 1);
        EXPECT_GE(store.reasonsLogged(), 1);
        advance(2);
        navigation_->popViewControllerAnimated(false);
        settle();

        // The screen stores the problem it opens on: that small row fits, the kept answer still does not.
        auto again = open(openPractice());
        EXPECT_EQ(toasts(), 1) << "the kept answer is still not stored";
        EXPECT_TRUE(storedRow(Demo::openPracticeId, 0));
        EXPECT_FALSE(storedRow(Demo::openPracticeId, 2));
        advance(2);
        ASSERT_TRUE(driver_.tapText("下一题"));
        EXPECT_EQ(again->bottomNavView()->indexLabel()->text(), "2/12");
        EXPECT_EQ(toasts(), 0) << "told once in the visit";
        advance(2);
        navigation_->popViewControllerAnimated(false);
        settle();
    }
    auto again = open(openPractice());
    ASSERT_TRUE(driver_.tapText("下一题"));
    auto row = storedRow(Demo::openPracticeId, 2);
    ASSERT_TRUE(row);
    EXPECT_EQ(itemsOf(*row), (Items{{"text", essay}}));
}

// Answers to two problems refused in a row (the read-only refusal standing in for a full disk, as above)
// are kept apart, one per problem: once the store takes writes again, leaving the practice writes both.
TEST_F(PracticeAnsweringTest, RefusedAnswersToTwoProblemsAreBothWrittenOnceThereIsRoom) {
    auto screen = open(openPractice());
    {
        UnwritableStore store(ZBPracticeProblemAnswerModel::cls());
        screen->selectionView()->tapRowAtIndex(1);  // problem 1, a single choice: on to 2
        settle();
        EXPECT_TRUE(driver_.findViewContainingText(ZBNetWorkError::storageFailureText));
        advance(1);
        ASSERT_EQ(screen->itemIndex(), 1);
        screen->selectionView()->tapRowAtIndex(0);  // problem 2, a multiple choice
        screen->selectionView()->tapRowAtIndex(3);
        settle();
        EXPECT_FALSE(storedRow(Demo::openPracticeId, 0));
        EXPECT_FALSE(storedRow(Demo::openPracticeId, 1));
    }
    advance(2);
    navigation_->popViewControllerAnimated(false);
    settle();
    auto first = storedRow(Demo::openPracticeId, 0);
    ASSERT_TRUE(first) << "the first refused answer was lost";
    EXPECT_EQ(itemsOf(*first), (Items{{"choice", "B"}}));
    auto second = storedRow(Demo::openPracticeId, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(itemsOf(*second), (Items{{"choice", "A"}, {"choice", "D"}}));

    auto again = open(openPractice());
    EXPECT_EQ(again->selectionView()->selections(), (std::vector<bool>{false, true, false, false}));
    again->setItemIndex(1);
    EXPECT_EQ(again->selectionView()->selections(), (std::vector<bool>{true, false, false, true}));
}

// The store refuses problem 2's answer (the read-only refusal standing in for a full disk, as above); the
// practice is left and continued while it still refuses: problem 2 shows the answer kept for it, not the
// blank the file holds, and leaving it again keeps that answer, which the file has once there is room.
TEST_F(PracticeAnsweringTest, AKeptAnswerShowsWhenThePracticeIsContinuedAndIsNotWrittenOver) {
    const Items chosen = {{"choice", "A"}, {"choice", "C"}};
    auto screen = open(openPractice());
    screen->setItemIndex(1);  // a multiple choice
    {
        UnwritableStore store(ZBPracticeProblemAnswerModel::cls());
        screen->selectionView()->tapRowAtIndex(0);
        screen->selectionView()->tapRowAtIndex(2);
        advance(2);
        navigation_->popViewControllerAnimated(false);
        settle();
        ASSERT_FALSE(storedRow(Demo::openPracticeId, 1));

        auto again = open(openPractice());
        EXPECT_EQ(itemsOf(*again->viewModel()->answerArr()[1]), chosen);
        again->setItemIndex(1);
        EXPECT_EQ(again->selectionView()->selections(), (std::vector<bool>{true, false, true, false}));
        advance(2);
        again->setItemIndex(2);
    }
    advance(2);
    navigation_->popViewControllerAnimated(false);
    settle();
    auto row = storedRow(Demo::openPracticeId, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(itemsOf(*row), chosen);
    auto last = open(openPractice());
    last->setItemIndex(1);
    EXPECT_EQ(last->selectionView()->selections(), (std::vector<bool>{true, false, true, false}));
}

// The account's file is set aside while a practice with several answers is open (another student's file or a
// damaged one put in its place, met by the write of the problem left): every answer the practice holds goes
// into the new file, not only that problem's, the last problem's included, so the practice continued later
// shows them all.
TEST_F(PracticeAnsweringTest, EveryAnswerHeldReachesTheFileMadeAfterASetAside) {
    const std::string otherFile = signInAfterAnotherStudent();
    auto bytesOf = [](const std::string& path) {
        auto contents = NSFileManager::defaultManager().contentsAtPath(path);
        return contents ? std::string(contents->begin(), contents->end()) : std::string();
    };
    std::atomic<int> setAside{0};
    NSNotificationCenter::defaultCenter().addObserver(
        this, ZBDataBaseUtility::accountFileSetAsideNotification, [&](const NSNotification&) { ++setAside; });
    struct Case {
        const char* what;
        std::function<std::string(const std::string& path)> putInPlace;
    };
    const std::vector<Case> cases = {
        {"another student's file", [&](const std::string&) { return bytesOf(otherFile); }},
        {"a damaged file",
         [&](const std::string& path) {
             std::string bytes = bytesOf(path);
             std::fill(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 100), 'x');
             return bytes;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZBPracticeProblemAnswerModel::removeAll();
        auto screen = open(openPractice());
        screen->selectionView()->tapRowAtIndex(1);  // problem 1, a single choice: B, then on to 2
        advance(1);
        ASSERT_EQ(screen->itemIndex(), 1);
        screen->selectionView()->tapRowAtIndex(0);  // problem 2, a multiple choice: A and D
        screen->selectionView()->tapRowAtIndex(3);
        screen->setItemIndex(5);  // problem 6, a single choice: A, then on to 7
        screen->selectionView()->tapRowAtIndex(0);
        advance(1);
        ASSERT_EQ(screen->itemIndex(), 6);
        // The last problem, a free answer, answered too; the student is back on problem 7 when the file is
        // met, so only the writing of every held answer brings the last one into the new file.
        const int last = Demo::openPracticeProblemCount - 1;
        screen->setItemIndex(last);
        ASSERT_EQ(screen->problemType(), ZBPracticeProblemViewModel::TypeFreeAnswer);
        screen->inputAnswerButtonAction();
        settle();
        auto composer = std::dynamic_pointer_cast<ZBPublishViewController>(navigation_->topViewController());
        ASSERT_TRUE(composer);
        composer->publishView()->textView()->setText("x=2");
        composer->rightBarButtonPressed();
        settle();
        ASSERT_EQ(navigation_->topViewController(), screen);
        screen->setItemIndex(6);
        ASSERT_TRUE(storedRow(Demo::openPracticeId, 1));
        ASSERT_TRUE(storedRow(Demo::openPracticeId, last));

        const std::string path = ModelObject::queueFor(ZBPracticeProblemAnswerModel::cls())->path();
        const std::string bytes = c.putInPlace(path);
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(path, bytes));
        const int before = setAside;
        advance(2);
        screen->setItemIndex(7);  // problem 7 is stored on the way: its write meets the file
        settle();
        ASSERT_EQ(setAside, before + 1);
        advance(2);
        navigation_->popViewControllerAnimated(false);
        settle();

        auto again = open(openPractice());
        const auto& answers = again->viewModel()->answerArr();
        EXPECT_EQ(itemsOf(*answers[0]), (Items{{"choice", "B"}}));
        EXPECT_EQ(itemsOf(*answers[1]), (Items{{"choice", "A"}, {"choice", "D"}}));
        EXPECT_EQ(itemsOf(*answers[5]), (Items{{"choice", "A"}}));
        EXPECT_EQ(itemsOf(*answers[last]), (Items{{"text", "x=2"}}));
        again->setItemIndex(1);
        EXPECT_EQ(again->selectionView()->selections(), (std::vector<bool>{true, false, false, true}));
        navigation_->popViewControllerAnimated(false);
        settle();
    }
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Another student's file copied over the open one in place mid-practice, and an answer tapped while the app
// judges it: the answer is kept for the file that stands, which is no storage failure and is not told as one;
// once judged, the file is set aside (what the person then hears) and the answer is in the new file.
TEST_F(PracticeAnsweringTest, AnAnswerTappedWhileACopiedFileIsJudgedIsKeptAndNotToldAsAStorageFailure) {
    const std::string otherFile = signInAfterAnotherStudent();
    std::atomic<int> setAside{0};
    NSNotificationCenter::defaultCenter().addObserver(
        this, ZBDataBaseUtility::accountFileSetAsideNotification, [&](const NSNotification&) { ++setAside; });
    ZBPracticeProblemAnswerModel::removeAll();
    auto screen = open(openPractice());
    const std::string path = ModelObject::queueFor(ZBPracticeProblemAnswerModel::cls())->path();
    ASSERT_TRUE(
        std::filesystem::copy_file(otherFile, path, std::filesystem::copy_options::overwrite_existing));

    screen->selectionView()->tapRowAtIndex(1);  // problem 1, a single choice: B
    long storageToldAtMost = 0;
    for (int look = 0; look < 8; ++look) {
        settle();
        storageToldAtMost =
            std::max(storageToldAtMost, driver_.countVisibleText(ZBNetWorkError::storageFailureText));
        advance(0.5);
    }
    EXPECT_EQ(storageToldAtMost, 0) << "a kept answer told as a storage failure";
    EXPECT_EQ(setAside, 1);
    const auto answer = storedRow(Demo::openPracticeId, 0);
    ASSERT_TRUE(answer) << "the answer given while the file was judged is not in the new file";
    EXPECT_EQ(itemsOf(*answer), (Items{{"choice", "B"}}));
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The phase moves the store refuses are kept as well and written with the next answer.
TEST_F(PracticeAnsweringTest, APhaseMoveTheStoreRefusesIsWrittenWithTheNextAnswer) {
    auto practice = [] {
        auto record = std::make_shared<ZBPracticeModel>();
        record->setPracticeId(std::string("kept-practice"));
        record->setSubject(std::string("数学"));
        record->setPhase(ZBPracticeModel::PhaseNew);
        return record;
    };
    auto tutor = [] {
        auto record = std::make_shared<ZBTutorModel>();
        record->setTutorId(std::string("kept-tutor"));
        record->setSubject(std::string("数学"));
        record->setPhase(ZBTutorModel::PhaseNew);
        return record;
    };
    auto storedPracticePhase = [] {
        auto rows =
            ZBPracticeModel::excuteQueryWithCriteria("where practiceId = ?", {Value("kept-practice")});
        return rows.empty() ? -1LL : static_cast<long long>(rows.front()->phase());
    };
    auto storedTutorPhase = [] {
        auto rows = ZBTutorModel::excuteQueryWithCriteria("where tutorId = ?", {Value("kept-tutor")});
        return rows.empty() ? -1LL : static_cast<long long>(rows.front()->phase());
    };
    struct Case {
        const char* what;
        const ClassInfo& cls;
        // The move of a record not stored yet, while its table refuses writes.
        std::function<void(const UnwritableStore&)> move;
        std::function<long long()> storedPhase;
        long long phase;
    };
    const std::vector<Case> cases = {
        {"practice started", ZBPracticeModel::cls(),
         [&](const UnwritableStore& store) {
             auto record = practice();
             store.expectToldAsStorage(ZBPracticeService::markStarted(*record));
         },
         storedPracticePhase, ZBPracticeModel::PhaseStarted},
        {"tutoring started", ZBTutorModel::cls(),
         [&](const UnwritableStore& store) {
             auto record = tutor();
             store.expectToldAsStorage(ZBPracticeService::markStarted(*record));
         },
         storedTutorPhase, ZBTutorModel::PhaseStarted},
        {"practice submitted", ZBPracticeModel::cls(),
         [&](const UnwritableStore& store) {
             auto record = practice();
             store.expectToldAsStorage(ZBPracticeService::markSubmitted(*record));
         },
         storedPracticePhase, ZBPracticeModel::PhaseSubmitted},
        {"tutoring submitted", ZBTutorModel::cls(),
         [&](const UnwritableStore& store) {
             auto record = tutor();
             store.expectToldAsStorage(ZBPracticeService::markSubmitted(*record));
         },
         storedTutorPhase, ZBTutorModel::PhaseSubmitted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZBPracticeModel::removeAll();
        ZBTutorModel::removeAll();
        {
            UnwritableStore store(c.cls);
            c.move(store);
        }
        EXPECT_EQ(c.storedPhase(), -1);
        auto answer = std::make_shared<ZBPracticeProblemAnswerModel>();
        answer->setPracticeId(std::string("kept-practice"));
        answer->setProblemId(std::string("p1"));
        EXPECT_FALSE(ZBPracticeService::saveAnswer(answer));
        EXPECT_EQ(c.storedPhase(), c.phase);
    }
}

TEST_F(PracticeAnsweringTest, FreeAnswerEnteredRestoredExactlyAndDeleted) {
    auto screen = open(openPractice());
    screen->setItemIndex(2);
    EXPECT_FALSE(screen->subjectiveItemView()->isShowingAnswer());
    screen->inputAnswerButtonAction();
    settle();
    auto composer = std::dynamic_pointer_cast<ZBPublishViewController>(navigation_->topViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->maxImageNumber(), 2);
    EXPECT_EQ(composer->maxTextNumber(), 200);
    const std::string text = "x=1,y=\"2\"\n第二行, 完";
    composer->publishView()->textView()->setText(text);
    composer->publishView()->imagesView()->setPhotos({imageWithColor(UIColor::redColor(), CGSizeMake(4, 4))},
                                                     {"assets-library://asset/asset.JPG?id=1,2&ext=JPG"});
    composer->rightBarButtonPressed();
    settle();
    EXPECT_EQ(navigation_->topViewController(), screen);
    const Items expected = {{"text", text}, {"image", "assets-library://asset/asset.JPG?id=1,2&ext=JPG"}};
    EXPECT_EQ(itemsOf(*screen->viewModel()->answerArr()[2]), expected);
    EXPECT_TRUE(screen->subjectiveItemView()->isShowingAnswer());
    // Stored at once, restored exactly by a new screen.
    auto restored = open(openPractice());
    EXPECT_EQ(itemsOf(*restored->viewModel()->answerArr()[2]), expected);
    restored->setItemIndex(2);
    EXPECT_TRUE(restored->subjectiveItemView()->isShowingAnswer());
    EXPECT_EQ(restored->subjectiveItemView()->cardView()->answerLable()->text(), text);

    // Deleting asks first; "关闭窗口" keeps the answer, "删除" empties it and stores the empty answer.
    restored->cleanSubjectiveItemAnswer();
    settle();
    ASSERT_TRUE(driver_.tapText("关闭窗口"));
    passTime(1);
    EXPECT_EQ(itemsOf(*restored->viewModel()->answerArr()[2]), expected);
    restored->cleanSubjectiveItemAnswer();
    settle();
    ASSERT_TRUE(driver_.tapText("删除"));
    passTime(1);
    EXPECT_TRUE(restored->viewModel()->answerArr()[2]->answers().empty());
    EXPECT_FALSE(restored->subjectiveItemView()->isShowingAnswer());
    auto row = storedRow(Demo::openPracticeId, 2);
    EXPECT_EQ(row->answersTypesString().value_or("-"), "");
    EXPECT_EQ(row->answersValuesString().value_or("-"), "");
    EXPECT_TRUE(row->answers().empty());
}

namespace {

// A photo of the library, as the composer's album gives it: its "assets-library:" URL.
std::string savedPhoto(const CGSize& size) {
    const auto folder =
        std::filesystem::path(ALAssetsLibrary::libraryPath()) / ALAssetsLibrarySavedPhotosFolder;
    std::filesystem::create_directories(folder);
    const Bytes png =
        UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::colorWithRGB(200, 60, 30), size));
    std::ofstream(folder / "IMG_0001.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::string url;
    ALAssetsLibrary().enumerateGroupsWithTypes(
        ALAssetsGroupSavedPhotos,
        [&](std::shared_ptr<ALAssetsGroup> group, bool*) {
            if (group)
                group->enumerateAssetsUsingBlock([&](std::shared_ptr<ALAsset> asset, long, bool*) {
                    if (asset) url = asset->url();
                });
        },
        [](const NSError&) {});
    RunLoop::main().runUntilIdle();
    return url;
}

}  // namespace

// Text and a tall photo: once the photo has loaded, the stem keeps its fitting height, the heading lies 15
// below it, the photo lies inside its card at the card's width, and the scrolled content reaches 20 past
// the card, so the wheel scrolls to it. The same on a new screen that restores the answer.
TEST_F(PracticeAnsweringTest, AFreeAnswerWithAPhotoIsLaidOutInOrderAndScrolls) {
    const std::string url = savedPhoto(CGSizeMake(600, 800));
    ASSERT_FALSE(url.empty());
    auto screen = open(openPractice());
    screen->setItemIndex(2);
    settle();
    screen->inputAnswerButtonAction();
    settle();
    auto composer = std::dynamic_pointer_cast<ZBPublishViewController>(navigation_->topViewController());
    ASSERT_TRUE(composer);
    composer->publishView()->textView()->setText("见图\n第二行");
    composer->publishView()->imagesView()->setPhotos(
        {imageWithColor(UIColor::redColor(), CGSizeMake(600, 800))}, {url});
    composer->rightBarButtonPressed();
    settle();
    passTime(1);

    auto check = [&](ZBPracticeViewController& shown) {
        SCOPED_TRACE(shown.subjectiveItemView()->cardView()->answerLable()->text());
        const auto& stem = shown.problemItemView();
        const auto& item = shown.subjectiveItemView();
        const auto& card = item->cardView();
        ASSERT_TRUE(item->isShowingAnswer());
        ASSERT_EQ(card->photoViews().size(), 1u);
        // The library's lookup answers on the main queue after a background read.
        EXPECT_TRUE(waitFor([&] {
            settle();
            const auto& shown = card->photoViews()[0];
            return std::abs(shown->frame().size.height - card->photoWidth() * 800 / 600) < 0.5;
        }));
        const auto& photo = card->photoViews()[0];
        const double width = card->photoWidth();
        // Loaded: the photo takes the card's photo width at its own proportions.
        EXPECT_NEAR(photo->frame().size.width, width, 0.5);
        EXPECT_NEAR(photo->frame().size.height, width * 800 / 600, 0.5);
        const CGRect stemFrame = stem->convertRectToScreen(stem->bounds());
        EXPECT_NEAR(stemFrame.size.height, stem->intrinsicContentSize().height, 0.5);
        const CGRect headingFrame = item->titleLable()->convertRectToScreen(item->titleLable()->bounds());
        EXPECT_NEAR(headingFrame.origin.y, CGRectGetMaxY(stemFrame) + 15, 0.5);
        const CGRect cardFrame = card->convertRectToScreen(card->bounds());
        const CGRect photoFrame = photo->convertRectToScreen(photo->bounds());
        EXPECT_GE(photoFrame.origin.y, CGRectGetMaxY(headingFrame));
        EXPECT_NEAR(CGRectGetMaxY(photoFrame) + 14, CGRectGetMaxY(cardFrame), 0.5);
        const auto& scroll = shown.contentScrollView();
        const CGRect cardInContent = card->convertRectToView(card->bounds(), scroll);
        EXPECT_NEAR(scroll->contentSize().height,
                    CGRectGetMaxY(cardInContent) + scroll->contentOffset().y + 20, 0.5);
        EXPECT_TRUE(scroll->canScrollVertically());
    };
    check(*screen);
    auto restored = open(openPractice());
    restored->setItemIndex(2);
    settle();
    passTime(1);
    check(*restored);
}

TEST_F(PracticeAnsweringTest, CompositeChoicesAreKeptPerSubQuestion) {
    auto screen = open(openPractice());
    screen->setItemIndex(4);
    settle();
    auto page = [&](long index) {
        return std::dynamic_pointer_cast<ZBMultiSubItemReuseView>(
            screen->multiSubItemView()->pagingView()->itemViewAtIndex(index));
    };
    ASSERT_TRUE(page(0));
    EXPECT_EQ(screen->multiSubItemView()->pagingView()->numberOfItems(), 2);
    EXPECT_FALSE(page(0)->selectionView()->isMultiSelect());
    page(0)->selectionView()->tapRowAtIndex(0);
    EXPECT_EQ(itemsOf(*screen->viewModel()->answerArr()[4]), (Items{{"choice", "A"}, {"choice", ""}}));
    screen->rightButtonAction();
    passTime(0.5);
    ASSERT_TRUE(page(1));
    EXPECT_TRUE(page(1)->selectionView()->isMultiSelect());
    page(1)->selectionView()->tapRowAtIndex(1);
    page(1)->selectionView()->tapRowAtIndex(3);
    const Items expected = {{"choice", "A"}, {"choice", "BD"}};
    EXPECT_EQ(itemsOf(*screen->viewModel()->answerArr()[4]), expected);
    EXPECT_TRUE(ZBPracticeViewController::hasAnswer(*screen->viewModel()->answerArr()[4]));
    // Sent in the choice object of the submission.
    EXPECT_NE(screen->viewModel()->answerString().find("\"value\":\"ABD\""), std::string::npos);

    auto again = open(openPractice());
    EXPECT_EQ(itemsOf(*again->viewModel()->answerArr()[4]), expected);
    again->setItemIndex(4);
    settle();
    auto restoredPage = std::dynamic_pointer_cast<ZBMultiSubItemReuseView>(
        again->multiSubItemView()->pagingView()->itemViewAtIndex(0));
    ASSERT_TRUE(restoredPage);
    EXPECT_EQ(restoredPage->selectionView()->selections()[0], true);
    // Clearing every sub-question leaves the problem unanswered.
    restoredPage->selectionView()->tapRowAtIndex(0);
    EXPECT_EQ(itemsOf(*again->viewModel()->answerArr()[4]), (Items{{"choice", ""}, {"choice", "BD"}}));
}

TEST_F(PracticeAnsweringTest, NavigatorGridsMarkTheAnsweredProblemsAndACellJumpsBack) {
    auto screen = open(openPractice());
    screen->selectionView()->tapRowAtIndex(1);
    advance(0.3);
    screen->rightBarButtonPressed();
    settle();
    auto navigator = std::dynamic_pointer_cast<ZBProblemNavViewController>(navigation_->topViewController());
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator->titleLabel()->text(), "题目导航");
    std::vector<std::string> choiceCells, freeCells;
    for (const auto& item : navigator->selectNavView()->dataArr())
        choiceCells.push_back(item->text() + ":" + item->detailText());
    for (const auto& item : navigator->subjectiveNavView()->dataArr()) freeCells.push_back(item->text());
    EXPECT_EQ(choiceCells.front(), "1:1");
    EXPECT_EQ(choiceCells.at(1), "2:0");
    EXPECT_EQ(freeCells.front(), "3");
    EXPECT_TRUE(driver_.findViewWithText("提交客观题并自评解答题"));
    EXPECT_TRUE(driver_.findViewWithText("解答题&主观题:提交后需要你自己自评"));
    // Not everything answered: the alert; "关闭窗口" sends nothing.
    demo().clearRequests();
    navigator->commitButtonAction();
    settle();
    EXPECT_TRUE(driver_.findViewWithText("你还有题目没练习呢，确认要提交吗？"));
    ASSERT_TRUE(driver_.tapText("关闭窗口"));
    passTime(1);
    EXPECT_TRUE(demo().requests().empty());
    // The cell numbered 7 shows the problem of index 6.
    navigator->selectNavView()->tapItemAtIndexPath(NSIndexPath::indexPathForItem(4, 0));
    advance(1);
    EXPECT_EQ(navigation_->topViewController(), screen);
    EXPECT_EQ(screen->itemIndex(), std::stoi(navigator->selectNavView()->dataArr()[4]->text()) - 1);
    // Once it has disappeared, the navigator no longer follows grid taps.
    NSNotificationCenter::defaultCenter().post(ZBProblemCollectionView::cellSelectKey,
                                               std::make_shared<long>(0));
    EXPECT_NE(screen->itemIndex(), 0);
}

// The navigator button in the navigation bar opens the navigator from any problem, not only through
// "提交" on the last one; coming back shows the same problem.
TEST_F(PracticeAnsweringTest, TheNavigationBarsButtonOpensTheNavigator) {
    auto screen = open(openPractice());
    screen->setItemIndex(3);
    ASSERT_TRUE(driver_.tap(screen->rightBarButton()));
    advance(1);
    auto navigator = std::dynamic_pointer_cast<ZBProblemNavViewController>(navigation_->topViewController());
    ASSERT_TRUE(navigator);
    EXPECT_TRUE(driver_.findViewWithText("题目导航"));
    EXPECT_EQ(navigator->selectNavView()->dataArr().size() + navigator->subjectiveNavView()->dataArr().size(),
              static_cast<std::size_t>(Demo::openPracticeProblemCount));
    ASSERT_TRUE(driver_.tapBack());
    advance(1);
    EXPECT_EQ(navigation_->topViewController(), screen);
    EXPECT_EQ(screen->itemIndex(), 3);
}

TEST_F(PracticeAnsweringTest, TutoringSubmissionPostsAndLandsOverTheTutorList) {
    // The tutor list of the service stores the tutorings.
    bool done = false;
    ZBPracticeService::getTutorListWithSuccess([&](const ZBPracticeService::TutorList&) { done = true; },
                                               [&](const ZBNetWorkError&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    std::shared_ptr<ZBTutorModel> tutor;
    for (const auto& row : ZBTutorModel::excuteQueryWithCriteria("order by time DESC"))
        if (row->tutorId() == std::string(Demo::newTutorId)) tutor = row;
    ASSERT_TRUE(tutor);
    problems_ = problemsOf(Demo::newTutorId, true);
    ASSERT_FALSE(problems_.empty());
    auto viewModel = std::make_shared<ZBPracticeViewModel>(ZBPracticeViewModel::PracticeTypeTutor);
    viewModel->setTutorModel(tutor);
    viewModel->setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems_));
    auto tutorList = std::make_shared<standin::ZBTutorListViewController>();
    auto screen = open(viewModel, tutorList);
    EXPECT_EQ(tutor->phase(), 2);
    screen->rightBarButtonPressed();
    settle();
    auto navigator = std::dynamic_pointer_cast<ZBProblemNavViewController>(navigation_->topViewController());
    ASSERT_TRUE(navigator);
    EXPECT_TRUE(driver_.findViewWithText("提交个性化练习给老师"));

    // A refused post changes no phase and leaves the student on the navigator.
    failEnvelope(std::string("/v1/practices/mentorings/") + Demo::newTutorId + "/response", 20005);
    navigator->commitOperation();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !navigator->isSubmitting();
    }));
    EXPECT_EQ(tutor->phase(), 2);
    EXPECT_EQ(navigation_->topViewController(), navigator);
    EXPECT_TRUE(driver_.findViewContainingText("上传答案失败"));
    demo().clearFaults();

    demo().clearRequests();
    navigator->commitOperation();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !navigator->isSubmitting();
    }));
    std::vector<std::string> paths;
    for (const auto& request : demo().requests()) paths.push_back(request.method + " " + request.path);
    const std::string base = std::string("/v1/practices/mentorings/") + Demo::newTutorId;
    EXPECT_EQ(paths, (std::vector<std::string>{"GET " + base + "/analyses", "POST " + base + "/response"}));
    for (long index : viewModel->subjectiveIndexArr())
        EXPECT_EQ(viewModel->answerArr()[static_cast<std::size_t>(index)]->score().doubleValue(), -1);
    EXPECT_EQ(tutor->phase(), 3);
    EXPECT_EQ(
        ZBTutorModel::excuteQueryWithCriteria("where tutorId = ?", {Value(Demo::newTutorId)}).at(0)->phase(),
        3);
    settle();
    const auto& stack = navigation_->viewControllers();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[1], tutorList);
    EXPECT_TRUE(driver_.findViewWithText("提交成功"));
}

// Every problem of the practice: no layout constraint is broken (the scrolled content is fitted on half
// points), and the free-answer block ends at its photo button with nothing under it.
TEST_F(PracticeAnsweringTest, EveryProblemIsLaidOutWithoutABrokenConstraint) {
    auto screen = open(openPractice());
    const auto broken = [] {
        std::string text;
        for (const auto& finding : lintKeyWindow())
            if (finding.rule == LayoutLintRule::Unsatisfiable) text += finding.text() + "\n";
        return text;
    };
    EXPECT_EQ(broken(), "");
    for (int index = 0; index < Demo::openPracticeProblemCount; ++index) {
        screen->setItemIndex(index);
        settle();
        EXPECT_EQ(broken(), "") << index;
        if (screen->problemType() != ZBPracticeProblemViewModel::TypeFreeAnswer) continue;
        const auto& block = screen->subjectiveItemView();
        EXPECT_EQ(block->bounds().size.height, CGRectGetMaxY(block->inputAnswerButton()->frame())) << index;
    }
}
