// The wrong-question book screen: the subject grid's rows and header counts, the empty text, the
// new-content dot, failed refreshes and the binding screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "Log.h"
#include "MBProgressHUD.h"
#include "NSNotificationCenter.h"
#include "UnwritableStore.h"
#include "WrongBookTestSupport.h"
#include "ZBMineRegisterBindingStudentViewController.h"
#include "ZBScoreRankService.h"
#include "ZBShellNotifications.h"
#include "ZBWQCollectionViewCell.h"
#include "ZBWrongQuestionController.h"
#include "ZBWrongQuestionListViewController.h"
#include "ZBWrongQuestionSettingViewController.h"

namespace {

class BookScreenTest : public WrongBookFixture {
protected:
    // Toasts and the pushes' animations run on the manual clock, so a toast stays until time is passed.
    BookScreenTest() { needs_.manualClock = true; }

    // Opens the book and waits for its refresh's answer: the subjects shown or, when the refresh fails, its
    // toast. (The demo logs a request before it answers, so the log alone does not say it was answered.)
    std::shared_ptr<ZBWrongQuestionController> openBook(bool refreshFails) {
        auto book = push(std::make_shared<ZBWrongQuestionController>());
        EXPECT_TRUE(settleUntil([&] {
            return refreshFails ? !driver_.findViewsOfClass<MBProgressHUD>().empty()
                                : !book->wqCollectionView()->subjectsArray().empty();
        }));
        passTime(0.3);
        return book;
    }
    std::shared_ptr<ZBWQCollectionViewCell> folder(const std::string& subjectName) {
        for (const auto& cell : driver_.findViewsOfClass<ZBWQCollectionViewCell>())
            if (cell->subjectLabel()->text() == subjectName && driver_.isVisible(*cell)) return cell;
        return nullptr;
    }
    static Value subjects(int count) {
        static const char* const names[] = {"语文", "数学", "英语", "物理", "化学", "生物", "政治"};
        ValueArray list;
        for (int i = 0; i < count; ++i) {
            Value element{{"subject", names[i]}, {"semesterList", Value::emptyArray()}};
            if (i > 0) element.set("noReview", Value(i));  // the first one without a count
            list.push_back(element);
        }
        return Value(list);
    }
};

TEST_F(BookScreenTest, FoldersFillRowsOfThreeAndTheHeaderCountsTheStoredRows) {
    ASSERT_TRUE(ZBScoreRankService::storeExamInfos(Value::array(
        {Value::dictionary({{"examId", Value("E1")}}), Value::dictionary({{"examId", Value("E2")}})})));
    // The refresh fails (a server error), so the book shows what is stored, and says so.
    failHTTP(ZBWrongQuestionService::subjectsPath);
    struct Case {
        int subjects;
        long rows;
        std::vector<long> folders;  // per row
        std::string wrong;          // the header's sum; the first subject has no count
    };
    for (const Case& c : {Case{7, 3, {3, 3, 1}, "21"}, Case{6, 2, {3, 3}, "15"}, Case{1, 1, {1}, "0"}}) {
        const Value data = subjects(c.subjects);
        ASSERT_FALSE(ZBWrongQuestionService::storeSubjects(&data));
        auto book = openBook(/*refreshFails=*/true);
        auto grid = book->wqCollectionView();
        ASSERT_EQ(grid->numberOfSections(), c.rows) << c.subjects;
        for (long row = 0; row < c.rows; ++row) EXPECT_EQ(grid->numberOfItemsInSection(row), c.folders[row]);
        EXPECT_EQ(grid->headerView()->examNumLabel()->text(), "2");
        EXPECT_EQ(grid->headerView()->subjectNumLabel()->text(), std::to_string(c.subjects));
        EXPECT_EQ(grid->headerView()->wrongNumLabel()->text(), c.wrong);
        EXPECT_FALSE(driver_.isVisible(*grid->emptyLabel()));
        EXPECT_TRUE(toastContains("服务器吓cry了"));
        // Every folder reads its count, an empty one 0.
        auto first = folder("语文");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->detaiLabel()->attributedText()->string().substr(3), "0道错题");
        back();
        passTime(1.5);
    }
}

// The book opened before any exam is stored (a new account file): a score refresh that writes the exams
// behind its answer brings the count without the book appearing again.
TEST_F(BookScreenTest, TheExamCountFollowsAScoreRefreshThatStoresTheExams) {
    auto book = openBook(/*refreshFails=*/false);
    auto header = book->wqCollectionView()->headerView();
    EXPECT_EQ(header->examNumLabel()->text(), "0");

    bool answered = false;
    ZBScoreRankService::getExamInfosSyncWithSuccess(
        [&](const ZBScoreRankService::ExamList&, bool) { answered = true; },
        [&](const ZBNetWorkError&) { answered = true; });
    // The seeded April, midterm and final exams.
    EXPECT_TRUE(settleUntil([&] { return answered && header->examNumLabel()->text() == "3"; }))
        << header->examNumLabel()->text();
}

TEST_F(BookScreenTest, CodeOneLeavesTheEmptyTextAndZeroCounts) {
    storeBook();
    failEnvelope(ZBWrongQuestionService::subjectsPath, 1);
    auto book = openBook(/*refreshFails=*/true);
    auto grid = book->wqCollectionView();
    EXPECT_EQ(grid->numberOfItemsInSection(0), 0);
    EXPECT_TRUE(driver_.isVisible(*grid->emptyLabel()));
    EXPECT_EQ(grid->emptyLabel()->attributedText()->string(), "\n\n\n\n\n还没有参加过考试，无错题信息");
    EXPECT_EQ(grid->headerView()->subjectNumLabel()->text(), "0");
    EXPECT_EQ(grid->headerView()->wrongNumLabel()->text(), "0");
    EXPECT_EQ(ZBWQSubjectsModel::count(), 0);
}

TEST_F(BookScreenTest, AStoreThatCannotBeWrittenIsToldAsStorageAndTheBookKeepsItsSubjects) {
    storeBook();
    const long stored = ZBWQSubjectsModel::count();
    ASSERT_GT(stored, 0);
    std::mutex mutex;
    std::vector<std::string> errors;
    Log::setCapture([&](LogLevel level, const std::string& line) {
        std::lock_guard lock(mutex);
        if (level >= LogLevel::Error) errors.push_back(line);
    });
    // The account database refuses every change, as one in a read-only container does.
    ZBWQSubjectsModel::inDatabase(
        [](SQLiteDatabase& db) { ASSERT_TRUE(db.executeUpdate("pragma query_only = 1")); });
    auto book = openBook(/*refreshFails=*/true);
    ZBWQSubjectsModel::inDatabase(
        [](SQLiteDatabase& db) { ASSERT_TRUE(db.executeUpdate("pragma query_only = 0")); });
    Log::setCapture(nullptr);

    EXPECT_TRUE(toastContains(ZBNetWorkError::storageFailureText));
    EXPECT_FALSE(toastContains("服务器吓cry了"));
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
        return line.find("attempt to write a readonly database") != std::string::npos;
    }));
    EXPECT_EQ(ZBWQSubjectsModel::count(), stored);
    EXPECT_EQ(book->wqCollectionView()->subjectsArray().size(), static_cast<std::size_t>(stored));
}

TEST_F(BookScreenTest, TheDotGoesOnceTheSubjectWasOpenedAndSettingsOpenFromTheBar) {
    auto book = openBook(/*refreshFails=*/false);
    ASSERT_EQ(book->wqCollectionView()->subjectsArray().size(), 5u);
    auto math = folder("数学");
    ASSERT_TRUE(math);
    EXPECT_EQ(math->dotImageView()->alpha(), 1);  // a first refresh marks every subject
    EXPECT_EQ(math->detaiLabel()->attributedText()->string().substr(3),
              subject("数学")->noReviewCount().stringValue() + "道错题");
    ASSERT_TRUE(driver_.tap(math));
    passTime(0.5);
    auto list = top<ZBWrongQuestionListViewController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->subjectModel()->subjectName(), "数学");
    EXPECT_FALSE(subject("数学")->showFlag());
    driver_.tapBack();
    passTime(0.5);
    EXPECT_EQ(folder("数学")->dotImageView()->alpha(), 0);
    EXPECT_EQ(folder("英语")->dotImageView()->alpha(), 1);

    ASSERT_TRUE(driver_.tap(book->rightBarButton()));
    passTime(0.5);
    EXPECT_TRUE(top<ZBWrongQuestionSettingViewController>());
}

// A folder's new-content mark the store refuses to clear is told with the storage text; the subject's list
// opens all the same (its own refresh fails with a server error, so the storage text is the mark's) and the
// stored row keeps its mark.
TEST_F(BookScreenTest, AMarkTheStoreRefusesToClearIsToldAndTheListOpens) {
    auto book = openBook(/*refreshFails=*/false);
    auto math = folder("数学");
    ASSERT_TRUE(math);
    failHTTP(ZBWrongQuestionService::questionsPath);
    UnwritableStore refusing(ZBWQSubjectsModel::cls());
    ASSERT_TRUE(driver_.tap(math));
    passTime(0.5);
    EXPECT_TRUE(top<ZBWrongQuestionListViewController>());
    EXPECT_TRUE(toastContains(ZBNetWorkError::storageFailureText));
    refusing.release();
    EXPECT_TRUE(subject("数学")->showFlag());
}

TEST_F(BookScreenTest, TwoNoStudentFailuresOpenOneBindingScreenAndTheBindingRefetches) {
    signIn(DemoAccounts::unboundStudent.login);
    auto book = push(std::make_shared<ZBWrongQuestionController>());
    book->getRemoteData();  // a second refresh on its way before the first answer
    settleUntil([&] { return requestsTo(ZBWrongQuestionService::subjectsPath) >= 2; });
    // Both answers handled (the demo logs a request before it answers), however slowly they come.
    ASSERT_TRUE(waitUntilNothingInFlight());
    passTime(1);
    std::size_t bindings = 0;
    for (const auto& screen : navigation_->viewControllers())
        bindings += std::dynamic_pointer_cast<ZBMineRegisterBindingStudentViewController>(screen) != nullptr;
    EXPECT_EQ(bindings, 1u);
    EXPECT_TRUE(top<ZBMineRegisterBindingStudentViewController>());

    const auto before = requestsTo(ZBWrongQuestionService::subjectsPath);
    NSNotificationCenter::defaultCenter().post(ZBBindingFinishedReloadNotification);
    EXPECT_TRUE(settleUntil([&] { return requestsTo(ZBWrongQuestionService::subjectsPath) == before + 1; }));
}

}  // namespace
