// The improve plan's texts: judgement bands, the overall and subject progress lines at their
// single-precision edges, the amounts' formatting, and the knowledge summaries.
#include <gtest/gtest.h>

#include "ZBExamModel.h"
#include "ZBImproveImportantViewModel.h"
#include "ZBSubjectScoreModel.h"

namespace {

using VM = ZBImproveImportantViewModel;

// Builds an exam in memory, so the text tests need no stored exams. The subject rows keep the
// order and the duplicates of the list given, which the matching tests below depend on.
std::shared_ptr<ZBExamModel> exam(Value share, std::vector<std::pair<std::string, double>> subjects = {},
                                  std::string strong = "语文", std::string weak = "数学") {
    auto model = std::make_shared<ZBExamModel>();
    model->setGradeDefeatPercent(std::move(share));
    model->setAdvantageSubject(strong);
    model->setDisAdvantageSubject(weak);
    std::vector<std::shared_ptr<ZBSubjectScoreModel>> rows;
    for (const auto& [name, value] : subjects) {
        auto row = std::make_shared<ZBSubjectScoreModel>();
        row->setSubject(name);
        row->setGradeDefeatPercent(value);
        rows.push_back(row);
    }
    model->setSubjectScoreModels(rows);
    return model;
}

// The opening expected whenever there is no previous exam to compare with, both for no exam at all
// and for a single one.
const std::string welcome =
    "欢迎使用Veltrasco！初次见面，我们还没有你之前的考试成绩记录，期待下次考试后在这里看到你的进步！";

// The name may be missing or empty, and the score may be null, a number or text, so the summaries
// can be tried with each kind.
std::shared_ptr<ZBKnowledgePointModel> point(std::optional<std::string> name, Value score) {
    auto model = std::make_shared<ZBKnowledgePointModel>();
    model->setName(std::move(name));
    model->setScore(std::move(score));
    return model;
}

// Each boundary belongs to the band above it: 0.2499 is still low and 0.25 is middle, 0.8499 is
// still middle and 0.85 is high.
TEST(ImprovePlanTexts, JudgementBands) {
    struct Case {
        double share;
        const char* judge;
    } cases[] = {
        {0.0, VM::lowJudge},       {0.2499, VM::lowJudge}, {0.25, VM::middleJudge},
        {0.8499, VM::middleJudge}, {0.85, VM::highJudge},  {1.0, VM::highJudge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        EXPECT_EQ(VM::viewModelWithExamModel(exam(c.share), nullptr)->improveJudge(), c.judge);
    }
}

TEST(ImprovePlanTexts, OverallLineAtSinglePrecisionEdges) {
    struct Case {
        double latest, previous;
        std::string line;
    } cases[] = {
        // 0.55f − 0.50f lies just above 0.05: the first rise text, amount 5.
        {0.55, 0.50, "本次考试你的年级排名上升了5%，进步可喜呦！"},
        {0.45, 0.50,
         "警告！前方高能！！本次考试你的年级排名下降了5%，痛定思痛，试题解析+错题本，先查缺再补漏！"},
        {0.60, 0.50, "本次考试你的年级排名上升了10%，真是进步神速！"},
        {0.62, 0.50, "本次考试你的年级排名上升了12%，真是进步神速！"},
        {0.80, 0.50, "本次考试你的年级排名上升了30%，简直是超音速！"},
        {0.50, 0.50, "本次考试你的年级排名与上次基本持平，期待下次考试有进步喔！"},
        {0.573, 0.50, "本次考试你的年级排名上升了7.3%，进步可喜呦！"},
        {0.30, 0.80,
         "警告！前方高能！！本次考试你的年级排名下降了50%，痛定思痛，试题解析+错题本，先查缺再补漏！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.latest) + " after " + std::to_string(c.previous));
        // The temporary exam behind the raw pointer lives until the end of this statement, and the
        // text is kept as a string of its own.
        const std::string judge = VM::progressJudge(*exam(c.latest), exam(c.previous).get());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: whatever follows the overall line is ignored.
        EXPECT_EQ(judge.rfind(c.line, 0), 0u) << judge;
    }
}

// Rises come first and drops follow on their own line. 数学 goes from 0.40 to 0.52 (up 12%) and 英语
// from 0.80 to 0.70 (down 10%). 语文 moves by only 3% and gets no line, and neither do 物理 and 化学,
// which each appear in just one of the exams.
TEST(ImprovePlanTexts, SubjectLinesFollowTheOverallLine) {
    auto latest = exam(0.62, {{"数学", 0.52}, {"英语", 0.70}, {"物理", 0.9}, {"语文", 0.53}});
    auto previous = exam(0.50, {{"数学", 0.40}, {"英语", 0.80}, {"化学", 0.1}, {"语文", 0.50}});
    EXPECT_EQ(VM::progressJudge(*latest, previous.get()),
              "本次考试你的年级排名上升了12%，真是进步神速！\n其中数学科目提升了12%，有进步，望继续保持！\n"
              "英语科目下降了10%，有退步，需引起注意！");
}

TEST(ImprovePlanTexts, NoExamOneExamAndDifferingSubjects) {
    auto none = VM::viewModelWithExamModel(nullptr, nullptr);
    EXPECT_EQ(none->advantageSubject(), "暂无");
    EXPECT_EQ(none->disadvantageSubject(), "暂无");
    EXPECT_EQ(none->improveJudge(), VM::firstUseJudge);
    EXPECT_TRUE(none->subjects().empty());
    EXPECT_TRUE(none->subjectsGradeDefeatPercent().empty());
    EXPECT_TRUE(none->previousGradeDefeatPercent().empty());
    // Without an exam the total is null, while the previous total is a plain 0.
    EXPECT_TRUE(none->totalGradeDefeatPercent().isNull());
    EXPECT_EQ(none->previousTotalGradeDefeatPercent().doubleValue(), 0);
    // The view model's text ends with the promotion line, which the static progressJudge used
    // above does not add.
    EXPECT_EQ(none->progressJudge(), welcome + "\n" + VM::promotionLine);

    // A strong subject of "-" is passed through as it is; 暂无 stands in only when there is no exam.
    auto one = VM::viewModelWithExamModel(exam(0.9, {{"数学", 0.8}, {"英语", 0.7}}, "-", "英语"), nullptr);
    EXPECT_EQ(one->advantageSubject(), "-");
    EXPECT_EQ(one->disadvantageSubject(), "英语");
    EXPECT_EQ(one->improveJudge(), VM::highJudge);
    EXPECT_EQ(one->subjects(), (std::vector<std::string>{"数学", "英语"}));
    // The previous shares run parallel to the subjects, so a subject with nothing to compare holds
    // 0 instead of being left out.
    ASSERT_EQ(one->previousGradeDefeatPercent().size(), 2u);
    EXPECT_EQ(one->previousGradeDefeatPercent()[0].doubleValue(), 0);
    EXPECT_EQ(one->previousGradeDefeatPercent()[1].doubleValue(), 0);
    EXPECT_EQ(one->previousTotalGradeDefeatPercent().doubleValue(), 0);
    EXPECT_EQ(one->progressJudge(), welcome + "\n" + VM::promotionLine);

    // Subjects are matched by name, not by position, and the lines follow the newer exam's order.
    // 数学 at 0.8 is compared with both 0.3 (up 50%) and 0.9 (down 10%), so it appears among the
    // rises and the drops; 英语 rises from 0.4 to 0.5.
    auto two = VM::viewModelWithExamModel(exam(0.6, {{"数学", 0.8}, {"生物", 0.7}, {"英语", 0.5}}),
                                          exam(0.5, {{"英语", 0.4}, {"数学", 0.3}, {"数学", 0.9}}));
    EXPECT_EQ(two->subjects(), (std::vector<std::string>{"数学", "生物", "英语"}));
    ASSERT_EQ(two->previousGradeDefeatPercent().size(), 3u);
    EXPECT_DOUBLE_EQ(two->previousGradeDefeatPercent()[0].doubleValue(), 0.3);  // the first namesake
    EXPECT_EQ(two->previousGradeDefeatPercent()[1].doubleValue(), 0);           // none in the previous exam
    EXPECT_DOUBLE_EQ(two->previousGradeDefeatPercent()[2].doubleValue(), 0.4);
    EXPECT_DOUBLE_EQ(two->previousTotalGradeDefeatPercent().doubleValue(), 0.5);
    // Every namesake of the previous exam gives its own line; 生物 gives none.
    EXPECT_EQ(two->progressJudge(),
              "本次考试你的年级排名上升了10%，真是进步神速！\n其中数学科目提升了50%，"
              "英语科目提升了10%，有进步，望继续保持！\n数学科目下降了10%，有退步，需引起"
              "注意！\n" +
                  std::string(VM::promotionLine));
}

TEST(ImprovePlanTexts, KnowledgeSummaries) {
    auto model = VM::viewModelWithExamModel(nullptr, nullptr);
    model->setUpKnowledgeSubjects({"数学", "英语", "物理"},
                                  {{point("函数", 2.9), point("", 3), point(std::nullopt, Value()),
                                    point("数列", "4.5"), point("集合", -1.5)},
                                   {},
                                   {point("力", "abc"), point("光", 7)}});
    // The 数学 points add up to 2.9 + 3 + 0 + 4.5 − 1.5 = 8.9 and show as 8, the fraction dropped.
    // Numeric text counts, while null and "abc" count as 0. The point with an empty name still
    // adds its 3.
    EXPECT_EQ(model->knowledgeScore(),
              (std::vector<std::string>{"中/高考占：8分", "中/高考占：0分", "中/高考占：7分"}));
    // Points with an empty or missing name are left out here, although their scores count above. A
    // subject without points keeps an empty entry, so the lists stay aligned.
    EXPECT_EQ(model->knowledgeStr(), (std::vector<std::string>{"函数；数列；集合；", "", "力；光；"}));
    EXPECT_EQ(model->knowledges().size(), 3u);
}

}  // namespace
