// The comment rules of the all-subject report: the exam comment, the subject information comment, the
// progress comment and the comparisons with the student's own total and with the same score band.
#include <cmath>
#include <cstdio>

#include "ZBExamModel.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBReportNumbers.h"
#include "ZBSubjectScoreModel.h"

using N = ZBReportNumbers;

namespace {

// |change × 100| rounded to one decimal, in its plain form ("11.4", "7").
std::string changeText(float change) {
    // The sign is dropped because the surrounding sentence already says whether the share rose or
    // fell.
    return N::text(N::rounded(std::fabs(change * 100.0f)));
}

// A missing entry reads as 0, which the callers cannot tell from a real 0.
float at(const ValueArray& values, std::size_t i) {
    return i < values.size() ? N::single(values[i]) : 0.0f;
}

}  // namespace

// Writes only the opening of the exam comment; setUpNetworkContentWithDic() and
// subjectsCompareMeAndGroup() later append to the stored text. Without an exam the result is
// empty.
std::string ZBQAAllReportViewModel::examJudge(const ZBQAAllReportViewModel& v) {
    const auto& exam = v.examModel();
    if (!exam) return {};
    const auto& previous = v.previousExamModel();
    std::string judge = "你的成绩为" + N::plain(exam->realScore()) + "，";
    if (!previous) {
        judge += "这是你的学校第一次使用Veltrasco平台进行考试，来看看本次考试的详细分析吧。\n";
    } else {
        // Positive means that a larger share of the grade was beaten than last time. Going from
        // 0.80 to 0.84 gives 0.04 and counts as level, while 0.80 to 0.90 counts as progress.
        const double c = static_cast<double>(N::single(exam->gradeDefeatPercent()) -
                                             N::single(previous->gradeDefeatPercent()));
        if (c > 0.05) {
            judge += "和上次考试相比，有了明显进步，继续保持哦！\n";
        } else if (c > -0.05) {
            judge += "和上次考试相比，基本持平，争取下次考试有进步啊！\n";
        } else {
            judge += "和上次考试相比，有了一些退步，你要引起重视，防微杜渐。\n";
        }
    }
    char share[64];
    std::snprintf(share, sizeof share, "%.1f",
                  static_cast<double>(N::single(exam->classDefeatPercent()) * 100.0f));
    judge += std::string("本次考试你击败了班级中") + share +
             "%的小伙伴，不过要知道更客观的水平，来看看年级中的情况吧：";
    const float d = N::single(exam->gradeDefeatPercent());
    // The share is a float compared with double limits, which decides the edge cases: 0.95 is held
    // as about 0.94999999 and lands in the next tier, while 0.85 is held slightly above and
    // reaches its own. The limits 0.5 and 0.25 are exact in both types.
    if (static_cast<double>(d) >= 0.95) {
        judge += "成绩顶尖！会当凌绝顶，一览众山小，其他学生只能看到你的背影，学神舍你其谁！";
    } else if (static_cast<double>(d) >= 0.85) {
        judge += "成绩突出！你是年级中人人羡慕的学霸。";
    } else if (static_cast<double>(d) >= 0.7) {
        judge += "成绩优秀！你有成为学霸的潜力，加油吧！";
    } else if (d >= 0.5f) {
        judge += "成绩良好！你的成绩超过了多数人，努力一把争取更上一层楼。";
    } else if (d >= 0.25f) {
        judge += "你处在中游位置，努力一把就能获得更好的成绩，加油。";
    } else {
        judge += "你的成绩亟待提高，不过不要气馁，稍微努力一把就能看到明显的进步，加油。";
    }
    return judge;
}

std::string ZBQAAllReportViewModel::subjectScoreInfoJudge(const ZBExamModel& exam,
                                                          const SubjectList& subjects) {
    // A total equal to the class average takes the second sentence, as only a strictly higher one
    // counts as above.
    std::string judge = N::single(exam.realScore()) > N::single(exam.classAvg())
                            ? "你的考试成绩超过了班级平均水平，拉高了班级平均分，值得鼓励！"
                            : "你的总分落后于班级平均分，要加把劲儿，不要拖后腿呀。";
    std::vector<std::string> high, low;
    for (const auto& subject : subjects) {
        if (!subject) continue;
        const float score = N::single(subject->realScore());
        const float full = N::single(subject->score());
        const std::string name = subject->subject().value_or("");
        if (full == 0) {
            // No rate: a positive score counts as high, a score of 0 joins neither list.
            if (score > 0) high.push_back(name);
            continue;
        }
        // Rates from 0.6 to 0.85 are not mentioned. For example, 130 of 150 gives 0.867 and joins
        // the high list, 89 of 150 gives 0.593 and joins the low one, and 60 of 100 is in neither.
        const double r = static_cast<double>(score / full);
        if (r > 0.85) high.push_back(name);
        if (r < 0.6) low.push_back(name);
    }
    if (!high.empty()) judge += "\n" + N::joined(high, "、") + "科目分数太高了，仰视你的同学们脖子都仰痛啦！";
    if (!low.empty()) judge += "\n" + N::joined(low, "、") + "科目没有及格，一！定！要！引起重视。";
    return judge;
}

// A null previous exam means there is nothing to compare, so the welcome text is returned before
// anything is read from it.
std::string ZBQAAllReportViewModel::progressJudge(const ZBExamModel& exam, const ZBExamModel* previous) {
    if (!previous)
        return "欢迎使用Veltrasco！初次见面，我们还没有你之前的考试成绩记录，期待下次考试后在这里看到你的进步"
               "！";
    const float c = N::single(exam.gradeDefeatPercent()) - N::single(previous->gradeDefeatPercent());
    const double cd = static_cast<double>(c);
    std::string judge;
    // The tiers run upwards, so each test relies on the ones before it. A change from 0.70 to 0.82
    // is 0.12, passes the 0.1 limit and takes the 0.15 tier with "12%".
    if (cd < -0.05) {
        judge = "警告！前方高能！！本次考试你的年级排名下降了" + changeText(c) +
                "%，痛定思痛，试题解析+错题本，先查缺再补漏！";
    } else if (cd <= 0.05) {
        judge = "本次考试你的年级排名与上次基本持平，期待下次考试有进步喔！";
    } else if (cd <= 0.1) {
        judge = "本次考试你的年级排名上升了" + changeText(c) + "%，进步可喜呦！";
    } else if (cd <= 0.15) {
        judge = "本次考试你的年级排名上升了" + changeText(c) + "%，真是进步神速！";
    } else {
        judge = "本次考试你的年级排名上升了" + changeText(c) + "%，简直是超音速！";
    }
    std::vector<std::string> up, down;
    for (const auto& subject : exam.subjectScoreModels()) {
        if (!subject || !subject->subject()) continue;
        // Subjects are paired by name, not by position, so the two exams may list them in
        // different order. A subject found in only one exam is left out, as is a change of up to
        // about 0.05 either way. The loop does not stop at a match, so a name repeated in the old
        // exam yields one comparison for each entry.
        for (const auto& old : previous->subjectScoreModels()) {
            if (!old || old->subject() != subject->subject()) continue;
            const float cs = N::single(subject->gradeDefeatPercent()) - N::single(old->gradeDefeatPercent());
            if (static_cast<double>(cs) < -0.05)
                down.push_back(*subject->subject() + "科目下降了" + changeText(cs) + "%");
            if (static_cast<double>(cs) > 0.05)
                up.push_back(*subject->subject() + "科目提升了" + changeText(cs) + "%");
        }
    }
    if (!up.empty()) judge += "\n其中" + N::joined(up, "，") + "，有进步，望继续保持！";
    if (!down.empty()) judge += "\n" + N::joined(down, "，") + "，有退步，需引起注意！";
    return judge;
}

// Writes both comparison texts and finishes the exam comment. The subjects, their scores and
// shares and both total shares must already be set, and the record must hold its same-band
// averages. The two comparisons are replaced on each call, but the exam comment is extended, so a
// second call on the same record appends its advice again.
void ZBQAAllReportViewModel::subjectsCompareMeAndGroup(ZBQAAllReportViewModel& v) {
    if (!v.model()) v.setModel(std::make_shared<ZBQAAllReportModel>());
    auto& record = *v.model();
    const float t = N::single(v.totalGradeDefeatPercent());
    const double td = static_cast<double>(t);
    // A same-band list shorter than the subjects reads 0 for the missing ones.
    const std::vector<std::string> band = record.sameGroupScore().value_or(std::vector<std::string>{});
    std::vector<std::string> above, below, raising, dragging;
    for (std::size_t i = 0; i < v.subjects().size(); ++i) {
        const std::string& name = v.subjects()[i];
        const float a = i < band.size() ? N::single(Value(band[i])) : 0.0f;
        // An average of 0 stands for "no data", and without this test any score of 5 or more would
        // count as above the band. With data, 102 against 94.6 is above, 86 against 95.0 is below,
        // and 83 against 84.9 is in neither list.
        if (a > 0) {
            const float s = at(v.subjectsScore(), i) - a;
            if (s >= 5.0f) above.push_back(name);
            if (s <= -5.0f) below.push_back(name);
        }
        // Here the student is measured against their own total, not against others. With a total
        // share of 0.825, a subject at 0.913 raises it, one at 0.676 drags it down, and one at
        // 0.849 is within the margin.
        const float e = at(v.subjectsGradeDefeatPercent(), i) - t;
        if (static_cast<double>(e) > 0.05) raising.push_back(name);
        if (static_cast<double>(e) < -0.05) dragging.push_back(name);
    }

    std::string me;
    if (!raising.empty())
        me += N::joined(raising, "、") + "科目与你自己的总成绩相比，属于拉高分数的科目，继续保持。";
    if (!dragging.empty()) {
        if (!raising.empty()) me += "\n";
        me += N::joined(dragging, "、") +
              "科目与你自己的总成绩相比，属于拖后腿的科目，建议先从简单的着手，夯实基础。";
    }
    // With no subject standing out, the wording depends on the total share alone.
    if (raising.empty() && dragging.empty()) {
        if (td >= 0.85) {
            me = "你的所有科目都处于拔尖的水平，没有任何一科明显拉后腿的，继续保持这种学习状态吧。";
        } else if (t >= 0.25f) {
            me = "你的所有科目都处于比较均衡的水平，没有特别拔尖或者拖后腿的科目，建议先从单科里面简单题失分"
                 "较多的科目着手提高成绩吧。";
        } else {
            me = "好好学习啊，少年！先多花时间把基础打牢，你的提升空间其实很大。";
        }
    }

    const std::string aboveNames = N::joined(above, "、");
    const std::string belowNames = N::joined(below, "、");
    // Also true when no band averages were available, since then no subject can enter either list.
    const bool balanced = above.empty() && below.empty();
    std::string group;
    // Each tier starts with its own opening and then adds the strong subjects, the weak subjects
    // or the balanced sentence; the last excludes the other two.
    if (td >= 0.85) {
        group = "你的成绩非常优秀，同分数段的学生都是学霸，在这群学霸之中，";
        if (!above.empty())
            group +=
                "你的" + aboveNames +
                "科目竟然还比大部分人更加突出，你一定有什么高效的学习方法继续保持你在年级中的领先地位吧。 ";
        if (!below.empty())
            group += "你的" + belowNames +
                     "科目在学霸之中稍微落后，需要你找出提分重点，有的放矢，以你的聪明和汗水，相信你会通过有"
                     "效学习提升该科目的分数，"
                     "稳定你的整体学科结构。";
        if (balanced)
            group +=
                "你的整体成绩非常优秀，并且各学科表现也相当均衡，虽然对于你这样高分段的学生来说，提分已经非常"
                "困难，但是Veltrasco"
                "相信你能通过利用分析报告找出自己的提分重点，有的放矢，通过有效的学习提高成绩。";
    } else if (t >= 0.25f) {
        group = "你处于学生密集的分数段，这个分数段里面，提高成绩可以进步不少名次呢，";
        if (!above.empty())
            group +=
                "你的" + aboveNames +
                "科目和你同分数段的同学相比具有优势，你一定更有效率并且更努力，继续保持，争取更大进步。 ";
        if (!below.empty())
            group += "你的劣势科目" + belowNames +
                     "，需要你通过看分析报告配合题目得分详情找出问题原因，有的放矢，劣势学科只要找对了学习方"
                     "法，往往提分更快。"
                     "相信你能通过努力练习提升该科目的分数，提升你的整体成绩。";
        if (balanced)
            group +=
                "你的各科成绩比较平均，没有特别突出或者落后的科目。对你来说，需在找出各科目的问题原因和提分突"
                "破点，各个击破提升你"
                "的整体成绩，希望Veltrasco单科分析报告能帮到你。";
    } else {
        group = "你的基础不太好，成绩亟待提高。";
        if (!above.empty())
            group += "你的" + aboveNames +
                     "科目和你同分数段的同学相比具有优势。最拿手的科目还是有些心得吧，从这些科目入手，先让别"
                     "人对你刮目相看吧。  ";
        if (!below.empty())
            group += "你的劣势科目" + belowNames +
                     "，需要你夯实基础，建议你从简单的知识点着手，只要努力一定有收获，希望Veltrasco单科分析报"
                     "告能帮到你。";
        if (balanced)
            group +=
                "你的成绩提升空间较大，你需要夯实基础，建议你从简单的知识点着手，希望Veltrasco单科分析报告能"
                "帮到你。";
    }

    const std::string help = "希望Veltrasco单科分析报告能帮到你。";
    // Continues the text stored so far instead of starting afresh, so the advice follows the score
    // and band sentences.
    std::string judge = record.examJudge().value_or("");
    // Same tiers as the group text, but each branch here ends with the shared help sentence,
    // whether or not the subjects are balanced.
    if (td >= 0.85) {
        if (balanced) {
            judge +=
                "你的整体成绩非常优秀，并且各学科表现也相当均衡，虽然对于你这样高分段的学生来说，提分已经非常"
                "困难，但是Veltrasco"
                "相信你能通过利用分析报告找出自己的提分重点，有的放矢，通过有效的学习提高成绩。" +
                help;
        } else {
            judge += "你的整体成绩非常优秀，";
            if (!above.empty())
                judge += "相对同分数段的学生来说，你的" + aboveNames +
                         "更突出，建议继续保持目前的学习方法，保持日常的知识积累与练习。";
            if (!below.empty())
                judge += "你的相对劣势科目" + belowNames +
                         "，需要你找出提分重点，有的放矢，用你的聪明和汗水，通过有效学习提升该科目的分数，稳"
                         "定你的整体学科结构。";
            judge += help;
        }
    } else if (t >= 0.25f) {
        if (balanced) {
            judge +=
                "你的各科成绩比较平均，没有特别突出或者落后的科目。对你来说，需在找出各科目的问题原因和提分突"
                "破点，各个击破提升你"
                "的整体成绩。" +
                help;
        } else {
            if (!above.empty())
                judge +=
                    "对于优势科目" + aboveNames + "，建议继续保持目前的学习方法，保持日常的知识积累与练习。";
            if (!below.empty())
                judge += "对于劣势科目" + belowNames +
                         "，需要你找出问题原因，有的放矢，相信你能通过努力练习提升该科目的分数，提升你的整体"
                         "成绩。";
            judge += help;
        }
    } else if (t >= 0.0f) {
        if (balanced) {
            judge += "你的成绩提升空间较大，你需要夯实基础，建议你从简单的知识点着手。" + help;
        } else {
            judge += "你的成绩提升空间较大，";
            if (!above.empty()) judge += "你的相对优势科目" + aboveNames + "，保持日常的知识积累与练习。";
            if (!below.empty())
                judge += "对于劣势科目" + belowNames + "，需要你夯实基础，建议你从简单的知识点着手。";
            judge += help;
        }
    }
    // Any gain at all picks the warmer closing, with no 0.05 margin. Without a previous exam the
    // stored share is 0, so any positive total counts as a gain.
    judge += t - N::single(v.previousTotalGradeDefeatPercent()) > 0.0f
                 ? "\n期待你通过分析报告的指导，认真安排学习计划，期待你下次考试取得更大进步！"
                 : "\n期待你通过分析报告的指导，认真安排学习计划，期待你下次考试取得进步！";
    record.setSubjectsCompareMeJudge(me);
    record.setSubjectsCompareGroupJudge(group);
    record.setExamJudge(judge);
}
