// The comment rules of the all-subject report, as tables over their thresholds.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "ZBQAAllReportViewModel.h"

namespace {

using VM = ZBQAAllReportViewModel;

// True when part occurs anywhere in text; an empty part is always found.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Builds the comment for a total of 434 and the given share of the grade. Without a previous share
// no previous exam is set, which selects the sentence for a first exam. The default class share of
// 0.818 is the source of the 81.8% expected in every case.
std::string examComment(double share, std::optional<double> previous, double classShare = 0.818) {
    VM v;
    v.setExamModel(examOf("期中", 434, 400, share, classShare));
    if (previous) v.setPreviousExamModel(examOf("月考", 400, 400, *previous, 0.5));
    return VM::examJudge(v);
}

TEST(AllReportExamJudge, ChangeAndLevelSentences) {
    // The rows sit on both sides of the level bounds 0.95, 0.85, 0.7, 0.5 and 0.25. A share equal
    // to a bound belongs to the higher level: 0.5 is exact in binary and reads "成绩良好！", while
    // 0.4999 reads "你处在中游位置". Bounds that are not exact fall to whichever side single precision
    // puts them.
    struct Case {
        double share;
        std::optional<double> previous;
        std::string change, level;
    } cases[] = {
        {0.86, 0.80, "和上次考试相比，有了明显进步，继续保持哦！\n", "成绩突出！你是年级中人人羡慕的学霸。"},
        // Differences of single-precision shares: 0.25 − 0.2 lies just below 0.05, 0.45 − 0.5 just below
        // −0.05.
        {0.25, 0.20, "和上次考试相比，基本持平，争取下次考试有进步啊！\n", "你处在中游位置"},
        {0.20, 0.25, "和上次考试相比，基本持平，争取下次考试有进步啊！\n", "你的成绩亟待提高"},
        {0.45, 0.50, "和上次考试相比，有了一些退步，你要引起重视，防微杜渐。\n", "你处在中游位置"},
        {0.95, std::nullopt, "这是你的学校第一次使用Veltrasco平台进行考试，来看看本次考试的详细分析吧。\n",
         "成绩突出！"},  // 0.95 lies below 0.95 in single precision
        {0.951, std::nullopt, "这是你的学校第一次", "成绩顶尖！"},
        {0.85, std::nullopt, "这是你的学校第一次", "成绩突出！"},  // 0.85 lies above
        {0.849, std::nullopt, "这是你的学校第一次", "成绩优秀！"},
        {0.7, std::nullopt, "这是你的学校第一次", "成绩良好！"},  // 0.7 lies below
        {0.71, std::nullopt, "这是你的学校第一次", "成绩优秀！你有成为学霸的潜力，加油吧！"},
        {0.5, std::nullopt, "这是你的学校第一次", "成绩良好！"},
        {0.4999, std::nullopt, "这是你的学校第一次", "你处在中游位置"},
        {0.25, std::nullopt, "这是你的学校第一次", "你处在中游位置"},
        {0.2499, std::nullopt, "这是你的学校第一次", "你的成绩亟待提高"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.share));
        const std::string judge = examComment(c.share, c.previous);
        // rfind with position 0 tests for a prefix, so the change sentence must follow the score
        // directly, and a case may give only its beginning.
        EXPECT_EQ(judge.rfind("你的成绩为434，" + c.change, 0), 0u) << judge;
        // The level is joined to the class sentence before the search, so it is only found when it
        // comes right after that sentence.
        EXPECT_TRUE(has(
            judge,
            "本次考试你击败了班级中81.8%的小伙伴，不过要知道更客观的水平，来看看年级中的情况吧：" + c.level))
            << judge;
    }
}

TEST(AllReportSubjectInfoJudge, ClassAverageAndRateLists) {
    // Value real is the score reached and full the most that can be reached; the rate under test
    // is real ÷ full.
    auto subject = [](const char* name, Value real, Value full) {
        SubjectRow row;
        row.subject = name;
        row.realScore = real;
        row.score = full;
        return row.make();
    };
    // A total equal to the class average counts as behind it. In the long case 135 of 150 and 90
    // of 100 are both 0.9 and high, 120 of 150 is 0.8 and in neither list, 59 of 100 fails and 60
    // of 100 passes. With a full score of 0, 5 points land in the high list and 0 points in
    // neither.
    struct Case {
        Value total, classAvg;
        std::vector<std::shared_ptr<ZBSubjectScoreModel>> subjects;
        std::string expected;
    } cases[] = {
        {500, 500, {}, "你的总分落后于班级平均分，要加把劲儿，不要拖后腿呀。"},
        {500.5, 500, {}, "你的考试成绩超过了班级平均水平，拉高了班级平均分，值得鼓励！"},
        {10,
         Value(),
         {},
         "你的考试成绩超过了班级平均水平，拉高了班级平均分，值得鼓励！"},  // missing average reads 0
        {500,
         400,
         {subject("数学", 135, 150), subject("英语", 90, 100), subject("语文", 120, 150),
          subject("物理", 59, 100), subject("化学", 60, 100), subject("生物", 5, 0), subject("地理", 0, 0)},
         "你的考试成绩超过了班级平均水平，拉高了班级平均分，值得鼓励！\n数学、英语、生物科目分数太高了，仰视"
         "你的同学们脖子都"
         "仰痛啦！\n物理科目没有及格，一！定！要！引起重视。"},
        // Both sides of each rate bound: 0.86 is high, 0.84 is not; 0.6 has passed, 0.59 has not.
        {400,
         500,
         {subject("数学", 86, 100), subject("英语", 84, 100), subject("语文", 60, 100),
          subject("物理", 59, 100)},
         "你的总分落后于班级平均分，要加把劲儿，不要拖后腿呀。\n数学科目分数太高了，仰视你的同学们脖子都仰痛"
         "啦！"
         "\n物理科目没有及格，一！定！要！引起重视。"},
    };
    for (const auto& c : cases) {
        auto exam = examOf("x", c.total, c.classAvg, 0.5, 0.5);
        EXPECT_EQ(VM::subjectScoreInfoJudge(*exam, c.subjects), c.expected);
    }
}

TEST(AllReportProgressJudge, TotalAndSubjectChanges) {
    auto subject = [](const char* name, double share) {
        SubjectRow row;
        row.subject = name;
        row.gradeDefeatPercent = share;
        return row.make();
    };
    // A change within about 5% either way reads as level. Above that the wording of a rise steps
    // up twice: 9% is still "进步可喜", 11% and 14% are "进步神速", 16% and 20% "超音速". A fall has a single
    // wording.
    struct Case {
        double now, before;
        std::string expected;
    } cases[] = {
        {0.86, 0.80, "本次考试你的年级排名上升了6%，进步可喜呦！"},
        {0.25, 0.20, "本次考试你的年级排名与上次基本持平，期待下次考试有进步喔！"},
        {0.20, 0.25, "本次考试你的年级排名与上次基本持平，期待下次考试有进步喔！"},
        {0.45, 0.50,
         "警告！前方高能！！本次考试你的年级排名下降了5%，痛定思痛，试题解析+错题本，先查缺再补漏！"},
        {0.44, 0.50,
         "警告！前方高能！！本次考试你的年级排名下降了6%，痛定思痛，试题解析+错题本，先查缺再补漏！"},
        {0.59, 0.50, "本次考试你的年级排名上升了9%，进步可喜呦！"},
        {0.61, 0.50, "本次考试你的年级排名上升了11%，真是进步神速！"},
        {0.62, 0.50, "本次考试你的年级排名上升了12%，真是进步神速！"},
        {0.64, 0.50, "本次考试你的年级排名上升了14%，真是进步神速！"},
        {0.66, 0.50, "本次考试你的年级排名上升了16%，简直是超音速！"},
        {0.70, 0.50, "本次考试你的年级排名上升了20%，简直是超音速！"},
    };
    for (const auto& c : cases) {
        auto exam = examOf("x", 1, 1, c.now, 0.5);
        auto previous = examOf("y", 1, 1, c.before, 0.5);
        EXPECT_EQ(VM::progressJudge(*exam, previous.get()), c.expected);
    }
    // A null previous exam means there is none on record, and the welcome text then stands alone,
    // without any subject lists.
    EXPECT_EQ(
        VM::progressJudge(*examOf("x", 1, 1, 0.5, 0.5), nullptr),
        "欢迎使用Veltrasco！初次见面，我们还没有你之前的考试成绩记录，期待下次考试后在这里看到你的进步！");

    auto exam =
        examOf("x", 1, 1, 0.5, 0.5,
               {subject("数学", 0.676), subject("化学", 0.9), subject("英语", 0.5), subject("物理", 0.4)});
    // Subjects are matched by name against every previous row. 物理 at 0.4 meets both 0.5 and 0.3,
    // so it appears once as a fall and once as a rise of 10%. 数学 falls by 0.79 − 0.676 = 11.4%,
    // and 英语 moves by only 2% and is left out.
    auto previous = examOf("y", 1, 1, 0.5, 0.5,
                           {subject("数学", 0.79), subject("化学", 0.8), subject("英语", 0.52),
                            subject("物理", 0.5), subject("物理", 0.3)});
    EXPECT_EQ(VM::progressJudge(*exam, previous.get()),
              "本次考试你的年级排名与上次基本持平，期待下次考试有进步喔！\n其中化学科目提升了10%"
              "，物理科目提升了10%，有进步，"
              "望继续保持！\n数学科目下降了11.4%，物理科目下降了10%，有退步，需引起注意！");
}

// A view model after the network step: subjects with scores, shares and same-band averages.
VM compared(double total, double previousTotal, const std::vector<std::string>& subjects,
            const ValueArray& scores, const ValueArray& shares, const std::string& band) {
    VM v;
    v.setSubjects(subjects);
    v.setSubjectsScore(scores);
    v.setSubjectsGradeDefeatPercent(shares);
    v.setTotalGradeDefeatPercent(total);
    v.setPreviousTotalGradeDefeatPercent(previousTotal);
    auto record = std::make_shared<ZBQAAllReportModel>();
    record->setSameGroupScoreStr(band);
    // The comparison adds its sentences to an exam comment that is already there. The "X" makes
    // visible where the added part begins.
    record->setExamJudge("X");
    v.setModel(record);
    // Writes its three comments into the record. The view model holds that record by shared
    // pointer, so the copy returned here still leads to them.
    VM::subjectsCompareMeAndGroup(v);
    return v;
}

// The two comparisons use different scales. The band is compared in score points, the own total in
// shares: 语文 is 0.56 − 0.5 = 0.06 above it and 物理 0.06 below, while the other two equal it and are
// not named. The total drops from 0.6 to 0.5, so the exam comment ends with the plain closing
// line.
TEST(AllReportSubjectComparisons, BandListsAndOwnTotal) {
    // 语文 5.0 above its band, 数学 4.9 above (neither list), 物理 5 below, 化学 without a band average.
    VM v = compared(0.5, 0.6, {"语文", "数学", "物理", "化学"}, {95, 94.9, 85, 70}, {0.56, 0.5, 0.44, 0.5},
                    "90,90,90");
    const auto& r = *v.model();
    EXPECT_EQ(r.subjectsCompareMeJudge(),
              "语文科目与你自己的总成绩相比，属于拉高分数的科目，继续保持。\n物理科目与你自己的总成绩相比，属"
              "于拖后腿的科目，"
              "建议先从简单的着手，夯实基础。");
    EXPECT_EQ(r.subjectsCompareGroupJudge(),
              "你处于学生密集的分数段，这个分数段里面，提高成绩可以进步不少名次呢，你的语文科目和你同分数段的"
              "同学相比具有优势，"
              "你一定更有效率并且更努力，继续保持，争取更大进步。 "
              "你的劣势科目物理，需要你通过看分析报告配合题目得分详情找出问题"
              "原因，有的放矢，劣势学科只要找对了学习方法，往往提分更快。相信你能通过努力练习提升该科目的分数"
              "，提升你的整体成绩。");
    EXPECT_EQ(r.examJudge(),
              "X对于优势科目语文，建议继续保持目前的学习方法，保持日常的知识积累与练习。对于劣势科目物理，需"
              "要你找出问题原因，"
              "有的放矢，相信你能通过努力练习提升该科目的分数，提升你的整体成绩。希望Veltrasco单科分析报告能"
              "帮到你。\n期待你通过"
              "分析报告的指导，认真安排学习计划，期待你下次考试取得进步！");
}

TEST(AllReportSubjectComparisons, BalancedTextsByTier) {
    // The tiers start at 0.85, 0.25 and 0, and 0.84 and 0.24 show the step just below the first
    // two. Only the beginnings of the texts are compared, so the closing line, which depends on
    // the previous total, does not matter here.
    struct Case {
        double total;
        std::string me, groupStart, judgeStart;
    } cases[] = {
        {0.85, "你的所有科目都处于拔尖的水平",
         "你的成绩非常优秀，同分数段的学生都是学霸，在这群学霸之中，你的整体成绩非常优秀",
         "X你的整体成绩非常优秀，并且各学科表现也相当均衡"},
        {0.25, "你的所有科目都处于比较均衡的水平",
         "你处于学生密集的分数段，这个分数段里面，提高成绩可以进步不少名次呢，你的各科",
         "X你的各科成绩比较平均"},
        {0.1, "好好学习啊，少年！", "你的基础不太好，成绩亟待提高。你的成绩提升空间较大，你需要夯实基础",
         "X你的成绩提升空间较大，你需要夯实基础，建议你从简单的知识点着手。希望"},
        {0.84, "你的所有科目都处于比较均衡的水平", "你处于学生密集的分数段", "X你的各科成绩比较平均"},
        {0.24, "好好学习啊，少年！", "你的基础不太好，成绩亟待提高。你的成绩提升空间较大",
         "X你的成绩提升空间较大"},
        {-0.1, "好好学习啊，少年！", "你的基础不太好，成绩亟待提高。", "X\n期待你"},  // below 0: no extension
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.total));
        // One subject whose share equals the total and a short band list (read as 0: no band lists).
        VM v = compared(c.total, 0, {"语文"}, {90}, {c.total}, "");
        const auto& r = *v.model();
        EXPECT_EQ(r.subjectsCompareMeJudge()->rfind(c.me, 0), 0u) << *r.subjectsCompareMeJudge();
        EXPECT_EQ(r.subjectsCompareGroupJudge()->rfind(c.groupStart, 0), 0u)
            << *r.subjectsCompareGroupJudge();
        EXPECT_EQ(r.examJudge()->rfind(c.judgeStart, 0), 0u) << *r.examJudge();
    }
}

TEST(AllReportSubjectComparisons, ClosingLineFollowsTheTotalChange) {
    const std::string more = "\n期待你通过分析报告的指导，认真安排学习计划，期待你下次考试取得更大进步！";
    const std::string plain = "\n期待你通过分析报告的指导，认真安排学习计划，期待你下次考试取得进步！";
    struct Case {
        double total, previous;
        std::string closing;
    } cases[] = {{0.6, 0.5, more}, {0.5, 0.5, plain}, {0.4, 0.5, plain}, {0.01, 0, more}};
    // Only a real rise earns "更大进步"; an unchanged total gets the plain line like a fall. A
    // previous total of 0 is compared like any other, so 0.01 already counts as a rise.
    for (const auto& c : cases) {
        // With no subjects and no band list the rest of the comment stays out of the way, and only
        // the two totals decide the ending.
        const std::string judge = *compared(c.total, c.previous, {}, {}, {}, "").model()->examJudge();
        EXPECT_EQ(judge.substr(judge.size() - c.closing.size()), c.closing);
    }
}

}  // namespace
