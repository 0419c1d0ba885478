// The comment rules of the single-subject report, as tables over their thresholds.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "ZBQASingleReportViewModel.h"

namespace {

using VM = ZBQASingleReportViewModel;

// Byte search, so a sentence counts wherever it stands in the judge and the text around it does
// not matter.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Expected sentences are written out here and compared byte for byte, so a change of wording in
// the view model has to be repeated in this file.
const std::string rateHigh = "学酥看了会沉默，学渣看了会流泪。";
const std::string failing = "没有及格，真是无颜面对江东父老啊。";

// The two flags are checked separately because the rate can lie between the thresholds: 84 of 100
// and 60 of 100 must bring neither sentence, while 59.5 of 100 already counts as failing.
TEST(SingleReportContrastJudge, ScoreRateSentencesAroundTheirThresholds) {
    // Scores are held as Value so that numbers and texts such as "90" go through the same
    // calculation.
    struct Case {
        Value real, full;
        bool high, fail;
    } cases[] = {
        {85, 100, true, false},                             // 0.85 in single precision lies above 0.85
        {84, 100, false, false},                            // just below
        {86, 100, true, false},   {60, 100, false, false},  // 0.6 is not failing
        {59.5, 100, false, true}, {0, 100, false, true},
        {10, 0, false, false},                                 // no full marks: no rate sentence at all
        {0, 0, false, false},     {"90", "100", true, false},  // numbers as text
    };
    for (const auto& c : cases) {
        SubjectRow row;
        row.realScore = c.real;
        row.score = c.full;
        const std::string judge = VM::getScoreAnalysisContrastJudge(*row.make());
        SCOPED_TRACE(c.real.stringValue() + "/" + c.full.stringValue());
        EXPECT_EQ(has(judge, rateHigh), c.high);
        EXPECT_EQ(has(judge, failing), c.fail);
        // Without full marks the rate would be 10/0 or 0/0, which floating point turns into inf or
        // nan; neither may reach the reader.
        EXPECT_FALSE(has(judge, "inf") || has(judge, "nan"));
    }
}

// The share picks the tier, with both lower bounds included: 0.85 is still top and 0.8499 middle,
// 0.25 is still middle and 0.2499 low. The class average then picks the sentence behind it, and
// that wording differs from tier to tier.
TEST(SingleReportContrastJudge, TierAndClassSentences) {
    const std::string top = "这是非常优秀的成绩，看来你一定非常努力并且有特殊的学习心得。";
    const std::string middle = "这个分数段有很多和你水平差不多的同学，稍微加点油能超过不少人呢。";
    const std::string low = "不过不要气馁，在低谷的时候，只要努力，无论什么方向都是向上。";
    struct Case {
        double share;
        double classAvg;  // against a score of 100
        std::string tier, after;
    } cases[] = {
        {0.85, 90, top, "很显然，你的成绩拉高了的班级平均分，你的数学科目老师一定为你骄傲。"},
        {0.9, 110, top,
         "你们班一定是学霸班，你的分数居然还落后于班级平均分，看来你还需要更加努力才能成为顶尖。"},
        {0.8499, 90, middle, "你的成绩拉高了的班级平均分，为班级整体做出了贡献。"},
        {0.25, 110, middle,
         "你的成绩低于班级平均分，稍微拖了你们班的后腿，要加油哦，下一次要成为让自己自豪的人。"},
        {0.2499, 90, low, "你的成绩拉高了的班级平均分，为班级整体做出了贡献，要更加努力超越更多人。"},
        {0.1, 110, low, "你的成绩低于的班级平均分，拖了你们班的后腿。"},
        {0.5, 100, middle, ""},  // equal to the class average: nothing after the tier
    };
    for (const auto& c : cases) {
        SubjectRow row;
        row.gradeDefeatPercent = c.share;
        row.classAvg = c.classAvg;
        const std::string judge = VM::getScoreAnalysisContrastJudge(*row.make());
        SCOPED_TRACE(std::to_string(c.share));
        // The opening sentence and any rate sentence may stand before the tier, so its position is
        // searched for. A miss has to end the test here, because the offsets below are computed
        // from it.
        const auto at = judge.find(c.tier);
        ASSERT_NE(at, std::string::npos) << judge;
        // Takes as many bytes as the expected sentence has, directly behind the tier, so nothing
        // may slip in between the two.
        EXPECT_EQ(judge.substr(at + c.tier.size(), c.after.size()), c.after);
        // An empty expectation matches any text in the comparison above; that the judge ends with
        // the tier is proved by this check alone.
        if (c.after.empty()) {
            EXPECT_EQ(at + c.tier.size(), judge.size());
        }
    }
}

TEST(SingleReportContrastJudge, OpeningSentenceRoundsTheShareToOneDecimal) {
    SubjectRow row;
    row.realScore = 86;
    row.gradeDefeatPercent = 0.6755;  // 67.549… in single precision
    // rfind with position 0 tries the start of the text and nowhere else, so 0 means the judge
    // opens with this sentence. A share of 67.549… gives 67.5; rounding from 67.55 up to 67.6
    // would fail.
    EXPECT_EQ(VM::getScoreAnalysisContrastJudge(*row.make())
                  .rfind("你的数学科目考了86分，击败了年级67.5%的小伙伴。", 0),
              0u);
}

// Builds the judge from its two sources: the points lost per difficulty and the question names
// come from the report model, the share of the grade from the subject row. The name lists default
// to empty, which keeps their sentences out of the result.
std::string lostJudge(const std::string& s, const std::string& m, const std::string& h, double share,
                      const std::string& easyNames = "", const std::string& hardNames = "") {
    VM v;
    auto model = std::make_shared<ZBQASingleReportModel>();
    model->setSimpleLostPoint(s);
    model->setMiddleLostPoint(m);
    model->setHardLostPoint(h);
    model->setSimpleLostNames(easyNames);
    model->setHardGetNames(hardNames);
    v.setModel(model);
    SubjectRow row;
    row.gradeDefeatPercent = share;
    v.setSubjectScoreModel(row.make());
    return VM::getLostPointAnalyticJudge(v);
}

// The share goes first: with 9 points lost on easy questions, 0.85 and 0.2499 still get the
// sentences about the whole result. From 0.25 up to below 0.85 the difficulty with the strictly
// largest loss is named, so 6, 6, 3 and three zeros name none.
TEST(SingleReportLostPointJudge, FirstSentenceByShareThenByTheLargestLoss) {
    const std::string closing =
        "你可以使用Veltrasco试题解析或错题本看到每道题的难度和同学们的得分率哦，快去试试吧！";
    struct Case {
        std::string s, m, h;
        double share;
        std::string first;  // "" when no difficulty sentence
    } cases[] = {
        {"9", "1", "1", 0.85, "你的单科成绩非常优秀"},
        {"9", "1", "1", 0.2499, "你的本科成绩比较弱"},
        {"9", "1", "1", 0.5, "你的简单题失分最多"},
        {"1", "9", "1", 0.5, "你的中等题失分最多"},
        {"1", "1", "9", 0.25, "你的难题失分最多"},
        {"6", "6", "3", 0.5, ""},  // a tie for the most
        {"0", "0", "0", 0.5, ""},
    };
    for (const auto& c : cases) {
        const std::string judge = lostJudge(c.s, c.m, c.h, c.share);
        SCOPED_TRACE(c.s + "," + c.m + "," + c.h + " @" + std::to_string(c.share));
        if (c.first.empty()) {
            // With no difficulty sentence and no names, nothing but the closing may be left, hence
            // the comparison of the whole text.
            EXPECT_EQ(judge, closing);
        } else {
            EXPECT_EQ(judge.rfind(c.first, 0), 0u) << judge;
        }
        // Compares the tail of the judge, since the closing has to end it whichever sentence came
        // first.
        EXPECT_EQ(judge.substr(judge.size() - closing.size()), closing);
    }
}

TEST(SingleReportLostPointJudge, NameSentencesComeBeforeTheClosing) {
    // Losses of 6, 6 and 3 at a share of 0.5 bring no difficulty sentence, so the complete text
    // can be compared: easy names, a line break, hard names, closing.
    const std::string judge = lostJudge("6", "6", "3", 0.5, "第1题、第2题", "第20题");
    EXPECT_EQ(judge,
              "第1题、第2题属于简单题，大多数人都做对了，再认真些可以提升不少名次。你可以在x档案-"
              "模拟成绩排名中输入这些丢分，"
              "看看多了这些分，你可以提升多少名。\n第20题属于难题，只有少数人做对了，你就是其中之一，非常厉害"
              "，保持这种精神。"
              "你可以使用Veltrasco试题解析或错题本看到每道题的难度和同学们的得分率哦，快去试试吧！");
}

// Building blocks of the expected texts, joined in the order extreme, change, outlook. The extreme
// and change sentences below carry their own line break; the outlook sentences end the text and
// have none.
const std::string highest = "这是你历次最高的成绩，但Veltrasco期待你更优秀的表现！\n";
const std::string lowest =
    "这是你历次考试最低的成绩，/(ㄒoㄒ)/~~。希望你能化悲愤为动力，Veltrasco期待你触底反弹的大进步！\n";
const std::string flat = "本次考试与上次考试成绩相比基本持平，希望下次考试看到你的进步\n";
const std::string someRise = "本次考试相比上次考试有一定进步，希望你继续保持这种劲头。\n";
const std::string largeRise = "本次考试相比上次考试有较大进步，希望你继续保持这种劲头。\n";
const std::string hugeRise = "本次考试相比上次考试有特别大进步，希望你继续保持这种劲头。\n";
const std::string largeFall =
    "本次考试相比上次考试有较大退步，要汲取经验教训，不要再错不该错的题，争取下次有所进步。\n";
const std::string hugeFall =
    "本次考试相比上次考试有特别大退步，要汲取经验教训，不要再错不该错的题，争取下次有所进步。\n";
const std::string moreExams = "有更多考试后，能在这而看到你该科目的一个成长状态哦。";
const std::string rising = "而且你的成绩已经保持了连续进步，看来你已经找对了学习方法，继续保持。";
const std::string falling =
    "而且你的成绩连续下滑，一定要引起重视，不要有畏难情绪，提高先从简单的错题着手吧。";
const std::string wavering = "你近期成绩比较波动，要多反思进步的时候自己做了什么，退步的时候又犯了什么错。";

// Paper "p2" is the third share, and its change is measured against the share just before it. The
// rows bracket the steps: a rise of 0.06 is some, 0.11 large, 0.18 huge; a fall of 0.07 is slight,
// 0.12 large, 0.2 huge. With two exams the text ends in the hint about more exams and names no
// extreme, even where 0.61 follows 0.5.
TEST(SingleReportCompetenceJudge, SentencesByPositionShareChangeAndTrend) {
    struct Case {
        std::vector<double> shares;
        std::string paper;
        // No value means there is no judge at all, for a paper not in the history or an empty
        // history; that is different from an empty text.
        std::optional<std::string> expected;
    } cases[] = {
        {{0.5}, "p0", "这是你第一次使用Veltrasco考数学科目，第二次考该科后就能在这儿看到你的成绩趋势图了哦~"},
        {{0.5, 0.56}, "p1", someRise + moreExams},   // a rise of 0.06
        {{0.5, 0.549}, "p1", flat + moreExams},      // just below 0.05
        {{0.5, 0.38}, "p1", largeFall + moreExams},  // a fall of 0.12
        {{0.5, 0.43}, "p1", VM::slightDeclineSentence + moreExams},
        {{0.5, 0.61}, "p1", largeRise + moreExams},
        {{0.5, 0.3}, "p1", hugeFall + moreExams},
        {{0.5, 0.62, 0.8}, "p2", highest + hugeRise + rising},  // the newest is the highest
        {{0.4, 0.4, 0.4}, "p2", lowest + flat},                 // all equal, not above 0.5
        {{0.6, 0.6, 0.6}, "p2", highest + flat},                // all equal, above 0.5
        {{0.8, 0.6, 0.5}, "p2", lowest + largeFall + falling},
        {{0.3, 0.8, 0.5, 0.9}, "p2", hugeFall + wavering},  // neither extreme: a later exam is the highest
        {{0.6, 0.5, 0.55}, "p2", someRise + wavering},
        {{0.5}, "other", std::nullopt},
        {{}, "p0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper + " of " + std::to_string(c.shares.size()));
        EXPECT_EQ(VM::competenceJudge(historyOf(c.shares), c.paper), c.expected);
    }
}

TEST(SingleReportCompetenceJudge, TheLastRowOfThePaperCounts) {
    // Taken as the last row, "p2" falls from 0.7 to 0.6 and lies between the extremes. Taken as
    // the first row it would have no earlier exam to be compared with.
    auto rows = historyOf({0.5, 0.7, 0.6});
    rows[0]->setPaperId("p2");  // the same paper twice: its last row is the report's exam
    EXPECT_EQ(VM::competenceJudge(rows, "p2"), VM::slightDeclineSentence + wavering);
}

}  // namespace
