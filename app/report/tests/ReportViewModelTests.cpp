// The two report view models: their steps on small stored-history and statistics fixtures, the samples,
// the stored record's split lists and the number rules they share.
#include <gtest/gtest.h>

#include <cmath>

#include "ReportTestSupport.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBReportNumbers.h"

namespace {

using Single = ZBQASingleReportViewModel;
using All = ZBQAAllReportViewModel;

// points() rounds to one decimal and drops a zero decimal, so 86 stays "86分", and -0.04 loses its
// sign as it rounds to 0. percent() multiplies by 100 first, which is why 86 gives "8600%".
TEST(ReportNumbers, RoundingAndShortestTexts) {
    struct Case {
        Value value;
        std::string points, percent;
    } cases[] = {
        {85.25, "85.3分", "8525%"},  // halves away from zero
        {0.6755, "0.7分", "67.5%"},  // 67.549… in single precision
        {0.676, "0.7分", "67.6%"},  {86, "86分", "8600%"}, {"85.2", "85.2分", "8520%"},  // a number as text
        {Value(), "0分", "0%"},                                                          // missing reads 0
        {-0.04, "0分", "-4%"},
    };
    for (const auto& c : cases) {
        // The cases share the same two checks, so the trace puts the failing input into the
        // message.
        SCOPED_TRACE(c.value.stringValue());
        EXPECT_EQ(ZBReportNumbers::points(c.value), c.points);
        EXPECT_EQ(ZBReportNumbers::percent(c.value), c.percent);
    }
    // plain() must keep the digits of the stored double, with no rounding to one decimal as in
    // points().
    EXPECT_EQ(ZBReportNumbers::plain(0.7404021937842779), "0.7404021937842779");
    // A zero denominator gives 0 instead of infinity, so callers can divide by counts that may be
    // empty.
    EXPECT_EQ(ZBReportNumbers::rate(3, 0), 0);
    EXPECT_EQ(ZBReportNumbers::prefix("2015-06-04 09:00", 10), "2015-06-04");
    EXPECT_EQ(ZBReportNumbers::prefix("2015-6", 10), "2015-6");
    // The length counts characters, not bytes. Each of these takes three bytes in UTF-8, so a cut
    // at ten bytes would split the fourth one; here ten of the thirteen characters remain.
    EXPECT_EQ(ZBReportNumbers::prefix("二〇一五年六月四日上午九点", 10), "二〇一五年六月四日上");
}

// The value sorted is gradeScore / (gradeNum * score): 179 / 400 = 0.4475 is hard and 301 / 400 =
// 0.7525 is easy. Both limits belong to medium. Unlike rate(), a zero divisor is not turned into 0
// here, so the last two cases fix where the resulting NaN and infinity land.
TEST(ReportNumbers, DifficultyKeepsTheStatisticsSplit) {
    struct Case {
        double gradeScore, gradeNum, score;
        ZBQuestionDifficulty expected;
    } cases[] = {
        {180, 40, 10, ZBQuestionDifficulty::Medium},  // exactly 0.45
        {179, 40, 10, ZBQuestionDifficulty::Hard},
        {300, 40, 10, ZBQuestionDifficulty::Medium},  // exactly 0.75
        {301, 40, 10, ZBQuestionDifficulty::Easy},
        {0, 0, 10, ZBQuestionDifficulty::Medium},  // no students: not a number
        {5, 40, 0, ZBQuestionDifficulty::Easy},    // no marks: infinite
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZBReportNumbers::difficulty(c.gradeScore, c.gradeNum, c.score), c.expected);
}

// The lists are derived from comma-joined strings. A string that was not set gives no list, while
// a set but empty string gives a list with one empty text, so callers must tell "missing" from
// "empty" and cannot count on a size of 0.
TEST(AllReportModel, SplitListsAreMissingWithoutText) {
    ZBQAAllReportModel record;
    EXPECT_FALSE(record.groupsStudentNum());
    EXPECT_FALSE(record.sameGroupScore());
    record.setGroupsStudentNumStr("0,2,4");
    record.setSameGroupScoreStr("");
    EXPECT_EQ(record.groupsStudentNum(), (std::vector<std::string>{"0", "2", "4"}));
    EXPECT_EQ(record.sameGroupScore(), (std::vector<std::string>{""}));
}

// A subject row of the report's exam with the given contrast figures.
std::shared_ptr<ZBSubjectScoreModel> reportRow() {
    SubjectRow row;
    row.realScore = 86;
    // historyOf gives its third row the id "p2" as well, so this row and a three-row history meet
    // on the same paper.
    row.paperId = "p2";
    row.gradeDefeatPercent = 0.6755;
    auto s = row.make();
    // Replaces the fixture's default of 90 with a half that has to be rounded: 85.25 is shown as
    // "85.3分".
    s->setClassAvg(85.25);
    s->setGradeAvg(64.8);
    s->setClassMaxScore(114);
    s->setGradeMaxScore(118);
    s->setClassDefeatPercent(0.523);
    s->setScoreMedal(4);
    return s;
}

TEST(SingleReportViewModel, DatabaseStepFromAStoredHistory) {
    auto v = Single::viewModelWithPaperId("p2", "数学");
    // The subject row and the exam must be in place before the step runs, because it reads the
    // scores and the title from them; the history argument supplies the past shares and dates.
    v->setSubjectScoreModel(reportRow());
    auto exam = std::make_shared<ZBExamModel>();
    exam->setName("期中考试");
    v->setExamModel(exam);
    auto history = historyOf({0.5, 0.62, 0.8});
    history[0]->setTime("2015-06-04 09:00:00");
    // The third row keeps the fixture time, which is cut to "2016-07-05" below.
    history[1]->setTime("2015-6");  // shorter than ten characters: taken whole
    Single::setUpDataBaseContentWithDic(history, *v);

    EXPECT_EQ(v->name(), "期中考试数学成绩分析");
    EXPECT_EQ(v->realScore(), "86");
    EXPECT_EQ(v->classAvg(), "85.3分");
    EXPECT_EQ(v->gradeAvg(), "64.8分");
    EXPECT_EQ(v->classMaxScore(), "114分");
    EXPECT_EQ(v->defeatGradeRankPersent(), "67.5%");
    EXPECT_EQ(v->defeatClassRankPersent(), "52.3%");
    EXPECT_EQ(v->scoreMedal(), 4);
    EXPECT_EQ(v->subjectHistoryCompetence(), (std::vector<std::string>{"0.5%", "0.62%", "0.8%"}));
    EXPECT_EQ(v->subjectHistoryTime(), (std::vector<std::string>{"2015-06-04", "2015-6", "2016-07-05"}));
    // The comments are compared with the rule functions rather than with fixed text, so this test
    // checks that the step stores their result. The wording itself is checked in
    // SampleDataThroughTheRulesGivesTheRuleTexts.
    EXPECT_EQ(v->competenceJudge(), Single::competenceJudge(history, "p2"));
    EXPECT_EQ(v->scoreAnalysisContrastJudge(),
              Single::getScoreAnalysisContrastJudge(*v->subjectScoreModel()));
}

TEST(SingleReportViewModel, DatabaseStepWithoutRowsDoesNotFail) {
    auto v = Single::viewModelWithPaperId("p9", "化学");
    // Neither a subject row nor an exam is set. The title then starts with the subject given at
    // creation, the score text is empty rather than "0", and the two comments are missing rather
    // than empty.
    Single::setUpDataBaseContentWithDic({}, *v);
    EXPECT_EQ(v->name(), "化学成绩分析");
    EXPECT_EQ(v->realScore(), "");
    EXPECT_FALSE(v->competenceJudge());
    EXPECT_FALSE(v->scoreAnalysisContrastJudge());
    EXPECT_TRUE(v->subjectHistoryTime().empty());
}

// Makes one question of the statistics answer. The defaults of 40 students in the grade and 10 in
// the class turn a 10-mark question's gradeScore into a rate over 400 and its classScore into a
// rate over 100, so 301 means 0.7525 and a classScore of 80 means 0.8.
Value question(const char* name, double score, double real, double gradeScore, double gradeNum = 40,
               double classScore = 0, double classNum = 10) {
    return Value{{"name", name},         {"score", score},
                 {"realScore", real},    {"gradeScore", gradeScore},
                 {"gradeNum", gradeNum}, {"classScore", classScore},
                 {"classNum", classNum}, {"questionType", "选择题"}};
}

TEST(SingleReportViewModel, StatisticsStepSortsLostPointsByDifficulty) {
    auto v = Single::viewModelWithPaperId("p2", "数学");
    v->setSubjectScoreModel(reportRow());
    // The choice type appears twice on purpose. Its entry keeps the first position but holds the
    // figures of the last element, 10 - 4.5 = 5.5 lost, while the totals count both: 15 + 20 + 10
    // = 45 and 12 + 14 + 4.5 = 30.5.
    const Value details =
        Value::array({Value{{"questionType", "选择题"}, {"score", 15}, {"realScore", 12}},
                      Value{{"questionType", "填空题"}, {"score", 20}, {"realScore", 14}},
                      Value{{"questionType", "选择题"}, {"score", 10}, {"realScore", 4.5}}});
    // Lost marks are summed by difficulty, whether or not the question is named: easy 10 - 2 = 8,
    // medium 10 - 3 = 7 plus 0 from the fifth, hard 2.5 + 26 = 28.5. The fourth question is hard
    // because 1000 / (40 * 100) = 0.25. The last element is not an object and is skipped, which
    // leaves five questions.
    const Value statuses = Value::array({
        question("第1题", 10, 2, 301),            // easy, 20 %: easy-lost
        question("第2题", 10, 3, 300),            // exactly 0.75: medium
        question("第3题", 10, 7.5, 179, 40, 80),  // hard, 75 %: hard-got
        question("第4题", 100, 74, 1000),         // hard, 74 %: not listed
        question("第5题", 0, 0, 0, 0, 0, 0),      // nothing counted: rates 0, medium
        Value("not an object"),
    });
    Single::setUpNetworkContentWithDic(details, statuses, *v);

    // The later element of a type replaces its entry; the totals add both.
    ASSERT_EQ(v->questionGetAndLostPointDic().size(), 2u);
    EXPECT_EQ(v->questionGetAndLostPointDic()[0].first, "选择题");
    EXPECT_EQ(v->questionGetAndLostPointDic()[0].second, (ZBQAPointTexts{"10分", "4.5分", "5.5分"}));
    EXPECT_EQ(v->allQuestionQuestionAndLostPointDic(), (ZBQAPointTexts{"45分", "30.5分", "14.5分"}));

    const auto& model = *v->model();
    EXPECT_EQ(model.paperId(), "p2");
    EXPECT_EQ(model.simpleLostPoint(), "8");
    EXPECT_EQ(model.middleLostPoint(), "7");
    EXPECT_EQ(model.hardLostPoint(), "28.5");
    EXPECT_EQ(model.simpleLostNames(), "第1题");
    EXPECT_EQ(model.hardGetNames(), "第3题");
    EXPECT_EQ(model.lostPointAnalyticJudge(), Single::getLostPointAnalyticJudge(*v));

    // The chart lists run in reverse input order, and the rate lists share that order. Index 4 is
    // therefore the first question with 2 / 10 = 0.2, index 3 the second with 300 / 400, and index
    // 2 the third with 80 / 100.
    EXPECT_EQ(v->questionNames(), (std::vector<std::string>{"第5题", "第4题", "第3题", "第2题", "第1题"}));
    ASSERT_EQ(v->mineScorePercent().size(), 5u);
    EXPECT_EQ(v->mineScorePercent()[0], Value(0));
    EXPECT_EQ(v->mineScorePercent()[4], Value(0.2));
    EXPECT_EQ(v->gradeScorePercent()[3], Value(0.75));
    EXPECT_EQ(v->classScorePercent()[2], Value(0.8));
    // The fifth question has zero marks and zero students, so a plain division would put NaN into
    // these lists.
    for (const auto& list : {v->mineScorePercent(), v->classScorePercent(), v->gradeScorePercent()})
        for (const Value& rate : list) EXPECT_TRUE(std::isfinite(rate.doubleValue()));
}

TEST(SingleReportViewModel, StatisticsWithoutQuestionsKeepTheListsAndGiveNoComment) {
    auto v = Single::viewModelWithPaperId("p2", "数学");
    // Fills the question lists first, so that the next call, which has no questions, can show what
    // it keeps.
    Single::setUpNetworkContentWithDic(Value(), Value::array({question("第1题", 10, 2, 301)}), *v);
    ASSERT_EQ(v->questionNames().size(), 1u);
    Single::setUpNetworkContentWithDic(
        Value::array({Value{{"questionType", "填空题"}, {"score", 5}, {"realScore", 5}}}),
        Value::emptyArray(), *v);
    // An empty question array leaves the earlier names in place, whereas the table by type is
    // replaced. The lost-point figures and their comment are missing after this call, so nothing
    // from the earlier call lingers there.
    EXPECT_EQ(v->questionNames().size(), 1u);
    EXPECT_EQ(v->questionGetAndLostPointDic().size(), 1u);
    EXPECT_FALSE(v->model()->lostPointAnalyticJudge());
    EXPECT_FALSE(v->model()->simpleLostPoint());
    // Nothing at all: an empty table with totals of 0.
    Single::setUpNetworkContentWithDic(Value(), Value(), *v);
    // Missing details clear the table left by the previous call instead of keeping it.
    EXPECT_TRUE(v->questionGetAndLostPointDic().empty());
    EXPECT_EQ(v->allQuestionQuestionAndLostPointDic(), (ZBQAPointTexts{"0分", "0分", "0分"}));
}

TEST(SingleReportViewModel, SampleHoldsTheFixedReport) {
    auto v = Single::exampleViewModel();
    EXPECT_EQ(v->subject(), "数学");
    EXPECT_EQ(v->name(), "Quillon样例报告");
    EXPECT_EQ(v->gradeAvg(), "64.8分");
    EXPECT_EQ(v->defeatGradeRankPersent(), "67.6%");
    EXPECT_EQ(v->subjectHistoryTime().back(), "2015-06-04");
    // The figures are fixed but agree with each other: 86 + 34 = 120 here, and 17 + 11 = 28 in the
    // fourth entry below.
    EXPECT_EQ(v->allQuestionQuestionAndLostPointDic(), (ZBQAPointTexts{"120分", "86分", "34分"}));
    ASSERT_EQ(v->questionGetAndLostPointDic().size(), 5u);
    EXPECT_EQ(v->questionGetAndLostPointDic()[3].first, "解答题（二）");
    EXPECT_EQ(v->questionGetAndLostPointDic()[3].second, (ZBQAPointTexts{"28分", "17分", "11分"}));
    ASSERT_EQ(v->questionNames().size(), 22u);
    EXPECT_EQ(v->questionNames()[12], "第6-10.(5)题");
    // The kind of number is checked as well as the value: a full rate is stored as an integer and
    // a partial one as a real.
    EXPECT_TRUE(v->mineScorePercent()[5].isInteger());  // 第17题: 1
    EXPECT_TRUE(v->mineScorePercent()[16].isReal());    // 0.5000
    EXPECT_EQ(v->gradeScorePercent()[21], Value(0.9640));
    EXPECT_EQ(v->model()->middleLostPoint(), "17");
    // Names that the sample does not have are missing, not an empty text. It also has an empty
    // paper id and no exam, so code handling a sample cannot look up its record through them.
    EXPECT_FALSE(v->model()->simpleLostNames());
    EXPECT_FALSE(v->paperId().size());
    EXPECT_FALSE(v->examModel());
}

TEST(SingleReportViewModel, SampleDataThroughTheRulesGivesTheRuleTexts) {
    // The sample's figures as input: 86 of 120, share 0.676, above the class average of 85.2.
    SubjectRow row;
    row.realScore = 86;
    row.score = 120;
    row.classAvg = 85.2;
    row.gradeDefeatPercent = 0.676;
    EXPECT_EQ(Single::getScoreAnalysisContrastJudge(*row.make()),
              "你的数学科目考了86分，击败了年级67.6%"
              "的小伙伴。这个分数段有很多和你水平差不多的同学，稍微加点油能超过不少人呢。"
              "你的成绩拉高了的班级平均分，为班级整体做出了贡献。");
    // The judged paper is picked by id and is the middle row, not the newest. Its share of 0.676
    // is the lowest of the five and about 0.112 below the 0.788 of "p1", which gives the first two
    // sentences; the third answers the ups and downs of the series.
    auto history = historyOf(
        {0.7404021937842779, 0.7881040892193308, 0.6760828625235404, 0.793036750483559, 0.8143133462282398});
    EXPECT_EQ(
        Single::competenceJudge(history, "p2"),
        "这是你历次考试最低的成绩，/(ㄒoㄒ)/~~。希望你能化悲愤为动力，Veltrasco期待你触底反弹的大进步！\n"
        "本次考试相比上次考试有较大退步，要汲取经验教训，不要再错不该错的题，争取下次有所进步。\n"
        "你近期成绩比较波动，要多反思进步的时候自己做了什么，退步的时候又犯了什么错。");
}

// The score comes before the share, and both are Values, so a swap would compile. Ranks and the
// grade average are the same for each subject made here.
std::shared_ptr<ZBSubjectScoreModel> subjectOf(const char* name, Value real, Value share,
                                               Value classAvg = 80) {
    SubjectRow row;
    row.subject = name;
    row.realScore = real;
    row.gradeDefeatPercent = share;
    row.classAvg = classAvg;
    auto s = row.make();
    s->setClassRank(7);
    // Another half to round: the table row shows it as "64.8".
    s->setGradeAvg(64.75);
    s->setGradeRank(173);
    return s;
}

TEST(AllReportViewModel, DatabaseStepAgainstThePreviousExam) {
    auto v = All::viewModelWithExamId("e3");
    // The trailing space in the third subject's name is deliberate. The previous exam has the name
    // without it, so the two do not match and the previous share becomes 0.
    auto exam = examOf(
        "期末考试", 434, 395, 0.82, 0.818,
        {subjectOf("数学", 86, 0.676, 85.2), subjectOf("化学", 83, 0.755), subjectOf("物理 ", 74, 0.8)});
    exam->setClassRank(9);
    exam->setGradeAvg(330);
    exam->setGradeRank(94);
    v->setExamModel(exam);
    // Chemistry is listed twice with shares 0.8 and 0.1 to show that the first match wins. Both
    // exams must be set before the step, which compares them.
    v->setPreviousExamModel(examOf("期中考试", 400, 380, 0.85, 0.8,
                                   {subjectOf("数学", 90, 0.79), subjectOf("化学", 80, 0.8),
                                    subjectOf("化学", 70, 0.1), subjectOf("物理", 70, 0.9)}));
    All::setUpDataBaseContentWithViewModel(*v);

    EXPECT_EQ(v->name(), "期末考试成绩分析");
    EXPECT_EQ(v->examTotalScore(), Value(434));
    EXPECT_EQ(v->subjects(), (std::vector<std::string>{"数学", "化学", "物理 "}));
    // The first previous subject of the same name; a name that differs in any character gets 0.
    EXPECT_EQ(v->previousGradeDefeatPercent(), (ValueArray{0.79, 0.8, 0}));
    EXPECT_EQ(v->subjectsGradeDefeatPercent(), (ValueArray{0.676, 0.755, 0.8}));
    EXPECT_EQ(v->subjectsScore(), (ValueArray{86, 83, 74}));
    EXPECT_EQ(v->previousTotalGradeDefeatPercent(), Value(0.85));
    ASSERT_EQ(v->subjectsInfo().size(), 4u);
    // The first row is the exam total and the subjects follow in exam order, so three subjects
    // give four rows. Scores stand without a unit, and averages and ranks carry their label in the
    // same text.
    EXPECT_EQ(v->subjectsInfo()[0], (ZBQASubjectInfoRow{"总分", "434", "班级平均分395", "班级排名9",
                                                        "年级平均分330", "年级排名94"}));
    EXPECT_EQ(v->subjectsInfo()[1], (ZBQASubjectInfoRow{"数学", "86", "班级平均分85.2", "班级排名7",
                                                        "年级平均分64.8", "年级排名173"}));
    EXPECT_EQ(v->subjectScoreInfoJudge(), All::subjectScoreInfoJudge(*exam, exam->subjectScoreModels()));
    EXPECT_EQ(v->progressJudge(), All::progressJudge(*exam, v->previousExamModel().get()));
    // This stored conclusion is the text that the network step later extends, so the database step
    // has to run first.
    EXPECT_EQ(v->model()->examJudge(), All::examJudge(*v));
    EXPECT_FALSE(v->model()->isShowClassAvg().boolValue());
}

TEST(AllReportViewModel, FirstExamAndExamWithoutSubjects) {
    auto v = All::viewModelWithExamId("e1");
    v->setExamModel(examOf("月考", 480, 470, 0.6, 0.5));
    All::setUpDataBaseContentWithViewModel(*v);
    EXPECT_EQ(v->subjectsInfo().size(), 1u);
    EXPECT_TRUE(v->subjects().empty());
    // With no previous exam the earlier share reads 0, and the table still has its total row
    // although the exam has no subjects.
    EXPECT_EQ(v->previousTotalGradeDefeatPercent(), Value(0));
    // A total of 480 belongs to band 480 / 20 = 24, but only two bands are given, so no band
    // sentence is added and the closing wish still stands in the conclusion.
    All::setUpNetworkContentWithDic(Value{{"grade", Value::array({1, 2})}}, *v);
    EXPECT_EQ(v->model()->sameGroupScoreStr(), "");
    EXPECT_NE(v->model()->examJudge()->find("期待你下次考试取得更大进步！"), std::string::npos);
    EXPECT_EQ(v->model()->examJudge()->find("从分布上来看"), std::string::npos);
}

// The sample's deep-report figures as input to the network step.
Value sampleDeepReport(Value canRaise) {
    // Entry i counts the students from 20 * i to 20 * i + 19 marks. The 28 entries therefore end
    // at 559, and entry 21, with 42 students, covers 420 to 439.
    ValueArray grade;
    for (const char* count :
         {"0",  "2",  "4",  "1",  "3",  "9",  "9",  "8",  "8",  "14", "25", "29", "26", "31",
          "27", "33", "43", "34", "41", "38", "23", "42", "23", "23", "22", "11", "4",  "1"})
        grade.emplace_back(std::stoll(count));
    // Chemistry is left out of "sameLevel" on purpose; the step must put a 0 in its place so that
    // the scores stay aligned with the subjects.
    Value report{{"grade", grade},
                 {"sameLevel", Value{{"数学", 94.97777777777777}, {"语文", 94.62222222222222}}},
                 {"gradeMaxScore", 546.5},
                 {"classMaxScore", 454.5}};
    // A null argument leaves the key out altogether, which is the case without gain sentences.
    if (!canRaise.isNull()) report.set("canRaise", canRaise);
    return report;
}

// Runs the database step so that a conclusion exists for the network step to extend. The subject
// order set here is also the order of the same-group scores.
std::shared_ptr<All> afterDatabaseStep(Value total, double share) {
    auto v = All::viewModelWithExamId("e3");
    v->setExamModel(
        examOf("期末考试", total, 395, share, 0.818,
               {subjectOf("数学", 86, 0.676), subjectOf("化学", 83, 0.755), subjectOf("语文", 102, 0.913)}));
    All::setUpDataBaseContentWithViewModel(*v);
    return v;
}

// The companions are the band's count minus the student: 42 - 1 = 41 for 434 and 23 - 1 = 22 for
// 440. A "canRaise" of 0 still gives the gain sentence. With -1, the case with a share of 0.51 is
// told that the excellent are few, and the one with 0.5 is advised to work on the basics.
TEST(AllReportViewModel, NetworkStepBandAndGainSentences) {
    struct Case {
        Value total;
        double share;
        Value canRaise;
        std::string level;
        std::string added;  // what the step adds to the conclusion before the subject comparisons
    } cases[] = {
        {434, 0.82, 26,
         "你的成绩为434分，你位于年级中的420-"
         "439分数段，在此分数段你有41名小伙伴。\n该分数段人数比较密集，其实进步很简单，"
         "再做对20分就可以提升26名啦。",
         "从分布上来看，本次考试你处于420-"
         "439分数段，年级中共有41名小伙伴与你同属该分数段。努力将总分提升20分，就可以再提升26名喔"
         "！\n"},
        {439.5, 0.82, 0,
         "你的成绩为439.5分，你位于年级中的420-"
         "439分数段，在此分数段你有41名小伙伴。\n该分数段人数比较密集，其实进步很简单，再做"
         "对20分就可以提升0名啦。",
         "从分布上来看，本次考试你处于420-"
         "439分数段，年级中共有41名小伙伴与你同属该分数段。努力将总分提升20分，就可以再提升0名喔！"
         "\n"},
        {440, 0.51, -1,
         "你的成绩为440分，你位于年级中的440-"
         "459分数段，在此分数段你有22名小伙伴。\n优秀的人总是少数，要超越同样优秀的对手要付"
         "出更多！\n",
         "从分布上来看，本次考试你处于440-"
         "459分数段，年级中共有22名小伙伴与你同属该分数段。优秀的人总是少数，要超越同样优秀的对手"
         "要付出更多！\n"},
        {39, 0.5, -1,
         "你的成绩为39分，你位于年级中的20-"
         "39分数段，在此分数段你有1名小伙伴。\n你可以通过夯实基础来快速提升成绩！\n",
         "从分布上来看，本次考试你处于20-"
         "39分数段，年级中共有1名小伙伴与你同属该分数段。你可以通过夯实基础来快速提升成绩！\n"},
        // Beyond the band list, or a negative total: no band sentences; no "canRaise": no gain sentences.
        {600, 0.9, 3, "\n该分数段人数比较密集，其实进步很简单，再做对20分就可以提升3名啦。",
         "努力将总分提升20分，就可以再提升3名喔！\n"},
        {-5, 0.9, Value(), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total.stringValue());
        auto v = afterDatabaseStep(c.total, c.share);
        // Copied before the network step changes the conclusion, so that the old text can be found
        // at the start of the new one.
        const std::string databaseJudge = *v->model()->examJudge();
        All::setUpNetworkContentWithDic(sampleDeepReport(c.canRaise), *v);
        const auto& r = *v->model();
        EXPECT_EQ(r.examId(), "e3");
        EXPECT_EQ(r.totalScoreLevel(), c.level);
        const std::string conclusion = *r.examJudge();
        // A reverse search limited to position 0 is a starts-with test: the step must append and
        // leave the earlier text untouched.
        EXPECT_EQ(conclusion.rfind(databaseJudge, 0), 0u);
        EXPECT_EQ(conclusion.substr(databaseJudge.size(), c.added.size()), c.added);
        // Comparing an empty piece of text proves nothing, so the absence of a band sentence needs
        // its own check.
        if (c.added.empty()) {
            EXPECT_EQ(conclusion.find("从分布上来看"), std::string::npos);
        }
        // The total is cut to a whole number before the integer division: 439.5 gives 439 / 20 =
        // 21, and -5 gives 0 because the division goes toward zero. The index is stored even where
        // no band sentence is written, as for 600 with index 30.
        EXPECT_EQ(r.groupIndex(), Value(static_cast<long long>(std::trunc(c.total.doubleValue())) / 20));
        EXPECT_EQ(r.sameGroupScoreStr(), "94.97777777777777,0,94.62222222222222");
        EXPECT_EQ(r.groupsStudentNum()->size(), 28u);
        EXPECT_EQ(r.gradeMaxScore(), Value(546.5));
    }
}

TEST(AllReportViewModel, MalformedDeepReportKeepsWhatIsThere) {
    auto v = afterDatabaseStep(434, 0.82);
    All::setUpNetworkContentWithDic(
        Value{{"grade", "many"}, {"sameLevel", Value::array({1})}, {"canRaise", "7"}}, *v);
    // Wrong types are handled key by key. A text for "grade" gives no band list and no band
    // sentence, an array for "sameLevel" gives 0 for each of the three subjects, and the text "7"
    // still counts as a number.
    const auto& r = *v->model();
    EXPECT_FALSE(r.groupsStudentNumStr());
    EXPECT_EQ(r.sameGroupScoreStr(), "0,0,0");
    EXPECT_EQ(r.totalScoreLevel(), "\n该分数段人数比较密集，其实进步很简单，再做对20分就可以提升7名啦。");
    All::setUpNetworkContentWithDic(Value("not an object"), *v);
    // An answer that is not an object replaces the earlier level text with an empty one, so no
    // stale sentence stays.
    EXPECT_EQ(v->model()->totalScoreLevel(), "");
}

TEST(AllReportViewModel, SampleHoldsTheFixedReport) {
    auto v = All::exampleViewModel();
    EXPECT_EQ(v->name(), "Quillon全科样例报告");
    EXPECT_TRUE(v->examTotalScore().isInteger());
    EXPECT_EQ(v->subjects(), (std::vector<std::string>{"数学", "化学", "英语", "语文", "物理"}));
    EXPECT_EQ(v->subjectsScore(), (ValueArray{86, 83, 89, 102, 74}));
    EXPECT_EQ(v->totalGradeDefeatPercent(), Value(0.8248587570621468));
    ASSERT_EQ(v->subjectsInfo().size(), 6u);
    // The sample labels its total row differently from the database step, which writes "总分".
    EXPECT_EQ(v->subjectsInfo()[0].subject, "全科目");
    EXPECT_EQ(v->subjectsInfo()[5], (ZBQASubjectInfoRow{"物理", "74", "班级平均分61.1", "班级排名7",
                                                        "年级平均分53.4", "年级排名81"}));
    const auto& r = *v->model();
    EXPECT_EQ(r.groupIndex(), Value(21));
    // Band 21 counts 42 students here too, the same as in sampleDeepReport, and the student is
    // still included in that number.
    EXPECT_EQ(r.groupsStudentNum()->at(21), "42");
    EXPECT_EQ(r.isShowGradeRank(), Value(1));
    // The network step copies the exam id into the record; the sample has none and no exam either.
    EXPECT_FALSE(r.examId());
    EXPECT_FALSE(v->examModel());
}

}  // namespace
