// The score service's tables and reads: row ids, kept subject rows, refreshes at once, bound values, the
// changed flag, rank changes and differences, medal counts, the class-crossing rank and the simulation.
#include <gtest/gtest.h>

#include "../../shared/tests/ScoreTestSupport.h"
#include "UnwritableStore.h"
#include "ZBScoreRefresh.h"
#include "ZBSubjectScoreModel.h"

namespace {

// Text that does not parse becomes an empty Value instead of an error, so a typo in a fixture
// shows up as a failed store or comparison further down.
Value parsed(const std::string& text) {
    return Value::fromJSON(text).value_or(Value());
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// membership. A missing id turns into "?", which matches none of the expected ids.
std::vector<std::string> examIds(const ZBScoreRankService::ExamList& exams) {
    std::vector<std::string> ids;
    for (const auto& exam : exams) ids.push_back(exam->examId().value_or("?"));
    return ids;
}

class ScoreServiceTest : public ScoreFixture {};

TEST_F(ScoreServiceTest, TablesHoldTheLatestRefreshNewestFirst) {
    // Five other exams are stored first so that the refresh has rows to replace; any left over
    // would show in the id list below.
    ASSERT_TRUE(ZBScoreRankService::storeExamInfos(parsed(DemoScoreRoutes::generatedExams(5, 2))));
    ASSERT_EQ(refreshAsync().successes, 1);
    std::vector<long long> ids;
    for (const auto& exam : ZBExamModel::listAllObjects()) ids.push_back(exam->Id());
    // The ids start at 1 again after the rewrite, although five rows were stored before it. Row 1
    // is the newest exam, so ascending ids mean newest first.
    EXPECT_EQ(ids, (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(examIds(ZBScoreRankService::fetchAllExamInfo()), (std::vector<std::string>{"E3", "E2", "E1"}));
    // The total-score list runs the other way, oldest first.
    EXPECT_EQ(examIds(ZBScoreRankService::fetchTotalScoreInfos()),
              (std::vector<std::string>{"E1", "E2", "E3"}));
    ASSERT_NE(ZBScoreRankService::fetchNewestExamInfo(), nullptr);
    EXPECT_EQ(ZBScoreRankService::fetchNewestExamInfo()->examId(), "E3");
    auto newest = ZBScoreRankService::fetchAllExamInfo().front();
    std::vector<std::string> subjects;
    for (const auto& subject : newest->subjectScoreModels())
        subjects.push_back(subject->subject().value_or(""));
    EXPECT_EQ(subjects, (std::vector<std::string>{"语文", "数学", "英语", "物理", "化学"}));

    // An exam the server no longer serves loses its row; its subject rows stay and are still counted.
    serveFullScore(DemoAccounts::student,
                   R"([{"examId":"E3","gradeStudentNum":400,"gradeRank":41,"detailList":[]}])");
    ASSERT_EQ(refreshSync().successes, 1);
    EXPECT_EQ(ZBExamModel::count(), 1);
    EXPECT_EQ(ZBSubjectScoreModel::countWithCriteria("where examId = ?", {Value("E1")}), 5);
    // These are the counts that three full exams give, although the last answer held one exam with
    // an empty detailList: the kept subject rows still earn their medals.
    EXPECT_EQ(ZBScoreRankService::fetchAllMedal()["subjectProgressMedal"],
              (std::vector<std::string>{"1", "1", "6"}));
}

TEST_F(ScoreServiceTest, RefreshesAtOnceLeaveAWholeTable) {
    DemoServer::Fault slow;
    // The delay keeps answers outstanding long enough for the refreshes to overlap.
    slow.delaySeconds = 0.3;
    demo().setFault(ZBScoreRankService::fullScorePath, slow);
    int done = 0;
    for (int i = 0; i < 2; ++i) {
        ZBScoreRankService::getExamInfosAsyncWithSuccess([&] { ++done; },
                                                         [&](const ZBNetWorkError&) { ++done; });
        ZBScoreRankService::getExamInfosSyncWithSuccess(
            [&](const ZBScoreRankService::ExamList&, bool) { ++done; },
            [&](const ZBNetWorkError&) { ++done; });
    }
    // Success and failure both count, so this only waits for four reports, one for each call.
    // Whether the table is right is left to the checks below.
    ASSERT_TRUE(waitFor([&] { return done == 4; }));
    // The synchronous form can report before its rewrite has run, so the queue must be empty
    // before the rows are read.
    drainDatabaseQueue();
    std::vector<long long> ids;
    for (const auto& exam : ZBExamModel::listAllObjects()) ids.push_back(exam->Id());
    EXPECT_EQ(ids, (std::vector<long long>{1, 2, 3}));
    // Three exams with five subjects each; overlapping rewrites must not add a second set.
    EXPECT_EQ(ZBSubjectScoreModel::count(), 15);
}

TEST_F(ScoreServiceTest, QuotesInIdsAndSubjectsRoundTrip) {
    // An apostrophe would end an SQL literal early if ids or subjects were pasted into the
    // statement text. The first exam in the answer is the newer one and the second is what it is
    // compared with. Their paper ids differ, so the pairing of the two subject rows cannot rest on
    // those.
    ASSERT_TRUE(ZBScoreRankService::storeExamInfos(parsed(R"([
        {"examId":"it's","classRank":3,"detailList":[{"subject":"语'文","paperId":"p'1","realScore":88.5,"classRank":9}]},
        {"examId":"x' or '1'='1","classRank":12,"detailList":[{"subject":"语'文","paperId":"p'0","realScore":76,"classRank":12}]}
    ])")));
    auto exam = ZBScoreRankService::fetchExamAnalyticInfoWithExamId("it's");
    ASSERT_TRUE(exam);
    ASSERT_EQ(exam->subjectScoreModels().size(), 1u);
    // 88.5 - 76 = 12.5, padded with a space to five characters. The rank changes are the earlier
    // rank minus the later one, so a climb is positive: 12 - 9 = 3 for the subject and 12 - 3 = 9
    // for the exam.
    EXPECT_EQ(exam->subjectScoreModels()[0]->comparePreviousScore(), "12.5 ");
    EXPECT_EQ(exam->subjectScoreModels()[0]->classRankChange(), 3);
    EXPECT_EQ(exam->classRankChange(), 9);
    EXPECT_FALSE(ZBScoreRankService::fetchExamInfoWithExamId("x' or '1'='2"));
}

TEST_F(ScoreServiceTest, ChangedOnlyWhenTheNewestExamDiffers) {
    auto first = refreshSync();
    ASSERT_EQ(first.successes, 1);
    EXPECT_TRUE(first.changed);
    EXPECT_EQ(examIds(first.exams), (std::vector<std::string>{"E1", "E2", "E3"}));
    EXPECT_EQ(first.exams.back()->Id(), 0);  // not stored yet

    auto second = refreshSync();
    EXPECT_FALSE(second.changed);
    // When nothing changed, the newest exam handed back carries the id of its stored row, unlike
    // the 0 of the first refresh.
    EXPECT_EQ(second.exams.back()->Id(), 1);
    auto stored = ZBExamModel::objectWithId(1);
    // Equality and hash have to agree, so a record read from the table and the one from the
    // refresh are compared both ways.
    EXPECT_TRUE(*stored == *second.exams.back());
    EXPECT_EQ(stored->hash(), second.exams.back()->hash());

    // An asynchronous refresh stores the same values, so the next synchronous one is unchanged too.
    ASSERT_EQ(refreshAsync().successes, 1);
    EXPECT_FALSE(refreshSync().changed);

    serveFullScore(DemoAccounts::student, "[]");
    auto empty = refreshSync();
    // An empty answer differs from a stored newest exam, so it counts as a change and also empties
    // the exam table.
    EXPECT_TRUE(empty.changed);
    EXPECT_TRUE(empty.exams.empty());
    EXPECT_EQ(ZBExamModel::count(), 0);
}

TEST_F(ScoreServiceTest, ReadsComputeRankChangesAndDifferences) {
    ASSERT_EQ(refreshAsync().successes, 1);
    auto newest = ZBScoreRankService::fetchExamInfoWithExamId("E3");
    ASSERT_TRUE(newest);
    // Earlier rank minus later rank: class 12 - 3 = 9, and grade 90 - 41 = 49 on the next line.
    EXPECT_EQ(newest->classRankChange(), 9);
    EXPECT_EQ(newest->gradeRankChange(), 49);
    EXPECT_EQ(newest->subjectScoreModels().size(), 5u);
    auto oldest = ZBScoreRankService::fetchExamInfoWithExamId("E1");
    // The oldest exam has nothing before it, which reads as a change of 0.
    EXPECT_EQ(oldest->classRankChange(), 0);
    EXPECT_EQ(oldest->gradeRankChange(), 0);
    EXPECT_FALSE(ZBScoreRankService::fetchExamInfoWithExamId("nope"));

    auto analytic = ZBScoreRankService::fetchExamAnalyticInfoWithExamId("E3");
    std::vector<std::pair<std::string, long long>> compared;
    for (const auto& s : analytic->subjectScoreModels())
        compared.emplace_back(s->comparePreviousScore().value_or(""), s->classRankChange());
    // Each pair is the score difference, padded to five characters, and the class rank change. The
    // last one is a loss on both counts: three points fewer and eighteen places down.
    EXPECT_EQ(compared, (std::vector<std::pair<std::string, long long>>{
                            {"6.0  ", 6}, {"22.0 ", 6}, {"13.0 ", 4}, {"13.5 ", 10}, {"-3.0 ", -18}}));
    auto oldestAnalytic = ZBScoreRankService::fetchExamAnalyticInfoWithExamId("E1");
    for (const auto& s : oldestAnalytic->subjectScoreModels()) {
        // Without an earlier exam the text is "--", which keeps "nothing to compare" apart from a
        // difference of zero.
        EXPECT_EQ(s->comparePreviousScore(), "--");
        EXPECT_EQ(s->classRankChange(), 0);
    }
    // The first argument minus the second, with one decimal. Five characters is a minimum width,
    // not a limit: 1234.5 takes six and is not cut.
    EXPECT_EQ(ZBScoreRankService::scoreDifferenceText(Value(100), Value(0)), "100.0");
    EXPECT_EQ(ZBScoreRankService::scoreDifferenceText(Value(70), Value(82.5)), "-12.5");
    EXPECT_EQ(ZBScoreRankService::scoreDifferenceText(Value(1234.5), Value(0)), "1234.5");
}

TEST_F(ScoreServiceTest, MedalCounts) {
    using Counts = std::vector<std::string>;
    auto empty = ZBScoreRankService::fetchAllMedal();
    // With no rows the lists keep their full length and hold "0" texts, so a reader can index them
    // without checking the size.
    EXPECT_EQ(empty["scoreMedal"], (Counts{"0", "0", "0", "0"}));
    EXPECT_EQ(empty["subjectProgressMedal"], (Counts{"0", "0", "0"}));

    ASSERT_EQ(refreshAsync().successes, 1);
    auto counts = ZBScoreRankService::fetchAllMedal();
    // The entries add up to the three stored exams, and those of subjectScoreMedal to the fifteen
    // subject rows (1 + 3 + 4 + 7). Progress needs an earlier exam, so only two exams can earn it.
    // The subject progress entries add up to 8 of the ten possible comparisons, so not every
    // comparison earns one.
    EXPECT_EQ(counts["scoreMedal"], (Counts{"0", "1", "1", "1"}));
    EXPECT_EQ(counts["scoreProgressMedal"], (Counts{"0", "0", "2"}));
    EXPECT_EQ(counts["subjectScoreMedal"], (Counts{"1", "3", "4", "7"}));
    EXPECT_EQ(counts["subjectProgressMedal"], (Counts{"1", "1", "6"}));
}

TEST_F(ScoreServiceTest, FailuresOfTheRefresh) {
    ASSERT_EQ(refreshAsync().successes, 1);
    for (const auto& [login, code] :
         {std::pair{DemoAccounts::unboundStudent, 11}, std::pair{DemoAccounts::schoolAssigned, 10}}) {
        signInAs(login);
        auto refresh = refreshSync();
        ASSERT_EQ(refresh.failures, 1);
        EXPECT_EQ(refresh.error->code(), code);
        // Both forms of the refresh must report the same code for the same account.
        EXPECT_EQ(refreshAsync().error->code(), code);
        EXPECT_EQ(ZBExamModel::count(), 0);
    }
    signInAs(DemoAccounts::student);
    // Unlike a refresh, which keeps old subject rows, this empties both tables. The queue is
    // drained before counting so that the removal has run.
    ZBScoreRankService::removeAllExamInfos();
    drainDatabaseQueue();
    EXPECT_EQ(ZBExamModel::count(), 0);
    EXPECT_EQ(ZBSubjectScoreModel::count(), 0);
}

TEST_F(ScoreServiceTest, ClassCrossingRankRewritesPerExam) {
    ASSERT_EQ(refreshAsync().successes, 1);
    // Returns 1 on success and 0 on failure. The callbacks refer to local counters, so the wait
    // has to see one of them before the function returns.
    auto ask = [&](const std::string& examId, const Value& score) {
        int successes = 0, failures = 0;
        ZBScoreRankService::getRankOtherClassWithExamId(
            examId, score, [&] { ++successes; }, [&](const ZBNetWorkError&) { ++failures; });
        EXPECT_TRUE(waitFor([&] { return successes + failures > 0; }));
        return successes;
    };
    ASSERT_EQ(ask("E3", Value(602.5)), 1);
    auto rows = ZBScoreRankService::fetchRankOtherClassWithExamId("E3");
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[1]->className(), "2");
    EXPECT_EQ(rows[1]->rank(), Value(3));  // the served class rank

    ASSERT_EQ(ask("E2", Value(551)), 1);
    // The table holds the rows of one exam at a time: storing E2 removes those of E3.
    EXPECT_TRUE(ZBScoreRankService::fetchRankOtherClassWithExamId("E3").empty());
    EXPECT_EQ(ZBScoreRankService::fetchRankOtherClassWithExamId("E2").size(), 9u);

    Value notAnArray = parsed(R"({"className":"1"})");
    // A result that is set means an error. An object instead of an array is an error of the
    // answer, not of storage, while a null pointer is no error and writes nothing. Both leave the
    // nine rows of E2 alone.
    auto malformed = ZBScoreRankService::storeRankOtherClass("E1", &notAnArray);
    ASSERT_TRUE(malformed);
    EXPECT_FALSE(malformed->isStorageFailure());
    EXPECT_FALSE(ZBScoreRankService::storeRankOtherClass("E1", nullptr));
    EXPECT_EQ(ZBScoreRankService::fetchRankOtherClassWithExamId("E2").size(), 9u);
    Value none = parsed("[]");
    // An empty array is a valid answer and still rewrites: the rows of E2 go although E1 was asked
    // about, and the table ends up empty.
    EXPECT_FALSE(ZBScoreRankService::storeRankOtherClass("E1", &none));
    EXPECT_EQ(ZBOtherClassIndexModel::count(), 0);
}

// A store that cannot be written (a read-only container): a refresh fails as a storage failure, not as
// the server's and not as a success, the database's reason is logged once, and no stored row changes.
TEST_F(ScoreServiceTest, AStoreThatCannotBeWrittenFailsAsStorageAndKeepsEveryRow) {
    ASSERT_EQ(refreshAsync().successes, 1);
    int rankSuccesses = 0;
    ZBScoreRankService::getRankOtherClassWithExamId("E3", Value(602.5), [&] { ++rankSuccesses; }, {});
    ASSERT_TRUE(waitFor([&] { return rankSuccesses > 0; }));
    // Another answer, so a refresh that went through would change the rows.
    serveFullScore(DemoAccounts::student, DemoScoreRoutes::generatedExams(5, 2));
    const std::vector<std::string> tables{ZBExamModel::tableName(), ZBSubjectScoreModel::tableName(),
                                          ZBOtherClassIndexModel::tableName()};
    const auto before = UnwritableStore::rowsOf(ZBExamModel::cls(), tables);
    // Guards the later comparisons, which would prove nothing if there were no rows to lose.
    ASSERT_FALSE(before.empty());

    using Write = std::function<std::optional<ZBNetWorkError>()>;
    // Each case runs one write and returns the error its caller was given, so the loop can apply
    // the same storage checks to both.
    const std::pair<const char*, Write> cases[] = {
        {"full-score refresh",
         [&] {
             auto refresh = refreshAsync();
             EXPECT_EQ(refresh.successes, 0);
             return refresh.error;
         }},
        {"class-crossing rank",
         [&] {
             std::optional<ZBNetWorkError> error;
             int successes = 0;
             ZBScoreRankService::getRankOtherClassWithExamId(
                 "E2", Value(551), [&] { ++successes; }, [&](const ZBNetWorkError& e) { error = e; });
             EXPECT_TRUE(waitFor([&] { return successes > 0 || error; }));
             EXPECT_EQ(successes, 0);
             return error;
         }},
    };
    for (const auto& [name, write] : cases) {
        SCOPED_TRACE(name);
        UnwritableStore store(ZBExamModel::cls());
        const auto error = write();
        store.expectToldAsStorage(error);
        // The store is released before the rows are read and compared with the snapshot.
        store.release();
        EXPECT_EQ(UnwritableStore::rowsOf(ZBExamModel::cls(), tables), before);
    }

    // An answer stored directly is refused; the synchronous form shows the answer it got, and the rewrite
    // behind it is refused. Each is logged once and keeps the rows.
    const std::pair<const char*, std::function<void()>> unreported[] = {
        {"stored answer",
         [&] {
             EXPECT_FALSE(ZBScoreRankService::storeExamInfos(parsed(DemoScoreRoutes::generatedExams(5, 2))));
         }},
        {"synchronous refresh", [&] { EXPECT_EQ(refreshSync().successes, 1); }},
    };
    for (const auto& [name, write] : unreported) {
        SCOPED_TRACE(name);
        UnwritableStore store(ZBExamModel::cls());
        write();
        // These two writes hand no error to a caller, so the logged reason is the evidence that
        // the store refused them.
        EXPECT_EQ(store.reasonsLogged(), 1);
        store.release();
        EXPECT_EQ(UnwritableStore::rowsOf(ZBExamModel::cls(), tables), before);
    }

    // Writable again, the same refresh goes through.
    ASSERT_EQ(refreshAsync().successes, 1);
    // The different answer now replaces the rows, which shows that the equal snapshots above came
    // from the refusal and not from identical data.
    EXPECT_NE(UnwritableStore::rowsOf(ZBExamModel::cls(), tables), before);
}

TEST_F(ScoreServiceTest, Simulation) {
    std::shared_ptr<ZBScoreSimulation> simulation;
    int failures = 0;
    ZBScoreRankService::getScoreSimulationWithExamId(
        "E3", "", 602, 1, DemoScoreRoutes::ownClassName, [&](const auto& answer) { simulation = answer; },
        [&](const ZBNetWorkError&) { ++failures; });
    // Ends on either callback, so a failure stops the test at the next line instead of running out
    // the wait.
    ASSERT_TRUE(waitFor([&] { return simulation || failures; }));
    ASSERT_TRUE(simulation);
    EXPECT_EQ(simulation->realScore(), Value(602));
    EXPECT_EQ(simulation->classRank(), Value(3));
    EXPECT_EQ(simulation->gradeRank(), Value(41));

    struct Case {
        const char* data;
        bool made;
        Value realScore, classRank, gradeRank;
    };
    // The data is an array of real score, class rank and grade rank, in that order. An entry that
    // is null or not numeric becomes an empty value and the rest is kept, while the text "41"
    // reads as the number 41. Fewer than three entries, or no array, makes no simulation at all.
    const std::vector<Case> cases = {
        {"[560, 3, 41]", true, Value(560), Value(3), Value(41)},
        {R"([null, "x", "41"])", true, Value(), Value(), Value(41)},
        {"[560, 3]", false, {}, {}, {}},
        {"null", false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        auto made = ZBScoreRankService::simulationFromData(parsed(c.data));
        ASSERT_EQ(made != nullptr, c.made) << c.data;
        if (!made) continue;
        EXPECT_EQ(made->realScore(), c.realScore) << c.data;
        EXPECT_EQ(made->classRank(), c.classRank) << c.data;
        EXPECT_EQ(made->gradeRank(), c.gradeRank) << c.data;
    }
}

}  // namespace
