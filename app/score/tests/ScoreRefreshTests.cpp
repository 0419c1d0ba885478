// The full-score refresh: the derivations on the seeded exams, the medal and share rules, the advantage
// subjects in both forms, the comment flags, and what a malformed answer does.
#include <gtest/gtest.h>

#include <cfloat>

#include "../../shared/tests/ScoreTestSupport.h"
#include "ZBScoreRefresh.h"
#include "ZBSubjectScoreModel.h"

namespace {

// Used for JSON written in the tests. The check cannot be fatal in a function that returns a
// value, so bad JSON is reported with its text and an empty Value goes on.
Value parsed(const std::string& text) {
    auto value = Value::fromJSON(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Value());
}

double number(const Value& value) {
    return value.doubleValue();
}

std::shared_ptr<ZBSubjectScoreModel> subjectRow(const std::string& examId, const std::string& subject) {
    auto rows = ZBSubjectScoreModel::excuteQueryWithCriteria("where examId = ? and subject = ?",
                                                             {Value(examId), Value(subject)});
    return rows.empty() ? nullptr : rows.front();
}

// One exam of grade size 101 whose total beats half of the grade, with subjects of the given grade ranks
// (a rank r beats (101 − r) / 100 of the grade).
std::string examWithSubjectRanks(const std::string& examId, const std::vector<int>& ranks) {
    std::string subjects;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        if (i) subjects += ",";
        subjects += R"({"subject":"S)" + std::to_string(i + 1) + R"(","paperId":"p)" + std::to_string(i + 1) +
                    R"(","gradeNum":101,"gradeRank":)" + std::to_string(ranks[i]) + "}";
    }
    // Rank 51 of 101 beats (101 − 51) / 100 = 0.50 of the grade, the level the subjects' shares
    // are held against.
    return R"({"examId":")" + examId + R"(","gradeStudentNum":101,"gradeRank":51,"detailList":[)" + subjects +
           "]}";
}

class ScoreRefreshTest : public ScoreFixture {};

TEST_F(ScoreRefreshTest, SeededExamsDeriveTheirValues) {
    auto refresh = refreshAsync();
    ASSERT_EQ(refresh.successes, 1);

    struct ExamCase {
        long long id;
        const char* examId;
        double compareClassAvg, compareGradeAvg, gradeRankPersent, gradeDefeat, classDefeat;
        long long scoreMedal, progressMedal;
        const char *advantage, *disAdvantage;
    };
    // Worked for E3: its share 41 / 400 = 0.1025 lies between 0.05 and 0.15, hence score medal 2.
    // The defeat share is (size − rank) / (size − 1), here (400 − 41) / 399 and (45 − 3) / 44.
    // Class ranks run 20, 12, 3 from E1 to E3: gains of 8 and 9 both give progress medal 3, and E1
    // has no exam before it.
    const std::vector<ExamCase> exams = {
        {1, "E3", 38.25, 69.5, 0.1025, 359.0 / 399, 42.0 / 44, 2, 3, "数学", "化学"},
        {2, "E2", 17, 46, 0.225, 310.0 / 399, 33.0 / 44, 3, 3, "数学", "物理"},
        {3, "E1", 1.5, 15.5, 0.375, 250.0 / 399, 25.0 / 44, 4, 0, "-", "数学"},
    };
    for (const auto& c : exams) {
        SCOPED_TRACE(c.examId);
        auto exam = ZBExamModel::objectWithId(c.id);
        ASSERT_TRUE(exam);
        EXPECT_EQ(exam->examId(), c.examId);
        EXPECT_DOUBLE_EQ(number(exam->compareClassAvg()), c.compareClassAvg);
        EXPECT_DOUBLE_EQ(number(exam->compareGradeAvg()), c.compareGradeAvg);
        // A value derived in single precision, so it is compared within float accuracy; 0.1025 has
        // no exact float.
        EXPECT_FLOAT_EQ(number(exam->gradeRankPersent()), c.gradeRankPersent);
        EXPECT_NEAR(number(exam->gradeDefeatPercent()), c.gradeDefeat, 1e-6);
        EXPECT_NEAR(number(exam->classDefeatPercent()), c.classDefeat, 1e-6);
        EXPECT_EQ(exam->scoreMedal(), c.scoreMedal);
        EXPECT_EQ(exam->progressMedal(), c.progressMedal);
        EXPECT_EQ(exam->advantageSubject(), c.advantage);
        EXPECT_EQ(exam->disAdvantageSubject(), c.disAdvantage);
        // An exam read back from the table carries no subjects; they are stored as rows of their
        // own and reached by exam id, as below.
        EXPECT_TRUE(exam->subjectScoreModels().empty());
    }

    struct SubjectCase {
        const char *examId, *subject;
        long long scoreMedal, progressMedal;
        double gradeDefeat;
    };
    // Subject medals follow the same bands: E3's 数学 beats 395 of 399, so it is rank 5 of 400, a
    // share of 0.0125 and medal 1; its 化学 with 230 is rank 170, a share of 0.425 and medal 4.
    const std::vector<SubjectCase> subjects = {
        {"E3", "语文", 2, 3, 358.0 / 399},
        {"E3", "数学", 1, 3, 395.0 / 399},
        {"E3", "英语", 2, 0, 352.0 / 399},
        {"E3", "物理", 2, 2, 365.0 / 399},
        {"E3", "化学", 4, 0, 230.0 / 399},
        {"E2", "语文", 3, 3, 305.0 / 399},
        // 60 of 400 and 120 of 400 lie just above 0.15 and 0.30 in single precision.
        {"E2", "数学", 3, 1, 340.0 / 399},
        {"E2", "物理", 4, 3, 280.0 / 399},
        {"E2", "英语", 3, 3, 315.0 / 399},
        {"E1", "数学", 4, 0, 200.0 / 399},
    };
    for (const auto& c : subjects) {
        SCOPED_TRACE(std::string(c.examId) + c.subject);
        auto row = subjectRow(c.examId, c.subject);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->scoreMedal(), c.scoreMedal);
        EXPECT_EQ(row->progressMedal(), c.progressMedal);
        EXPECT_NEAR(number(row->gradeDefeatPercent()), c.gradeDefeat, 1e-6);
        EXPECT_EQ(
            row->time(),
            ZBExamModel::excuteQueryWithCriteria("where examId = ?", {Value(c.examId)}).front()->time());
    }
    EXPECT_EQ(subjectRow("E3", "数学")->commentNum(), 2);
}

TEST_F(ScoreRefreshTest, MedalAndShareRules) {
    struct ShareCase {
        int rank, size;
        long long medal;
        double defeat;
    };
    // Medal and defeat share come from the same rank and size but by different formulas: 11 of 20
    // is a share of 0.55, past the last limit of 0.50, yet beats 9 / 19. For 1 of 1 the divisor
    // size − 1 would be 0, and the result is 0. Ranks beyond the size are held at 0 instead of
    // turning negative.
    const std::vector<ShareCase> shares = {
        {1, 20, 2, 1.0},  // 0.05 in single precision lies above the double 0.05
        {1, 21, 1, 1.0},         {11, 20, 0, 9.0 / 19},   {1, 1, 0, 0.0},
        {5, 100, 2, 95.0 / 99},  {15, 100, 3, 85.0 / 99}, {30, 100, 4, 70.0 / 99},
        {14, 100, 2, 86.0 / 99}, {29, 100, 3, 71.0 / 99},  // just inside the 0.15 and 0.30 limits
        {50, 100, 4, 50.0 / 99}, {51, 100, 0, 49.0 / 99}, {30, 20, 0, 0.0},  // bad data: never below 0
        {0, 20, 0, 0.0},                                                     // no rank: never above 1
        {5, 0, 0, 0.0},                                                      // no size: no division by zero
    };
    for (const auto& c : shares) {
        SCOPED_TRACE(std::to_string(c.rank) + " of " + std::to_string(c.size));
        Value share = ZBScoreRefresh::rankShare(Value(c.rank), Value(c.size));
        EXPECT_TRUE(std::isfinite(number(share)));
        EXPECT_EQ(ZBScoreRankService::calculateScoreMedalWithGradeRankPersent(share), c.medal);
        // The argument order differs: rankShare takes rank, then size; defeatShare takes size,
        // then rank. Both take Values, so a swap would compile.
        EXPECT_NEAR(number(ZBScoreRefresh::defeatShare(Value(c.size), Value(c.rank))), c.defeat, 1e-9);
    }
    EXPECT_EQ(number(ZBScoreRefresh::rankShare(Value(3), Value())), 0);
    EXPECT_EQ(number(ZBScoreRefresh::defeatShare(Value(), Value(5))), 0);
    EXPECT_EQ(number(ZBScoreRefresh::defeatShare(Value(45), Value())), 0);

    struct GainCase {
        Value previous;
        int rank;
        long long medal;
    };
    // The gain is the previous class rank minus the new one; 15 places give medal 1, 10 medal 2
    // and 5 medal 3. So 20 to 5 is medal 1, 20 to 6 medal 2, 20 to 11 medal 3 and 20 to 16, a gain
    // of 4, none. A previous rank given as text is read as a number; a missing one or a fall gives
    // 0.
    const std::vector<GainCase> gains = {{Value(20), 8, 2}, {Value(20), 15, 3},  {Value(20), 16, 0},
                                         {Value(20), 5, 1}, {Value("20"), 5, 1}, {Value(), 1, 0},
                                         {Value(8), 20, 0}, {Value(20), 6, 2},   {Value(20), 10, 2},
                                         {Value(20), 11, 3}};  // gains of 14, 10 and 9: each side of a limit
    for (const auto& c : gains) {
        EXPECT_EQ(ZBScoreRankService::calculateProgressMedalWithClassRank(Value(c.rank), &c.previous),
                  c.medal)
            << c.previous.stringValue() << " → " << c.rank;
    }
    EXPECT_EQ(ZBScoreRankService::calculateProgressMedalWithClassRank(Value(1), nullptr), 0);
}

TEST_F(ScoreRefreshTest, AdvantageSubjectsInBothForms) {
    struct Case {
        const char* name;
        std::vector<int> ranks;
        const char *asyncAdvantage, *asyncDisAdvantage, *syncAdvantage, *syncDisAdvantage;
    };
    // Expected subjects follow the distance from 0.50: 0.02 either way is too little, while 0.12
    // above or 0.10 below is enough. Of equal top shares the first subject wins. A lone subject,
    // rank 31 with 0.70, is an advantage in the asynchronous form but gives "-" in the synchronous
    // one.
    const std::vector<Case> cases = {
        {"0.60, 0.62, 0.40", {41, 39, 61}, "S2", "S3", "S2", "S3"},
        {"0.52, 0.48", {49, 53}, "-", "-", "-", "-"},
        {"two top shares", {39, 45, 39}, "S1", "-", "S1", "-"},
        {"one subject 0.2 above", {31}, "S1", "-", "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value data = parsed("[" + examWithSubjectRanks("X", c.ranks) + "]");
        ASSERT_TRUE(ZBScoreRankService::storeExamInfos(data));
        // Each store replaces the exams of the one before, so the new exam is again found under id
        // 1.
        auto stored = ZBExamModel::objectWithId(1);
        EXPECT_EQ(stored->advantageSubject(), c.asyncAdvantage);
        EXPECT_EQ(stored->disAdvantageSubject(), c.asyncDisAdvantage);
        auto derived = ZBScoreRefresh::deriveExams(*ZBScoreRefresh::examObjects(data));
        EXPECT_EQ(derived.front()->advantageSubject(), c.syncAdvantage);
        EXPECT_EQ(derived.front()->disAdvantageSubject(), c.syncDisAdvantage);
    }
    // Without subjects the asynchronous form leaves both empty, the synchronous form gives "-".
    Value bare = parsed(R"([{"examId":"Y","gradeStudentNum":10,"gradeRank":2}])");
    ASSERT_TRUE(ZBScoreRankService::storeExamInfos(bare));
    EXPECT_FALSE(ZBExamModel::objectWithId(1)->advantageSubject());
    EXPECT_EQ(ZBScoreRefresh::deriveExams(*ZBScoreRefresh::examObjects(bare)).front()->advantageSubject(),
              "-");
}

TEST_F(ScoreRefreshTest, CommentFlagsFollowTheCounts) {
    auto flags = [] {
        return AuthorizationCenter::defaultCenter().accountPerferenceSetting()->examShowNotice();
    };
    auto answer = [](int first, int second) {
        return parsed(R"([{"examId":"C","detailList":[{"subject":"语文","paperId":"c1","commentNum":)" +
                      std::to_string(first) + R"(},{"subject":"数学","paperId":"c2","commentNum":)" +
                      std::to_string(second) + "}]}]");
    };
    ASSERT_TRUE(ZBScoreRankService::storeExamInfos(answer(0, 2)));
    EXPECT_EQ(flags()["C"], Value(1));  // first seen with a comment

    auto setFlag = [](int value) {
        AuthorizationCenter::defaultCenter().accountPerferenceSetting()->setExamShowNotice(
            Value{{"C", value}});
    };
    setFlag(0);  // the detail was opened
    ASSERT_TRUE(ZBScoreRankService::storeExamInfos(answer(0, 2)));
    EXPECT_EQ(flags()["C"], Value(0));  // nothing new
    // 语文 stays at 0 and 数学 goes from 2 to 3; that rise sets the flag again although the detail had
    // cleared it.
    ASSERT_TRUE(ZBScoreRankService::storeExamInfos(answer(0, 3)));
    EXPECT_EQ(flags()["C"], Value(1));  // a comment more

    // The synchronous form keeps the stored counts, so the next asynchronous refresh still sees the rise.
    setFlag(0);
    // 语文 goes from 0 to 1. Had the synchronous refresh stored that 1, the asynchronous one after
    // it would compare 1 with 1 and leave the flag at 0.
    serveFullScore(DemoAccounts::student, answer(1, 3).toJSON());
    ASSERT_EQ(refreshSync().successes, 1);
    EXPECT_EQ(subjectRow("C", "语文")->commentNum(), 0);
    EXPECT_EQ(flags()["C"], Value(0));
    ASSERT_EQ(refreshAsync().successes, 1);
    EXPECT_EQ(flags()["C"], Value(1));
    EXPECT_EQ(subjectRow("C", "语文")->commentNum(), 1);

    // A new exam without comments is flagged 0; one without subjects gets no flag.
    ASSERT_TRUE(ZBScoreRankService::storeExamInfos(parsed(
        R"([{"examId":"D","detailList":[{"subject":"语文","paperId":"d1","commentNum":0}]},{"examId":"F"}])")));
    EXPECT_EQ(flags()["D"], Value(0));
    EXPECT_FALSE(flags().contains("F"));
}

TEST_F(ScoreRefreshTest, MalformedAnswersStoreNothing) {
    // Three exams are stored first, so an unchanged count of 3 shows that a refused answer neither
    // adds exams nor removes the old ones.
    ASSERT_EQ(refreshAsync().successes, 1);
    struct Case {
        const char* name;
        const char* data;
    };
    // The second answer starts with a usable exam, yet the 3 after it refuses the whole list:
    // nothing is stored in part.
    const std::vector<Case> refused = {
        {"data not an array", R"({"examId":"Z"})"},
        {"an exam that is not an object", R"([{"examId":"Z"}, 3])"},
        {"data null", "null"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(ZBScoreRankService::storeExamInfos(parsed(c.data))) << c.name;
        EXPECT_EQ(ZBExamModel::count(), 3) << c.name;
    }
    // Code 0 alone is no success: `data` must be there and be an array, in both forms of the
    // refresh.
    for (const char* answer : {R"({"code":0,"msg":"ok"})", R"({"code":0,"msg":"ok","data":{"a":1}})"}) {
        serveFullScore(DemoAccounts::student, answer);
        EXPECT_EQ(refreshAsync().failures, 1) << answer;
        EXPECT_EQ(refreshSync().failures, 1) << answer;
        EXPECT_EQ(ZBExamModel::count(), 3) << answer;
    }
}

TEST_F(ScoreRefreshTest, ServedValuesAreReadLeniently) {
    // Expected from these four entries: the one without examId is dropped, the second "A" does not
    // overwrite the first, and a detailList that is an object instead of an array gives no
    // subjects.
    ASSERT_TRUE(ZBScoreRankService::storeExamInfos(parsed(R"([
        {"examId":"A","realScore":"586.5","classAvg":null,"gradeRank":"41","gradeStudentNum":"400",
         "classRank":"abc","classStudentNum":45,"detailList":{"subject":"语文"}},
        {"gradeRank":1},
        {"examId":"A","realScore":1},
        {"examId":"B","classRank":12,"detailList":[{"subject":"语文","paperId":"b1","realScore":"90","commentNum":"2"}]}
    ])")));
    auto exams = ZBExamModel::listAllObjects();
    ASSERT_EQ(exams.size(), 2u);
    EXPECT_EQ(exams[0]->examId(), "A");
    EXPECT_EQ(exams[0]->realScore(), Value(586.5));                // text read as a number
    EXPECT_DOUBLE_EQ(number(exams[0]->compareClassAvg()), 586.5);  // null average reads 0
    EXPECT_FLOAT_EQ(number(exams[0]->gradeRankPersent()), 41.0f / 400);
    EXPECT_EQ(exams[0]->classRank(), Value(0));  // unreadable text reads 0
    // The unreadable rank became 0, which counts as no rank, so the defeat share is 0 and not (45
    // − 0) / 44, which would be above 1.
    EXPECT_EQ(number(exams[0]->classDefeatPercent()), 0);
    EXPECT_EQ(exams[1]->examId(), "B");
    // Ids are given to the exams kept, so the two entries left out between A and B leave no gap.
    EXPECT_EQ(exams[1]->Id(), 2);
    EXPECT_EQ(ZBSubjectScoreModel::countWithCriteria("where examId = ?", {Value("A")}), 0);
    auto row = subjectRow("B", "语文");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->realScore(), Value(90));
    EXPECT_EQ(row->commentNum(), 2);
}

}  // namespace
