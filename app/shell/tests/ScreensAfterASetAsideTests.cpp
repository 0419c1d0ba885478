// What the screens show after the account's file was set aside while the app runs (another student's file,
// or a damaged one, put in its place): nothing of the old file stays on them, and each asks the service
// again. The improve tab shows the student's figures again, without a trip to the background, and the
// wrong-question book counts the student's exams without the score query opened first. The notices the
// file held come again from the message box: the tutoring badge and the tab bar's dot show again.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "BadgeView.h"
#include "DemoAccounts.h"
#include "DemoMessageBox.h"
#include "ShellTestSupport.h"
#include "UILabel.h"
#include "ZBDataBaseUtility.h"
#include "ZBImproveViewController.h"
#include "ZBNoticeService.h"
#include "ZBTabBarController.h"
#include "ZBWQCollectionHeaderView.h"
#include "ZBWQCollectionView.h"
#include "ZBWrongQuestionController.h"

namespace {

// The demo student's figures as the service's seed has them.
constexpr const char* newestTotal = "602.5";         // the newest exam's total
constexpr const char* otherStudentsTotal = "843.5";  // 李华's newest exam's total
constexpr const char* examCount = "3";               // the April, midterm and final exams
// The improve tab: the weak points the service names for the student, the points they carry, and the grade
// rank of the final exam against the midterm's (90 → 41).
const std::vector<std::string> improveFigures = {"薄弱知识点16个", "中/高考占237分", "49名"};
// A toast about the account's file, read and faded.
constexpr double toastTime = 3;

enum class PutInPlace { anotherStudentsFile, aDamagedFile };

struct SetAsideCase {
    const char* name;
    PutInPlace put;
};
void PrintTo(const SetAsideCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreensAfterASetAsideTest : public LinkedShellFixture,
                                  public ::testing::WithParamInterface<SetAsideCase> {
protected:
    static std::string fileOf(const DemoAccount& account) {
        return AppConfig::documentPath() + "/" + account.userId + ".sqlite";
    }
    static std::string bytesOf(const std::string& path) {
        auto contents = NSFileManager::defaultManager().contentsAtPath(path);
        return contents ? std::string(contents->begin(), contents->end()) : "<missing>";
    }

    std::string shownTotal() {
        driver_.settle();
        auto tab = scoreTab(delegate_);
        if (!tab || driver_.findViewWithText("暂无考试数据")) return "";
        return driver_.isVisible(*tab->scoreLabel()) ? tab->scoreLabel()->text() : "";
    }
    // Whether every one of the texts shows.
    bool shows(const std::vector<std::string>& texts) {
        driver_.settle();
        for (const auto& text : texts) {
            auto view = driver_.findViewWithText(text);
            if (!view || !driver_.isVisible(*view)) return false;
        }
        return true;
    }
    // The texts the top screen shows, for a failure's message.
    std::string shownTexts() {
        driver_.settle();
        auto top = driver_.topViewController();
        if (!top) return "<no screen>";
        std::string shown;
        for (const auto& text : driver_.visibleTexts())
            if (text.view->isDescendantOfView(top->view().get())) shown += text.text + "|";
        return shown;
    }
    // The number of exams the wrong-question book's header shows.
    std::string shownExamCount() {
        driver_.settle();
        auto book = std::dynamic_pointer_cast<ZBWrongQuestionController>(driver_.topViewController());
        return book ? book->wqCollectionView()->headerView()->examNumLabel()->text() : "<not on top>";
    }
    void signOutToTheLoginScreen() {
        AuthorizationCenter::defaultCenter().logout();
        ZBApplicationContext::sharedInstance().setIsManuallyLogInSuccess(false);
        NSNotificationCenter::defaultCenter().post(ZBShowLoginPageNotification);
        driver_.settle();
        for (const char* field : {"loginNameTextField", "passwordTextField"}) {
            ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier(field)));
            ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier(
                field == std::string("loginNameTextField") ? "nameClearButton" : "passwordClearButton")));
        }
    }
    // 李华 signs in on this device and signs out, then the demo student signs in and passes the first-use
    // guide: both students' files are in the container, the student's open.
    void twoStudentsSignIn() {
        delegate_ = launch();
        ASSERT_TRUE(signInOnLoginScreen(DemoAccounts::freeChoiceStudent.login,
                                        DemoAccounts::freeChoiceStudent.password));
        ASSERT_TRUE(waitFor([&] { return shownTotal() == otherStudentsTotal; })) << "shows: " << shownTotal();
        ASSERT_TRUE(closeFirstUseGuide());
        waitUntilNothingInFlight();
        ASSERT_NO_FATAL_FAILURE(signOutToTheLoginScreen());
        ASSERT_TRUE(signInOnLoginScreen());
        ASSERT_TRUE(waitFor([&] { return shownTotal() == newestTotal; })) << "shows: " << shownTotal();
        waitUntilNothingInFlight();
        auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
        ASSERT_TRUE(setting);
        setting->setUserKeyValue(Value::dictionary({{ZBImproveViewController::guideKey, Value(1)}}));
        if (auto guide = ZBAppController::defaultController().guideView()) guide->close();
        driver_.settle();
    }
    // What is put in the student's file's place, as a new file moved over its name.
    void putInPlace(PutInPlace put) {
        std::string bytes = put == PutInPlace::anotherStudentsFile
                                ? bytesOf(fileOf(DemoAccounts::freeChoiceStudent))
                                : bytesOf(fileOf(DemoAccounts::student));
        if (put == PutInPlace::aDamagedFile) std::fill(bytes.begin(), bytes.begin() + 100, 'x');
        ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(fileOf(DemoAccounts::student), bytes));
    }
    // The number the tutoring badges of the improve tab show ("" without one), and whether the tab bar's dot
    // for unread notices shows.
    std::string shownTutoringBadge() {
        driver_.settle();
        std::string shown;
        for (const auto& badge : driver_.findViewsOfClass<BadgeView>())
            if (driver_.isVisible(*badge)) shown += badge->value();
        return shown;
    }
    bool showsNoticeDot() {
        driver_.settle();
        auto tabs = delegate_ ? delegate_->tabBarController() : nullptr;
        return tabs && tabs->badgeView()->alpha() > 0;
    }
    // Waits until the file in place has been met and set aside.
    bool waitForTheSetAside() {
        return waitFor([&] { return setAside_ > 0; });
    }
    // Puts the file in place and has a store operation meet it; false when it was not set aside then.
    bool putInPlaceAndMeet(PutInPlace put) {
        const int before = setAside_;
        putInPlace(put);
        if (::testing::Test::HasFatalFailure()) return false;
        ZBNoticeService::unreadNoticeCount();  // a store operation meets the file
        return setAside_ == before + 1;
    }
    static std::string textOf(PutInPlace put) {
        return put == PutInPlace::anotherStudentsFile ? AppDelegate::anotherAccountsFileToast
                                                      : AppDelegate::databaseRebuiltToast;
    }
    // The notices about the account's file over `seconds`: each one's text as it came on screen, and the
    // most that showed at once.
    struct Told {
        std::vector<std::string> texts;
        std::size_t atOnce = 0;
    };
    Told noticesTold(double seconds) {
        const std::vector<std::string> texts = {textOf(PutInPlace::anotherStudentsFile),
                                                textOf(PutInPlace::aDamagedFile)};
        Told told;
        std::vector<std::shared_ptr<UIView>> seen;
        for (double passed = 0; passed < seconds; passed += 0.1) {
            driver_.settle();
            const auto shown = driver_.findViews([&](UIView& view) {
                auto label = dynamic_cast<UILabel*>(&view);
                return label && driver_.isVisible(view) &&
                       std::find(texts.begin(), texts.end(), label->text()) != texts.end();
            });
            told.atOnce = std::max(told.atOnce, shown.size());
            for (const auto& view : shown) {
                if (std::find(seen.begin(), seen.end(), view) != seen.end()) continue;
                seen.push_back(view);
                told.texts.push_back(std::static_pointer_cast<UILabel>(view)->text());
            }
            passTime(0.1);
        }
        return told;
    }

    void SetUp() override {
        LinkedShellFixture::SetUp();
        NSNotificationCenter::defaultCenter().addObserver(this,
                                                          ZBDataBaseUtility::accountFileSetAsideNotification,
                                                          [this](const NSNotification&) { ++setAside_; });
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        LinkedShellFixture::TearDown();
    }

    std::shared_ptr<AppDelegate> delegate_;
    std::atomic<int> setAside_{0};
};

// The improve tab showed the student's figures; the file is put in place, and the tab met it when shown
// again: once the set-aside is told, the tab shows the figures again, and switching tabs keeps them.
TEST_P(ScreensAfterASetAsideTest, TheImproveTabShowsTheStudentsFiguresAgain) {
    ASSERT_NO_FATAL_FAILURE(twoStudentsSignIn());
    ASSERT_TRUE(driver_.tapTab(1));
    ASSERT_TRUE(waitFor([&] { return shows(improveFigures); })) << shownTexts();

    ASSERT_TRUE(driver_.tapTab(0));
    ASSERT_NO_FATAL_FAILURE(putInPlace(GetParam().put));
    ASSERT_TRUE(driver_.tapTab(1));
    ASSERT_TRUE(waitForTheSetAside());
    EXPECT_TRUE(waitFor([&] { return shows(improveFigures); })) << shownTexts();
    waitUntilNothingInFlight();
    for (long tab : {0L, 2L, 1L}) ASSERT_TRUE(driver_.tapTab(tab));
    EXPECT_TRUE(shows(improveFigures)) << shownTexts();
    EXPECT_NE(shownTotal(), otherStudentsTotal);
}

// The file is met on another tab; the book, opened from the score tab at once, counts the student's exams
// without the score query opened first.
TEST_P(ScreensAfterASetAsideTest, TheWrongQuestionBookCountsTheStudentsExams) {
    ASSERT_NO_FATAL_FAILURE(twoStudentsSignIn());
    ASSERT_TRUE(driver_.tapText("错题复习"));
    ASSERT_TRUE(waitFor([&] { return shownExamCount() == examCount; })) << shownExamCount();
    ASSERT_TRUE(driver_.tapBack());
    passTime(1);

    ASSERT_NO_FATAL_FAILURE(putInPlace(GetParam().put));
    ASSERT_TRUE(driver_.tapTab(1));
    ASSERT_TRUE(waitForTheSetAside());
    passTime(toastTime);  // the person reads why nothing is stored
    ASSERT_TRUE(driver_.tapTab(0));
    ASSERT_TRUE(driver_.tapText("错题复习"));
    EXPECT_TRUE(waitFor([&] { return shownExamCount() == examCount; })) << shownExamCount() << "\n"
                                                                        << shownTexts();
    ASSERT_TRUE(driver_.tapBack());
    passTime(1);
    EXPECT_TRUE(waitFor([&] { return shownTotal() == newestTotal; })) << "shows: " << shownTotal();
}

// The student's notices were synced into the file; the file is put in place and met: the notices come
// again from the message box without a trip to the background, and the badges count them again.
TEST_P(ScreensAfterASetAsideTest, TheNoticeBadgesCountTheBoxsNoticesAgain) {
    const std::string tutorings = std::to_string(DemoMessageBox::seededTutoringNotices);
    const long notices = DemoMessageBox::seededGeneralNotices + DemoMessageBox::seededTutoringNotices;
    ASSERT_NO_FATAL_FAILURE(twoStudentsSignIn());
    ASSERT_TRUE(driver_.tapTab(1));
    ASSERT_TRUE(waitFor([&] { return shownTutoringBadge() == tutorings && showsNoticeDot(); }))
        << "badge: " << shownTutoringBadge();
    ASSERT_EQ(ZBNoticeService::unreadNoticeCount(), notices);

    ASSERT_TRUE(driver_.tapTab(0));
    ASSERT_NO_FATAL_FAILURE(putInPlace(GetParam().put));
    ASSERT_TRUE(driver_.tapTab(1));
    ASSERT_TRUE(waitForTheSetAside());
    EXPECT_TRUE(waitFor([&] { return ZBNoticeService::unreadNoticeCount() == notices && showsNoticeDot(); }))
        << "notices: " << ZBNoticeService::unreadNoticeCount() << ", dot: " << showsNoticeDot();
    waitUntilNothingInFlight();
    EXPECT_EQ(ZBNoticeService::unreadNoticeCount(), notices);  // each notice once
    EXPECT_EQ(ZBNoticeService::unreadTutoringCount(), DemoMessageBox::seededTutoringNotices);
    // The improve tab counts its tutorings when shown.
    for (long tab : {0L, 1L}) ASSERT_TRUE(driver_.tapTab(tab));
    EXPECT_TRUE(waitFor([&] { return shownTutoringBadge() == tutorings; }))
        << "badge: " << shownTutoringBadge();
}

// Set-asides close together: the same file met twice, then the other kind, before the first notice has gone.
// The person reads each notice once, one after the other, never one drawn over another.
TEST_P(ScreensAfterASetAsideTest, SetAsidesCloseTogetherAreToldOneAtATime) {
    const PutInPlace first = GetParam().put;
    const PutInPlace other =
        first == PutInPlace::anotherStudentsFile ? PutInPlace::aDamagedFile : PutInPlace::anotherStudentsFile;
    ASSERT_NO_FATAL_FAILURE(twoStudentsSignIn());
    passTime(toastTime);
    for (PutInPlace put : {first, first, other}) ASSERT_TRUE(putInPlaceAndMeet(put));
    const Told told = noticesTold(3 * toastTime);
    EXPECT_EQ(told.texts, (std::vector<std::string>{textOf(first), textOf(other)}));
    EXPECT_EQ(told.atOnce, 1u);
}

// The same file met again once the notice of the first set-aside has gone is told again: each time the
// stored data went, the person reads why.
TEST_P(ScreensAfterASetAsideTest, TheSameSetAsideAfterItsNoticeHasGoneIsToldAgain) {
    const PutInPlace put = GetParam().put;
    ASSERT_NO_FATAL_FAILURE(twoStudentsSignIn());
    passTime(toastTime);
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE("set aside " + std::to_string(time) + " time(s)");
        ASSERT_TRUE(putInPlaceAndMeet(put));
        const Told told = noticesTold(toastTime);
        EXPECT_EQ(told.texts, std::vector<std::string>{textOf(put)});
        driver_.settle();
        ASSERT_FALSE(driver_.findViewWithText(textOf(put))) << "the notice is gone before the next set-aside";
        waitUntilNothingInFlight();
    }
}

INSTANTIATE_TEST_SUITE_P(PutInPlace, ScreensAfterASetAsideTest,
                         ::testing::Values(SetAsideCase{"AnotherStudentsFile",
                                                        PutInPlace::anotherStudentsFile},
                                           SetAsideCase{"ADamagedFile", PutInPlace::aDamagedFile}),
                         [](const ::testing::TestParamInfo<SetAsideCase>& info) { return info.param.name; });

}  // namespace
