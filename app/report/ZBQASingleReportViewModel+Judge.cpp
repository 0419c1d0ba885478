// The comment rules of the single-subject report: contrast, lost points and competence trend.
#include <cmath>

#include "ZBQASingleReportViewModel.h"
#include "ZBReportNumbers.h"
#include "ZBSubjectScoreModel.h"

using N = ZBReportNumbers;

// Used by competenceJudgeOfHistory for a fall of 0.05 up to, but not including, 0.10. The line
// break at its end separates it from the sentence that follows.
const std::string ZBQASingleReportViewModel::slightDeclineSentence =
    "本次考试相比上次考试有一定退步，要汲取经验教训，不要再错不该错的题，争取下次有所进步。\n";

namespace {

// The lost points are stored as text; a missing text goes in as a default Value, not as an empty
// string.
float lostPoints(const std::optional<std::string>& text) {
    return N::single(text ? Value(*text) : Value());
}

}  // namespace

// Joins the score and the share of the grade beaten, a remark on the score rate, and advice chosen
// by that share and the class average. The share runs from 0 to 1, so 0.5 is shown as 50.
std::string ZBQASingleReportViewModel::getScoreAnalysisContrastJudge(const ZBSubjectScoreModel& s) {
    const std::string subject = s.subject().value_or("");
    std::string judge = "你的" + subject + "科目考了" + N::plain(s.realScore()) + "分，击败了年级" +
                        N::text(N::rounded(N::single(s.gradeDefeatPercent()) * 100.0f)) + "%的小伙伴。";
    // Full marks of 0 (or less) give no score rate to judge.
    const float full = N::single(s.score());
    // Guards the division below. 86 of 120 is about 0.72 and adds neither remark. The float
    // quotient is widened to double, and both 0.85 and 0.6 round slightly upwards as floats: 102
    // of 120 already gets the first remark, while 72 of 120 doesn't get the second.
    if (full > 0) {
        const double r = static_cast<double>(N::single(s.realScore()) / full);
        if (r > 0.85) judge += "学酥看了会沉默，学渣看了会流泪。";
        if (r < 0.6) judge += "没有及格，真是无颜面对江东父老啊。";
    }
    const float d = N::single(s.gradeDefeatPercent());
    const float score = N::single(s.realScore());
    const float classAvg = N::single(s.classAvg());
    // A score equal to the class average is neither above nor below, so no class sentence is
    // added.
    const bool above = score > classAvg;
    const bool below = score < classAvg;
    if (static_cast<double>(d) >= 0.85) {
        judge += "这是非常优秀的成绩，看来你一定非常努力并且有特殊的学习心得。";
        if (above) judge += "很显然，你的成绩拉高了的班级平均分，你的" + subject + "科目老师一定为你骄傲。";
        if (below)
            judge += "你们班一定是学霸班，你的分数居然还落后于班级平均分，看来你还需要更加努力才能成为顶尖。";
    } else if (d >= 0.25f) {
        judge += "这个分数段有很多和你水平差不多的同学，稍微加点油能超过不少人呢。";
        if (above) judge += "你的成绩拉高了的班级平均分，为班级整体做出了贡献。";
        if (below)
            judge += "你的成绩低于班级平均分，稍微拖了你们班的后腿，要加油哦，下一次要成为让自己自豪的人。";
    } else {
        judge += "不过不要气馁，在低谷的时候，只要努力，无论什么方向都是向上。";
        if (above) judge += "你的成绩拉高了的班级平均分，为班级整体做出了贡献，要更加努力超越更多人。";
        if (below)
            judge +=
                "你的成绩低于的班级平均分，拖了你们班的后腿。不过Veltrasco相信你会知耻而后勇，没有人希望被人"
                "看不起，"
                "汗水会给你回报的，加油。";
    }
    return judge;
}

// Reads the texts stored in the view model's own model, so the lost points and name lists must be
// set before the call. Missing objects count as 0.
std::string ZBQASingleReportViewModel::getLostPointAnalyticJudge(const ZBQASingleReportViewModel& v) {
    const auto& model = v.model();
    const float s = model ? lostPoints(model->simpleLostPoint()) : 0;
    const float m = model ? lostPoints(model->middleLostPoint()) : 0;
    const float h = model ? lostPoints(model->hardLostPoint()) : 0;
    const float d = v.subjectScoreModel() ? N::single(v.subjectScoreModel()->gradeDefeatPercent()) : 0;
    std::string judge;
    // The share of the grade beaten decides first; the lost points matter only from 0.25 to under
    // 0.85. The comparisons there are strict, so a tie for the largest loss, such as 0, 17 and 17,
    // adds no sentence.
    if (static_cast<double>(d) >= 0.85) {
        judge +=
            "你的单科成绩非常优秀，你错的基础题通常是因为不重视或者不细心造成的，你都不会的难题能对的人也不多"
            "。";
    } else if (d < 0.25f) {
        judge +=
            "你的本科成绩比较弱，你要上课认真听讲，理解概念，从基础知识开始多花时间练习，一步一步扎实学习，"
            "你的提升空间很大";
    } else if (s > m && s > h) {
        judge +=
            "你的简单题失分最多，不要说马虎，你很可能是基础知识理解不到位。这部分其实提分最容易，你需要重视起"
            "来，"
            "上课时认真听讲，多做一些基础练习。";
    } else if (m > s && m > h) {
        judge += "你的中等题失分最多，需要你在掌握了基础知识后多做练习，把各项题目融汇贯通。";
    } else if (h > s && h > m) {
        judge +=
            "你的难题失分最多，难题的提分比较困难，建议你在掌握好基础知识的情况下多练习，多思考，"
            "可以尝试使用错题本之类的提分神器，举一反三。";
    }
    const std::string easyNames = model ? model->simpleLostNames().value_or("") : "";
    const std::string hardNames = model ? model->hardGetNames().value_or("") : "";
    if (!easyNames.empty())
        judge += easyNames +
                 "属于简单题，大多数人都做对了，再认真些可以提升不少名次。你可以在x档案-"
                 "模拟成绩排名中输入这些丢分，"
                 "看看多了这些分，你可以提升多少名。\n";
    if (!hardNames.empty())
        judge += hardNames + "属于难题，只有少数人做对了，你就是其中之一，非常厉害，保持这种精神。";
    judge += "你可以使用Veltrasco试题解析或错题本看到每道题的难度和同学们的得分率哦，快去试试吧！";
    return judge;
}

std::optional<std::string> ZBQASingleReportViewModel::competenceJudge(const SubjectList& history,
                                                                      const std::string& paperId) {
    return competenceJudgeOfHistory(historyOf(history), paperId);
}

// Rows must run from the oldest exam to the newest, because the row before is taken as the
// previous exam. The result is empty when there is no history or the paper isn't in it.
std::optional<std::string> ZBQASingleReportViewModel::competenceJudgeOfHistory(const History& rows,
                                                                               const std::string& paperId) {
    if (rows.empty()) return std::nullopt;

    std::vector<float> shares;
    for (const auto& row : rows) shares.push_back(N::single(row.gradeDefeatPercent));
    // The extremes cover the whole history, including exams later than the judged paper.
    float max = shares.front(), min = shares.front();
    for (float share : shares) {
        if (share > max) max = share;
        if (share < min) min = share;
    }
    std::optional<std::size_t> found;
    // The loop doesn't stop at a match, so the last row with this paper id wins.
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (rows[k].paperId == paperId) found = k;
    if (!found) return std::nullopt;
    const std::size_t i = *found;
    if (i == 0)
        return "这是你第一次使用Veltrasco考" + rows[0].subject +
               "科目，第二次考该科后就能在这儿看到你的成绩趋势图了哦~";

    const std::string highest = "这是你历次最高的成绩，但Veltrasco期待你更优秀的表现！\n";
    const std::string lowest =
        "这是你历次考试最低的成绩，/(ㄒoㄒ)/~~。希望你能化悲愤为动力，Veltrasco期待你触底反弹的大进步！\n";
    std::string judge;
    const float c = shares[i];
    // Highest or lowest is mentioned only from the third exam on. If all shares are equal, the
    // current one is both, and 0.5 decides: above it counts as highest, otherwise as lowest.
    if (i >= 2) {
        if (c == max && c == min) {
            judge += c > 0.5f ? highest : lowest;
        } else if (c == max) {
            judge += highest;
        } else if (c == min) {
            judge += lowest;
        }
    }

    // Grades the change since the previous exam; index 0 has already returned, so i - 1 exists.
    // From 0.60 to 0.67 is a rise of 0.07 and gives the "certain progress" sentence. A change of 0
    // ends in the first band, so in the others "not above 0" means a fall.
    const float diff = shares[i] - shares[i - 1];
    const double size = std::fabs(static_cast<double>(diff));
    if (size < 0.05) {
        judge += "本次考试与上次考试成绩相比基本持平，希望下次考试看到你的进步\n";
    } else if (size < 0.10) {
        judge +=
            diff > 0 ? "本次考试相比上次考试有一定进步，希望你继续保持这种劲头。\n" : slightDeclineSentence;
    } else if (size < 0.15) {
        judge +=
            diff > 0
                ? "本次考试相比上次考试有较大进步，希望你继续保持这种劲头。\n"
                : "本次考试相比上次考试有较大退步，要汲取经验教训，不要再错不该错的题，争取下次有所进步。\n";
    } else {
        judge += diff > 0 ? "本次考试相比上次考试有特别大进步，希望你继续保持这种劲头。\n"
                          : "本次考试相比上次考试有特别大退步，要汲取经验教训，不要再错不该错的题，争取下次有"
                            "所进步。\n";
    }

    if (i == 1) {
        judge += "有更多考试后，能在这而看到你该科目的一个成长状态哦。";
    } else {
        // Here i is at least 2, so three exams exist. 0.60, 0.67, 0.72 is a steady rise and 0.60,
        // 0.67, 0.62 a swing; if two neighbours are equal nothing is added.
        const float a = shares[i], b = shares[i - 1], cc = shares[i - 2];
        if (a > b && b > cc) {
            judge += "而且你的成绩已经保持了连续进步，看来你已经找对了学习方法，继续保持。";
        } else if (a < b && b < cc) {
            judge += "而且你的成绩连续下滑，一定要引起重视，不要有畏难情绪，提高先从简单的错题着手吧。";
        } else if ((a > b && b < cc) || (a < b && b > cc)) {
            judge += "你近期成绩比较波动，要多反思进步的时候自己做了什么，退步的时候又犯了什么错。";
        }
    }
    return judge;
}
