// A restart while the service is away: the score tab and every other screen that reads stored data (the
// improve tab and its plan, self practice, the wrong-question book, the notice centre, the target colleges,
// the practice records), reached as a person reaches them, show what the account's file holds; once the
// service answers again, the next refresh brings its new data without a sign-out.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "DatabaseFileReaders.h"
#include "DemoDatabase.h"
#include "DemoMessageBox.h"
#include "DemoMessageServer.h"
#include "DemoScoreRoutes.h"
#include "ShellTestSupport.h"
#include "UILabel.h"
#include "WindowInputCommands.h"
#include "ZBDataBaseUtility.h"
#include "ZBExamModel.h"
#include "ZBGuideView.h"
#include "ZBIMService.h"
#include "ZBImproveViewController.h"
#include "ZBNoticeService.h"
#include "ZBPracticeListCell.h"
#include "ZBPracticeListStackView.h"
#include "ZBPracticeProblemAnswerItem.h"
#include "ZBPracticeProblemAnswerModel.h"
#include "ZBPracticeService.h"
#include "ZBScoreRankService.h"
#include "ZBScoreViewController.h"
#include "ZBTabBarController.h"

namespace {

// How the service is away at the restart.
enum class Away {
    refused,  // nothing listens: every request is refused at once
    hung,     // it takes the requests and does not answer
};

class StoredDataAfterRestartTest : public LinkedShellFixture {
protected:
    static constexpr const char* storedTotal = "602.5";  // the newest seeded exam's total

    std::shared_ptr<ZBScoreViewController> scoreTab() { return ShellFixture::scoreTab(delegate_); }
    // The total the score panel shows, as a person sees it; "" while it shows "暂无考试数据".
    std::string shownTotal() {
        driver_.settle();
        auto tab = scoreTab();
        if (!tab || driver_.findViewWithText("暂无考试数据")) return "";
        return driver_.isVisible(*tab->scoreLabel()) ? tab->scoreLabel()->text() : "";
    }

    // Signs the student in with the service up, waits for the exams on the score tab, then ends the app
    // as a person quits it.
    void signInLoadExamsAndQuit() {
        signInLoadExamsAndQuitAfter([] {});
    }
    // The same, doing `visit` before the quit.
    void signInLoadExamsAndQuitAfter(const std::function<void()>& visit) {
        delegate_ = launch();
        ASSERT_TRUE(signInOnLoginScreen());
        ASSERT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();
        // The first-use guide over the tabs is closed, as a person does.
        ASSERT_TRUE(closeFirstUseGuide());
        waitUntilNothingInFlight();
        visit();
        if (HasFatalFailure()) return;
        UIApplication::sharedApplication().terminate();
        resetApp();
        delegate_.reset();
    }

    // Starts the app again with the service away. `paths` are those the app asks for; refused, they answer
    // 503 too, for addresses the app keeps from the name service (the message box's).
    void relaunchWith(Away away, const std::set<std::string>& paths = {"/v1/user/user-session",
                                                                       "/mapi/v1/score/full-score"}) {
        DemoServer::Fault fault;
        if (away == Away::refused) {
            // Port 1 of the loopback: nobody listens there.
            useService("http://127.0.0.1:1");
            ZBEnvManager::sharedInstance().setEnvironmentParams();
            fault.httpStatus = 503;
        } else {
            fault.heldUntilReleased = true;
        }
        for (const auto& path : paths) demo().setFault(path, fault);
        demo().clearRequests();
        delegate_ = launch();
        ASSERT_TRUE(AuthorizationCenter::defaultCenter().account()) << "the stored account signs in";
    }

    // Signs in, quits, starts again with the service away: the stored exams show, and stay.
    void checkRestartWith(Away away) {
        ASSERT_NO_FATAL_FAILURE(signInLoadExamsAndQuit());
        ASSERT_NO_FATAL_FAILURE(relaunchWith(away));
        EXPECT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();
        // The panel keeps them while the service stays away.
        passTime(1);
        EXPECT_EQ(shownTotal(), storedTotal);

        // The held requests end with the test.
        demo().clearFaults();
        demo().releaseHeld();
    }

    // 李华 signs in on this device and signs out, then the demo student signs in: both students' files are
    // in the container, and the student's is the one the next start signs in with. Ends the app.
    void twoStudentsSignInAndQuit() {
        delegate_ = launch();
        ASSERT_TRUE(signInOnLoginScreen(DemoAccounts::freeChoiceStudent.login,
                                        DemoAccounts::freeChoiceStudent.password));
        ASSERT_TRUE(waitFor([&] { return shownTotal() == otherStudentsTotal; })) << "shows: " << shownTotal();
        ASSERT_TRUE(closeFirstUseGuide());
        waitUntilNothingInFlight();
        ASSERT_NO_FATAL_FAILURE(signOutToTheLoginScreen());
        ASSERT_TRUE(signInOnLoginScreen());
        ASSERT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();
        waitUntilNothingInFlight();
        UIApplication::sharedApplication().terminate();
        resetApp();
        delegate_.reset();
    }
    // Signs the account out to the login screen, its fields cleared as a person does to type an account.
    void signOutToTheLoginScreen() {
        AuthorizationCenter::defaultCenter().logout();
        ZBApplicationContext::sharedInstance().setIsManuallyLogInSuccess(false);
        NSNotificationCenter::defaultCenter().post(ZBShowLoginPageNotification);
        driver_.settle();
        // The login screen offers the last account.
        for (const char* field : {"loginNameTextField", "passwordTextField"}) {
            ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier(field)));
            ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier(
                field == std::string("loginNameTextField") ? "nameClearButton" : "passwordClearButton")));
        }
    }
    static std::string fileOf(const DemoAccount& account) {
        return AppConfig::documentPath() + "/" + account.userId + ".sqlite";
    }
    static std::string bytesOf(const std::string& path) {
        auto contents = NSFileManager::defaultManager().contentsAtPath(path);
        return contents ? std::string(contents->begin(), contents->end()) : "<missing>";
    }
    // The files kept aside for the student's file, whatever the reason its name tells.
    static std::vector<std::string> keptAside() {
        std::vector<std::string> kept;
        const std::string file = std::string(DemoAccounts::student.userId) + ".sqlite";
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(AppConfig::documentPath()))
            for (const char* why : {".damaged-", ".another-account-", ".emptied-"})
                if (name.rfind(file + why, 0) == 0) kept.push_back(AppConfig::documentPath() + "/" + name);
        return kept;
    }
    // Runs the app for `seconds` and answers how many toasts with the text it showed.
    long toastsShown(const std::string& text, double seconds) { return toastsShownOf({text}, seconds)[text]; }
    // The same for each of the texts, watched over the same time.
    std::map<std::string, long> toastsShownOf(const std::vector<std::string>& texts, double seconds) {
        std::map<std::string, std::vector<std::shared_ptr<UIView>>> seen;
        for (double passed = 0; passed < seconds; passed += 0.1) {
            driver_.settle();
            for (const auto& text : texts)
                for (const auto& view : driver_.findViews([&](UIView& view) {
                         auto label = dynamic_cast<UILabel*>(&view);
                         return label && label->text() == text;
                     }))
                    if (std::find(seen[text].begin(), seen[text].end(), view) == seen[text].end())
                        seen[text].push_back(view);
            passTime(0.1);
        }
        std::map<std::string, long> counts;
        for (const auto& text : texts) counts[text] = static_cast<long>(seen[text].size());
        return counts;
    }
    // How many times each of the two texts of a file set aside showed over `seconds`: another account's,
    // then a damaged file's.
    std::pair<long, long> setAsideToastsShown(double seconds) {
        auto shown = toastsShownOf({AppDelegate::anotherAccountsFileToast, AppDelegate::databaseRebuiltToast},
                                   seconds);
        return {shown[AppDelegate::anotherAccountsFileToast], shown[AppDelegate::databaseRebuiltToast]};
    }

    static constexpr const char* otherStudentsTotal = "843.5";  // 李华's newest exam's total

    std::shared_ptr<AppDelegate> delegate_;
};

// A screen that shows what the account's file holds, as a person reaches it: a tab, then a text on it.
struct StoredScreen {
    const char* name;
    long tab;
    const char* tap;        // on the tab's root; none for the root itself
    const char* emptyText;  // what the screen says when it holds nothing; none when it has no such text
    // Whether the stored rows show while the service holds the refresh. Self practice, the target colleges
    // and the practice records show them once the refresh has failed (a hung request fails at its time
    // limit); the improve tab's loading indicator covers its 详情 until its refresh ends.
    bool whileHung;
    // What of the screen must be the same after the restart; every text it shows when none.
    std::function<std::string(ScreenDriver&)> kept = nullptr;
};

// Self practice: its practices, and each subject item with the stored count of its weak points. Without
// the service the items are the four offered without subject packages, so they are not compared.
std::string practicesAndCounts(ScreenDriver& driver) {
    std::string kept;
    for (const auto& row : driver.findViewsOfClass<ZBPracticeListCell>())
        if (driver.isVisible(*row)) kept += row->titleLabel()->text() + "|";
    long shown = 0;
    for (const auto& item : driver.findViewsOfClass<ZBPracticeListStackView>()) {
        const std::string subject = item->titleLabel()->text();
        const long stored = ZBPracticeService::knowledgePointCountWithSubject(subject);
        shown += stored;
        if (item->contentLabel()->text() != ZBPracticeListStackView::knowledgeText(stored))
            kept += subject + " shows " + item->contentLabel()->text() + "|";
    }
    return kept + (shown > 0 ? "weak points shown" : "no weak points shown");
}

const StoredScreen storedScreens[] = {
    {"the improve tab", 1, nullptr, "薄弱知识点暂无", true},
    {"the improve plan", 1, "详情", nullptr, false},
    {"self practice", 1, "自主练习", "您还没有任何练习记录", false, practicesAndCounts},
    {"the wrong-question book", 0, "错题复习", "无错题信息", true},
    {"the notice centre", 2, "通知中心", "暂无数据", true},
    {"the target colleges", 2, "目标大学", nullptr, false},
    {"the practice records", 2, "练习记录", "暂无数据", false},
};

class StoredScreensAfterRestartTest : public StoredDataAfterRestartTest {
protected:
    static constexpr double toastTime = 1.5;  // a toast's time on screen and its fade

    std::string kept(const StoredScreen& screen) {
        driver_.settle();
        return screen.kept ? screen.kept(driver_) : shownTexts();
    }
    // The texts the top screen shows, in their order on screen.
    std::string shownTexts() {
        driver_.settle();
        auto top = driver_.topViewController();
        if (!top) return "<no screen>";
        std::string shown;
        for (const auto& text : driver_.visibleTexts())
            if (text.view->isDescendantOfView(top->view().get())) shown += text.text + "|";
        return shown;
    }
    // Taps as a person does, once the toasts a screen shows on the way have gone.
    bool reach(const StoredScreen& screen) {
        if (!driver_.tapTab(screen.tab)) return false;
        passTime(toastTime);
        if (screen.tap && !driver_.tapText(screen.tap)) return false;
        passTime(toastTime);
        return true;
    }
    bool showsEmpty(const StoredScreen& screen) {
        return screen.emptyText && driver_.findViewContainingText(screen.emptyText) != nullptr;
    }
    // Back to the tab's root.
    void backToTheTabs() {
        while (driver_.tapBack()) {
        }
        driver_.settle();
    }
    // Marks the first-use guide done, as a person who passed it once, and closes one that shows.
    void passTheGuide() {
        auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
        if (setting)
            setting->setUserKeyValue(Value::dictionary({{ZBImproveViewController::guideKey, Value(1)}}));
        if (auto guide = ZBAppController::defaultController().guideView()) guide->close();
        driver_.settle();
    }

    // Every path the app has asked the service for.
    std::set<std::string> pathsAsked() {
        std::set<std::string> paths;
        for (const auto& request : demo().requests()) paths.insert(request.path);
        return paths;
    }
    // Visits every screen until it has shown what the service answered (stored by then), noting what it
    // shows.
    void visitEveryScreen() {
        passTheGuide();
        ASSERT_TRUE(waitFor([] { return ZBNoticeService::unreadNoticeCount() > 0; }));
        for (const auto& screen : storedScreens) {
            SCOPED_TRACE(screen.name);
            ASSERT_TRUE(reach(screen));
            waitUntilNothingInFlight();
            before_[screen.name] = kept(screen);
            EXPECT_FALSE(showsEmpty(screen)) << before_[screen.name];
            backToTheTabs();
        }
    }

    // Signs in, visits every screen until it shows what the service answered, quits, starts again with
    // the service away, and visits them again: each shows what it showed before.
    void checkScreensAfterRestartWith(Away away) {
        ASSERT_NO_FATAL_FAILURE(signInLoadExamsAndQuitAfter([&] { visitEveryScreen(); }));
        ASSERT_NO_FATAL_FAILURE(relaunchWith(away, pathsAsked()));
        passTheGuide();
        for (const auto& screen : storedScreens) {
            if (away == Away::hung && !screen.whileHung) continue;
            SCOPED_TRACE(screen.name);
            ASSERT_TRUE(reach(screen));
            EXPECT_TRUE(waitFor([&] { return kept(screen) == before_[screen.name]; }))
                << "before: " << before_[screen.name] << "\nnow:    " << kept(screen);
            EXPECT_FALSE(showsEmpty(screen));
            backToTheTabs();
        }
        demo().clearFaults();
        demo().releaseHeld();
    }

    std::map<std::string, std::string> before_;
};

TEST_F(StoredScreensAfterRestartTest, EveryScreenShowsWhatTheFileHoldsWithTheServiceRefused) {
    checkScreensAfterRestartWith(Away::refused);
}

TEST_F(StoredScreensAfterRestartTest, EveryScreenShowsWhatTheFileHoldsWithTheServiceHung) {
    checkScreensAfterRestartWith(Away::hung);
}

// 李华's file copied over the student's while the app is ended. Started again with the service away, the
// app keeps that file aside, shows none of 李华's exams as the student's, and says why nothing is stored.
class AnotherStudentsFileTest : public StoredDataAfterRestartTest {
protected:
    void checkRestartWith(Away away) {
        ASSERT_NO_FATAL_FAILURE(twoStudentsSignInAndQuit());
        const std::string theirs = bytesOf(fileOf(DemoAccounts::freeChoiceStudent));
        ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(fileOf(DemoAccounts::student), theirs));

        ASSERT_NO_FATAL_FAILURE(relaunchWith(away));
        EXPECT_EQ(setAsideToastsShown(3), std::make_pair(1L, 0L)) << "told once, as another account's file";
        EXPECT_NE(shownTotal(), otherStudentsTotal);
        EXPECT_EQ(shownTotal(), "");
        const auto aside = keptAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(bytesOf(aside[0]), theirs);
        EXPECT_EQ(bytesOf(fileOf(DemoAccounts::freeChoiceStudent)), theirs);

        demo().clearFaults();
        demo().releaseHeld();
    }
};

TEST_F(AnotherStudentsFileTest, CopiedOverWhileEndedItIsKeptAsideAtTheRestartWithTheServiceRefused) {
    checkRestartWith(Away::refused);
}

TEST_F(AnotherStudentsFileTest, CopiedOverWhileEndedItIsKeptAsideAtTheRestartWithTheServiceHung) {
    checkRestartWith(Away::hung);
}

// 李华's file put in the student's place while the app runs, as a new file moved over the name or copied over
// the open one in place: the next practice answer goes into a new file of the student's, not into 李华's,
// which is kept aside as it was; the person is told, and the store shows none of 李华's data. A damaged
// file is told as such.
class FileChangedWhileTheAppRunsTest : public AnotherStudentsFileTest {
protected:
    enum class Put { movedOver, copiedOver };
    // The exams the store lists, with the totals.
    static std::vector<std::string> storedExams() {
        std::vector<std::string> exams;
        for (const auto& exam : ZBExamModel::listAllObjects())
            exams.push_back(exam->examId().value_or("") + " " + exam->realScore().stringValue());
        return exams;
    }
    static std::vector<std::string> examsIn(const std::string& path) {
        std::vector<std::string> exams;
        for (const auto& row : rowsOf(path, "select examId, realScore from ZBExamModel order by Id"))
            exams.push_back(row.at("examId").stringValue() + " " + row.at("realScore").stringValue());
        return exams;
    }

    // `contents` of the file put in place; `anotherAccounts`: the person is told of another account's file
    // (else of a damaged one).
    void checkPutWhileRunning(Put put, const std::function<std::string()>& contents, bool anotherAccounts) {
        ASSERT_NO_FATAL_FAILURE(twoStudentsSignInAndQuit());
        const std::string theirs = bytesOf(fileOf(DemoAccounts::freeChoiceStudent));
        const std::vector<std::string> theirExams = examsIn(fileOf(DemoAccounts::freeChoiceStudent));
        ASSERT_FALSE(theirExams.empty());
        delegate_ = launch();
        ASSERT_TRUE(AuthorizationCenter::defaultCenter().account());
        ASSERT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();
        // The copy lands while the app rests: no answer awaited and no store write under way on a
        // background queue. A copy that meets the app's own commit half way is a file written by two at
        // once, which the queue's own tests cover.
        ASSERT_TRUE(waitUntilResting());
        ASSERT_FALSE(storedExams().empty());

        const std::string putThere = contents();
        const std::string path = fileOf(DemoAccounts::student);
        if (put == Put::movedOver) {
            ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(path, putThere));
        } else {
            const std::string staged = AppConfig::documentPath() + "/staged.tmp";
            ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(staged, putThere));
            ASSERT_TRUE(
                std::filesystem::copy_file(staged, path, std::filesystem::copy_options::overwrite_existing));
            ASSERT_TRUE(NSFileManager::defaultManager().removeItemAtPath(staged));
        }
        auto answer = ZBPracticeProblemAnswerModel::object();
        answer->setPracticeId("after-the-copy");
        answer->setProblemId("1");
        auto choice = ZBPracticeProblemAnswerItem::object();
        choice->setType("0");
        choice->setValue("A");
        answer->setAnswers({choice});
        const auto refused = ZBPracticeService::saveAnswer(answer);
        if (put == Put::movedOver) {
            // A file moved whole over the open one is judged at once, and the answer lands in the new file.
            EXPECT_FALSE(refused);
        } else {
            // Bytes written into the open file are judged once it has stood still; the answer is kept
            // meanwhile and lands in the new file.
            for (double passed = 0; passed < SQLiteDatabaseQueue::defaultStillMoment + 1; passed += 0.5)
                passTime(0.5);
            ASSERT_FALSE(keptAside().empty());
        }
        EXPECT_EQ(setAsideToastsShown(3), anotherAccounts ? std::make_pair(1L, 0L) : std::make_pair(0L, 1L));
        // The file gone aside, the screens ask the service again and store its answers in the new file: the
        // store and the file are compared once those writes are done: the file is read past the app's lock,
        // and a commit under way meanwhile reads as half written.
        ASSERT_TRUE(waitUntilResting());

        const auto aside = keptAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(bytesOf(aside[0]), putThere);
        EXPECT_EQ(bytesOf(fileOf(DemoAccounts::freeChoiceStudent)), theirs);
        const auto stored = ZBPracticeService::fetchStoredAnswersOfPractice("after-the-copy");
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]->answersValuesString(), "A");
        EXPECT_EQ(
            rowsOf(path, "select answersValuesString from ZBPracticeProblemAnswerModel where practiceId = ?",
                   {Value("after-the-copy")})
                .size(),
            1u);
        // 李华's exams are nowhere the student's screens read them: the store lists what the student's
        // new file holds.
        EXPECT_EQ(storedExams(), examsIn(path));
        for (const auto& exam : storedExams())
            EXPECT_EQ(std::count(theirExams.begin(), theirExams.end(), exam), 0) << exam;
        EXPECT_NE(shownTotal(), otherStudentsTotal);
    }
    std::function<std::string()> theOtherStudentsFile() const {
        return [] { return bytesOf(fileOf(DemoAccounts::freeChoiceStudent)); };
    }
};

// 李华's file copied over the student's in place while the score tab sits idle: the queue's own look hears it
// with nothing tapped. 成绩查询, opened while the file is judged, shows the student's scores once the
// judgement is done, without being opened again; opened after it, at once. Nothing says storage failed, and
// the person hears once that the file was another account's.
class ScoreQueryWhileTheFileIsJudgedTest : public FileChangedWhileTheAppRunsTest {
protected:
    void checkScoreQueryOpened(bool whileJudged) {
        ASSERT_NO_FATAL_FAILURE(twoStudentsSignInAndQuit());
        const std::string theirs = bytesOf(fileOf(DemoAccounts::freeChoiceStudent));
        delegate_ = launch();
        ASSERT_TRUE(AuthorizationCenter::defaultCenter().account());
        ASSERT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();
        ASSERT_TRUE(waitUntilResting());
        const std::string path = fileOf(DemoAccounts::student);
        const std::string staged = AppConfig::documentPath() + "/staged.tmp";
        ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(staged, theirs));
        ASSERT_TRUE(
            std::filesystem::copy_file(staged, path, std::filesystem::copy_options::overwrite_existing));
        ASSERT_TRUE(NSFileManager::defaultManager().removeItemAtPath(staged));
        passTime(0.6);
        auto queue = ModelObject::queueFor(ZBExamModel::cls());
        ASSERT_TRUE(queue);
        ASSERT_TRUE(queue->isJudgingAFile()) << "the copy was not heard while the app sat idle";

        const std::vector<std::string> texts = {ZBNetWorkError::storageFailureText,
                                                AppDelegate::anotherAccountsFileToast};
        std::map<std::string, long> told;
        if (!whileJudged) {
            // Watched until the notice has gone, so that the one seen after the tap is a new one.
            told = toastsShownOf(texts, SQLiteDatabaseQueue::defaultStillMoment + 6);
            ASSERT_FALSE(queue->isJudgingAFile());
        }
        ASSERT_TRUE(driver_.tapText("成绩查询"));
        for (const auto& [text, count] : toastsShownOf(texts, SQLiteDatabaseQueue::defaultStillMoment + 3))
            told[text] += count;
        EXPECT_EQ(told[ZBNetWorkError::storageFailureText], 0);
        EXPECT_EQ(told[AppDelegate::anotherAccountsFileToast], 1);
        EXPECT_TRUE(waitFor([&] {
            driver_.settle();
            return driver_.findViewContainingText(storedTotal) != nullptr;
        })) << "the score query page does not show the student's scores";
        EXPECT_FALSE(driver_.findViewContainingText("还没有发布成绩哦")) << "the page says it has no scores";
        EXPECT_FALSE(driver_.findViewContainingText(otherStudentsTotal)) << "the other student's total shows";
    }
};

TEST_F(ScoreQueryWhileTheFileIsJudgedTest, OpenedDuringTheJudgementItFillsOnceItIsDone) {
    checkScoreQueryOpened(true);
}

TEST_F(ScoreQueryWhileTheFileIsJudgedTest, OpenedAfterTheJudgementItShowsTheScoresAtOnce) {
    checkScoreQueryOpened(false);
}

TEST_F(FileChangedWhileTheAppRunsTest, AnotherStudentsFileMovedOverTakesNoAnswerOfTheStudent) {
    checkPutWhileRunning(Put::movedOver, theOtherStudentsFile(), true);
}

TEST_F(FileChangedWhileTheAppRunsTest, AnotherStudentsFileCopiedOverInPlaceTakesNoAnswerOfTheStudent) {
    checkPutWhileRunning(Put::copiedOver, theOtherStudentsFile(), true);
}

TEST_F(FileChangedWhileTheAppRunsTest, ADamagedFileCopiedOverInPlaceIsToldAsDamaged) {
    checkPutWhileRunning(
        Put::copiedOver,
        [] {
            std::string bytes = bytesOf(fileOf(DemoAccounts::student));
            std::fill(bytes.begin(), bytes.begin() + 100, 'x');
            return bytes;
        },
        false);
}

TEST_F(StoredDataAfterRestartTest, TheScoreTabShowsTheStoredExamsWithTheServiceRefused) {
    checkRestartWith(Away::refused);
}

TEST_F(StoredDataAfterRestartTest, TheScoreTabShowsTheStoredExamsWithTheServiceHung) {
    checkRestartWith(Away::hung);
}

// Restarted with the service refused, the tab shows the stored exams. Once the service answers again with
// a newer exam, coming back to the app shows it, even when another screen's refresh (the practice list's,
// the rank tools') stored that exam first.
TEST_F(StoredDataAfterRestartTest, TheServiceBackBringsTheNewExamsWithoutASignOut) {
    ASSERT_NO_FATAL_FAILURE(signInLoadExamsAndQuit());
    ASSERT_NO_FATAL_FAILURE(relaunchWith(Away::refused));
    ASSERT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();

    ASSERT_TRUE(
        DemoScoreRoutes::setAnswer(demo(), DemoAccounts::student.userId, DemoScoreRoutes::generatedExams(4)));
    demo().clearFaults();
    useService(demo().baseURL());
    ZBEnvManager::sharedInstance().setEnvironmentParams();

    bool answered = false;
    ZBScoreRankService::getExamInfosSyncWithSuccess(
        [&](const ZBScoreRankService::ExamList&, bool) { answered = true; },
        [&](const ZBNetWorkError&) { answered = true; });
    ASSERT_TRUE(waitFor([&] {
        auto newest = ZBScoreRankService::fetchNewestExamInfo();
        return answered && newest && newest->examId() == std::optional<std::string>("G4");
    })) << "another screen's refresh stores the newer exam";
    EXPECT_EQ(shownTotal(), storedTotal) << "the tab has not refreshed yet";

    UIApplication::sharedApplication().enterBackground();
    UIApplication::sharedApplication().enterForeground();
    auto newest = ZBScoreRankService::fetchNewestExamInfo();
    ASSERT_TRUE(newest);
    const std::string newTotal = ZBScoreViewController::scoreText(newest->realScore());
    ASSERT_NE(newTotal, storedTotal);
    EXPECT_TRUE(waitFor([&] { return shownTotal() == newTotal; })) << "shows: " << shownTotal();
}

// A container where the account's file cannot be made (a folder stands in its place, which holds whoever runs
// the app): the session runs on a database in memory, so the improve tab and the target colleges show
// what the service answers, and the person is told once, at the sign-in, that nothing is kept here. The
// next start tries the file again, and tells again.
TEST_F(StoredScreensAfterRestartTest, WithNowhereToStoreEveryScreenShowsWhatTheServiceAnswers) {
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(fileOf(DemoAccounts::student)));
    delegate_ = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    EXPECT_EQ(toastsShown(AppDelegate::storageUnavailableToast, 3), 1);
    ASSERT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();
    passTheGuide();

    const auto improveTab =
        std::find_if(std::begin(storedScreens), std::end(storedScreens),
                     [](const StoredScreen& s) { return s.name == std::string("the improve tab"); });
    const auto colleges =
        std::find_if(std::begin(storedScreens), std::end(storedScreens),
                     [](const StoredScreen& s) { return s.name == std::string("the target colleges"); });
    ASSERT_TRUE(reach(*improveTab));
    EXPECT_TRUE(waitFor([&] {
        waitUntilNothingInFlight();
        driver_.settle();
        return driver_.findViewContainingText("薄弱知识点") && !showsEmpty(*improveTab);
    })) << shownTexts();
    backToTheTabs();
    ASSERT_TRUE(reach(*colleges));
    waitUntilNothingInFlight();
    EXPECT_FALSE(driver_.findViewContainingText("发布成绩后即可使用预测")) << shownTexts();
    EXPECT_TRUE(driver_.findViewContainingText("目标全省")) << shownTexts();
    backToTheTabs();
    EXPECT_EQ(toastsShown(AppDelegate::storageUnavailableToast, 2), 0) << "told once";

    // Started again: the automatic sign-in (both its hooks) tries the file again and tells once.
    UIApplication::sharedApplication().terminate();
    resetApp();
    delegate_ = launch();
    ASSERT_TRUE(AuthorizationCenter::defaultCenter().account());
    EXPECT_EQ(toastsShown(AppDelegate::storageUnavailableToast, 5), 1);
    bool isDirectory = false;
    EXPECT_TRUE(
        NSFileManager::defaultManager().fileExistsAtPath(fileOf(DemoAccounts::student), &isDirectory) &&
        isDirectory);
}

// A file that holds what the app reads but where one record table cannot be made (an index of another
// table holds its name): the file cannot serve, so the session runs in memory, the service's answers show,
// and the person is told once.
TEST_F(StoredDataAfterRestartTest, AFileWhereOneRecordTableCannotBeMadeLeavesTheSessionInMemory) {
    const std::string path = fileOf(DemoAccounts::student);
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(AppConfig::documentPath()));
    {
        auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
        ASSERT_TRUE(queue);
        queue->inDatabase([](SQLiteDatabase& db) {
            ASSERT_TRUE(db.executeUpdate("create table Blocker (x)"));
            ASSERT_TRUE(db.executeUpdate("create index ZBNotice on Blocker (x)"));
        });
    }
    ASSERT_EQ(namesOf(path, "index"), std::set<std::string>{"ZBNotice"});

    delegate_ = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    EXPECT_EQ(toastsShown(AppDelegate::storageUnavailableToast, 3), 1);
    EXPECT_TRUE(ZBDataBaseUtility::isInMemory());
    EXPECT_TRUE(ZBDataBaseUtility::isSetUpForAccount(DemoAccounts::student.userId, false));
    EXPECT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();
    waitUntilNothingInFlight();
    EXPECT_EQ(toastsShown(AppDelegate::storageUnavailableToast, 2), 0) << "told once";
    EXPECT_TRUE(rowsOf(path, "select * from ZBExamModel").empty()) << "the session's rows went into the file";
}

// Signed in where the file cannot be made (a folder stands in its place), signed out, the place freed, and
// signed in again in the same run: the file is made and used from then on.
TEST_F(StoredDataAfterRestartTest, AfterASessionInMemoryTheNextSignInOfTheRunMakesTheFile) {
    const std::string path = fileOf(DemoAccounts::student);
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(path));
    delegate_ = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    ASSERT_TRUE(ZBDataBaseUtility::isInMemory());
    ASSERT_EQ(toastsShown(AppDelegate::storageUnavailableToast, 3), 1);
    ASSERT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();
    ASSERT_TRUE(closeFirstUseGuide());
    waitUntilNothingInFlight();

    ASSERT_NO_FATAL_FAILURE(signOutToTheLoginScreen());
    ASSERT_TRUE(NSFileManager::defaultManager().removeItemAtPath(path));
    ASSERT_TRUE(signInOnLoginScreen());
    EXPECT_FALSE(ZBDataBaseUtility::isInMemory());
    EXPECT_EQ(toastsShown(AppDelegate::storageUnavailableToast, 3), 0);
    bool isDirectory = true;
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(path, &isDirectory) && !isDirectory);
    EXPECT_TRUE(waitFor([&] {
        waitUntilNothingInFlight();
        return !rowsOf(path, "select * from ZBExamModel").empty();
    })) << "the service's exams are kept in the file";
}

// What the service answers anew once it is back, and what the screen then shows.
struct ChangedAnswer {
    const char* screen;  // a row of storedScreens
    std::function<void(DemoServer&)> change;
    const char* newText;             // shown once the screen has refreshed
    const char* goneText = nullptr;  // no longer shown then
};

constexpr const char* student = DemoMessageBox::seededOwner;
// 2017-04-01, 12:00 UTC: the same day in every zone the tests run in.
constexpr long long newPracticeTime = 1491048000000;

void addSubmittedPractice(DemoServer& demo) {
    demo.database().execute(
        "INSERT INTO practice (id, account_id, kind, subject, time, content, weak_count, submit_status) "
        "VALUES ('restart-new', ?, 'specific', 5, ?, '本次练习针对服务回来后的知识点', 1, 1)",
        {std::string(student), long(newPracticeTime)});
}

const ChangedAnswer changedAnswers[] = {
    {"the improve tab",
     [](DemoServer& demo) {
         demo.database().execute("DELETE FROM practice_weak WHERE account_id = ? AND subject != '数学'",
                                 {std::string(student)});
     },
     "薄弱知识点2个", "薄弱知识点16个"},
    {"the improve plan", nullptr, "数学：2个", "英语：3个"},
    {"self practice", addSubmittedPractice, "本次练习针对服务回来后的知识点"},
    {"the wrong-question book",
     [](DemoServer& demo) {
         DemoServer::Fault fault;
         fault.body = R"({"code":0,"msg":"success","data":[{"subject":"生物","noReview":3,)"
                      R"("semesterList":[{"name":"高二上学期","wrongNum":3}]}]})";
         demo.setFault("/mapi/v1/wrong-info", fault);
     },
     "生物"},
    {"the notice centre",
     [](DemoServer& demo) {
         demo.messageServer().pushNotice(
             student,
             R"({"body":"服务回来后的通知","time_stamp":"1491048000","mode":"0","data":"http://127.0.0.1/p"})");
     },
     "服务回来后的通知"},
    {"the target colleges",
     [](DemoServer& demo) {
         demo.database().execute(
             "INSERT INTO college_target (account_id, college_id, percent) SELECT ?, id, '12.5' FROM college "
             "WHERE region_code = '001011' AND id NOT IN (SELECT college_id FROM college_target WHERE "
             "account_id = ?) ORDER BY id LIMIT 1",
             {std::string(student), std::string(student)});
     },
     "目标全省12.5%"},
    // The practice added for self practice, submitted.
    {"the practice records", nullptr, "2017-04-01"},
};

// Started again with the service refused, each screen shows what the file holds; once the service
// answers again with changed data, coming back to the app and opening the screen again shows the new
// data, without a sign-out.
TEST_F(StoredScreensAfterRestartTest, TheServiceBackBringsEachScreensNewDataWithoutASignOut) {
    ASSERT_NO_FATAL_FAILURE(signInLoadExamsAndQuitAfter([&] { visitEveryScreen(); }));
    ASSERT_NO_FATAL_FAILURE(relaunchWith(Away::refused, pathsAsked()));
    passTheGuide();
    for (const auto& screen : storedScreens) {
        SCOPED_TRACE(screen.name);
        ASSERT_TRUE(reach(screen));
        EXPECT_FALSE(showsEmpty(screen));
        backToTheTabs();
    }

    // The service answers again where the app looks for it (a real service keeps its address), with
    // changed data.
    demo().clearFaults();
    pointAppAtDemo();
    for (const auto& answer : changedAnswers)
        if (answer.change) answer.change(demo());
    // The person comes back to the app after a while away: the message link, closed meanwhile, comes up
    // again, and the notice centre's pull goes over it.
    UIApplication::sharedApplication().enterBackground();
    UIApplication::sharedApplication().enterForeground();
    waitUntilNothingInFlight();
    EXPECT_TRUE(waitFor([] { return ZBIMService::isConnectedWithCurrentToken(); }, 30));

    for (const auto& answer : changedAnswers) {
        SCOPED_TRACE(answer.screen);
        const auto screen =
            std::find_if(std::begin(storedScreens), std::end(storedScreens),
                         [&](const StoredScreen& s) { return s.name == std::string(answer.screen); });
        ASSERT_NE(screen, std::end(storedScreens));
        ASSERT_TRUE(reach(*screen));
        EXPECT_TRUE(waitFor([&] {
            waitUntilNothingInFlight();
            driver_.settle();
            return driver_.findViewContainingText(answer.newText) &&
                   !(answer.goneText && driver_.findViewContainingText(answer.goneText));
        })) << "shows: "
            << shownTexts();
        backToTheTabs();
    }
}

}  // namespace
