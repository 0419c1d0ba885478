/*
 * Fills the all-subject report in two stages. The first takes the stored exam, starts a new record
 * and sets the totals, the subject lists and the opening comments. The second adds the figures of
 * the fetched deep report and ends in subjectsCompareMeAndGroup(). It reads the total, the
 * subjects and the exam comment left by the first, so the order matters. The exam comment grows at
 * each step, so repeating the second stage alone would append to it again. The sample report
 * bypasses both and is built from literals.
 */
#include "ZBQAAllReportViewModel.h"

#include <cmath>

#include "ZBExamModel.h"
#include "ZBReportNumbers.h"
#include "ZBSubjectScoreModel.h"

using N = ZBReportNumbers;

namespace {

// A template because the exam and its subjects share these getters without this code needing a
// common base; the field order must match ZBQASubjectInfoRow.
template <class Row>
ZBQASubjectInfoRow displayRow(const std::string& subject, const Row& row) {
    return {subject,
            N::roundedText(row.realScore()),
            "班级平均分" + N::roundedText(row.classAvg()),
            "班级排名" + N::roundedText(row.classRank()),
            "年级平均分" + N::roundedText(row.gradeAvg()),
            "年级排名" + N::roundedText(row.gradeRank())};
}

}  // namespace

std::shared_ptr<ZBQAAllReportViewModel> ZBQAAllReportViewModel::viewModelWithExamId(
    const std::string& examId) {
    auto viewModel = std::make_shared<ZBQAAllReportViewModel>();
    viewModel->setExamId(examId);
    return viewModel;
}

void ZBQAAllReportViewModel::setUpDataBaseContentWithViewModel(ZBQAAllReportViewModel& v) {
    // Replaced before the exam is checked, so texts of an earlier run are gone even when there is
    // no exam. In that case the view model's other fields keep their values.
    v.setModel(std::make_shared<ZBQAAllReportModel>());
    const auto exam = v.examModel();
    if (!exam) return;
    const auto previous = v.previousExamModel();
    v.setName(exam->name().value_or("") + "成绩分析");
    v.setExamTotalScore(exam->realScore());
    v.setTotalGradeDefeatPercent(exam->gradeDefeatPercent());

    // The total takes row 0, so the subject at index i of the other lists is found in row i + 1.
    std::vector<ZBQASubjectInfoRow> info{displayRow("总分", *exam)};
    std::vector<std::string> subjects;
    ValueArray shares, scores, previousShares;
    SubjectList entries;
    for (const auto& subject : exam->subjectScoreModels()) {
        // Null entries are skipped before anything is appended. Names, shares, scores and previous
        // shares therefore stay equally long, and one index means the same subject in each of
        // them.
        if (!subject) continue;
        entries.push_back(subject);
        const std::string name = subject->subject().value_or("");
        subjects.push_back(name);
        info.push_back(displayRow(name, *subject));
        shares.push_back(subject->gradeDefeatPercent());
        scores.push_back(subject->realScore());
        // Stays 0 when there is no previous exam or it lacks this subject, which keeps the list
        // aligned; the first entry with the same name wins.
        Value before = 0;
        if (previous) {
            for (const auto& old : previous->subjectScoreModels()) {
                if (old && old->subject() && *old->subject() == name) {
                    before = old->gradeDefeatPercent();
                    break;
                }
            }
        }
        previousShares.push_back(before);
    }
    v.setPreviousTotalGradeDefeatPercent(previous ? previous->gradeDefeatPercent() : Value(0));
    v.setSubjects(std::move(subjects));
    v.setSubjectsInfo(std::move(info));
    v.setSubjectsGradeDefeatPercent(std::move(shares));
    v.setSubjectsScore(std::move(scores));
    v.setPreviousGradeDefeatPercent(std::move(previousShares));

    v.setSubjectScoreInfoJudge(subjectScoreInfoJudge(*exam, entries));
    v.setProgressJudge(progressJudge(*exam, previous.get()));
    // Comes after the new record is in place and gives the exam comment its first part.
    v.model()->setExamJudge(examJudge(v));
}

void ZBQAAllReportViewModel::setUpNetworkContentWithDic(const Value& deepReport, ZBQAAllReportViewModel& v) {
    if (!v.model()) v.setModel(std::make_shared<ZBQAAllReportModel>());
    auto& record = *v.model();
    record.setExamId(v.examId());

    const Value& grade = deepReport["grade"];
    // Anything but an array leaves the record's band counts untouched.
    if (grade.isArray()) {
        std::vector<std::string> counts;
        for (const Value& count : grade.array()) counts.push_back(N::plain(count));
        record.setGroupsStudentNumStr(N::joined(counts, ","));
    }
    const double total = N::real(v.examTotalScore());
    // The fraction is cut before the integer division, so 434.5 becomes 434 and lands in band 21.
    // A small negative total would also truncate into band 0, which is why hasBand tests the total
    // itself.
    const long long g = static_cast<long long>(std::trunc(total)) / 20;
    record.setGroupIndex(g);
    // A pointer is kept so that an absent key can be told from a present one; an absent key stores
    // an empty value and adds no gain sentence.
    const Value* canRaise = deepReport.find("canRaise");
    record.setMoveUpForTwentyScore(canRaise ? *canRaise : Value());
    record.setGradeMaxScore(deepReport["gradeMaxScore"]);
    record.setClassMaxScore(deepReport["classMaxScore"]);

    const Value& sameLevel = deepReport["sameLevel"];
    std::vector<std::string> averages;
    // Written in the order of subjects(), because subjectsCompareMeAndGroup() matches the averages
    // to the subjects by position alone.
    for (const std::string& subject : v.subjects()) averages.push_back(N::plain(sameLevel[subject]));
    record.setSameGroupScoreStr(N::joined(averages, ","));

    // The band sentences need the student's band in the "grade" list; the gain sentences need "canRaise".
    std::string level;
    std::string conclusion = record.examJudge().value_or("");
    // A band beyond the end of the list has no count to quote, so its sentences are left out and
    // the index is never used to read the array.
    const bool hasBand = total >= 0 && grade.isArray() && g < static_cast<long long>(grade.size());
    if (hasBand) {
        const long long low = 20 * g, high = 20 * g + 19;
        // The count includes the student, so 42 in the band is reported as 41 others.
        const long long others = static_cast<long long>(N::real(grade[static_cast<std::size_t>(g)])) - 1;
        level += "你的成绩为" + N::plain(v.examTotalScore()) + "分，你位于年级中的" + std::to_string(low) +
                 "-" + std::to_string(high) + "分数段，在此分数段你有" + std::to_string(others) +
                 "名小伙伴。";
        conclusion += "从分布上来看，本次考试你处于" + std::to_string(low) + "-" + std::to_string(high) +
                      "分数段，年级中共有" + std::to_string(others) + "名小伙伴与你同属该分数段。";
    }
    if (canRaise && (canRaise->isNumber() || canRaise->isString())) {
        // The value -1 means that no number of places is quoted; the total share then chooses
        // between the sentence for strong students, above 0.5, and the one about basics.
        if (canRaise->longLongValue() != -1) {
            const std::string places = N::plain(*canRaise);
            level += "\n该分数段人数比较密集，其实进步很简单，再做对20分就可以提升" + places + "名啦。";
            conclusion += "努力将总分提升20分，就可以再提升" + places + "名喔！\n";
        } else if (N::single(v.totalGradeDefeatPercent()) > 0.5f) {
            level += "\n优秀的人总是少数，要超越同样优秀的对手要付出更多！\n";
            conclusion += "优秀的人总是少数，要超越同样优秀的对手要付出更多！\n";
        } else {
            level += "\n你可以通过夯实基础来快速提升成绩！\n";
            conclusion += "你可以通过夯实基础来快速提升成绩！\n";
        }
    }
    record.setTotalScoreLevel(level);
    // Must be stored before the next call, which reads the comment back from the record and
    // extends it.
    record.setExamJudge(conclusion);
    subjectsCompareMeAndGroup(v);
}

std::shared_ptr<ZBQAAllReportViewModel> ZBQAAllReportViewModel::exampleViewModel() {
    auto v = std::make_shared<ZBQAAllReportViewModel>();
    v->setExamTotalScore(434);
    v->setName("Quillon全科样例报告");
    // This order also governs the shares, the scores and the same-band averages below, so adding
    // or moving a subject means changing each list at the same position.
    v->setSubjects({"数学", "化学", "英语", "语文", "物理"});
    v->setPreviousGradeDefeatPercent(
        {0.7881040892193308, 0.8271375464684015, 0.7992565055762082, 0.879182156133829, 0.8345724907063197});
    v->setSubjectsGradeDefeatPercent(
        {0.6760828625235404, 0.7551789077212806, 0.7551789077212806, 0.9133709981167608, 0.8493408662900188});
    v->setTotalGradeDefeatPercent(0.8248587570621468);
    v->setPreviousTotalGradeDefeatPercent(0.8494423791821561);
    v->setSubjectsScore({86, 83, 89, 102, 74});
    v->setSubjectScoreInfoJudge(
        "你的考试成绩超过了班级平均水平，拉高了班级平均分，值得鼓励！\n英语科目没有及格，一！定！要！引起重视"
        "。");
    v->setProgressJudge(
        "本次考试你的年级排名与上次基本持平，期待下次考试有进步喔！\n数学科目下降了11.4%，化学科目下降了7.5%"
        "，有退步，需引起注意！");
    v->setSubjectsInfo({{"全科目", "434", "班级平均分395", "班级排名9", "年级平均分330", "年级排名94"},
                        {"数学", "86", "班级平均分85.2", "班级排名22", "年级平均分64.8", "年级排名173"},
                        {"化学", "83", "班级平均分80.7", "班级排名15", "年级平均分69.2", "年级排名131"},
                        {"英语", "89", "班级平均分82.8", "班级排名17", "年级平均分65.3", "年级排名131"},
                        {"语文", "102", "班级平均分90.9", "班级排名7", "年级平均分81.4", "年级排名47"},
                        {"物理", "74", "班级平均分61.1", "班级排名7", "年级平均分53.4", "年级排名81"}});
    auto record = std::make_shared<ZBQAAllReportModel>();
    record->setGradeMaxScore(546.5);
    record->setClassMaxScore(454.5);
    record->setIsShowClassAvg(1);
    record->setIsShowGradeAvg(1);
    record->setIsShowClassRank(1);
    record->setIsShowGradeRank(1);
    // Agrees with the total of 434: 434 / 20 is 21, the band from 420 to 439, and entry 21 of the
    // counts below is 42. The texts quote these figures as literals, so a change here has to be
    // made there too.
    record->setGroupIndex(21);
    record->setMoveUpForTwentyScore(26);
    record->setGroupsStudentNumStr(
        "0,2,4,1,3,9,9,8,8,14,25,29,26,31,27,33,43,34,41,38,23,42,23,23,22,11,4,1");
    record->setSameGroupScoreStr(
        "94.97777777777777,84.93333333333334,89.37777777777778,94.62222222222222,64.31111111111112");
    record->setSubjectsCompareGroupJudge(
        "你处于学生密集的分数段，这个分数段里面，提高成绩可以进步不少名次呢，你的语文、物理科目和你同分数段的"
        "同学相比具有优势"
        "，你一定更有效率并且更努力，继续保持，争取更大进步。 "
        "你的劣势科目数学，需要你通过看分析报告配合题目得分详情找出问题原因，有的放矢，劣势学科只要找对了学习"
        "方法，往往提分"
        "更快。相信你能通过努力练习提升该科目的分数，提升你的整体成绩。");
    record->setSubjectsCompareMeJudge(
        "语文科目与你自己的总成绩相比，属于拉高分数的科目，继续保持。数学、英语、化学科目与你自己的总成绩相比"
        "，属于拖后腿的"
        "科目，建议先从简单的着手，夯实基础。");
    record->setTotalScoreLevel(
        "你的成绩为434分，你位于年级中的420-"
        "439分数段，在此分数段你有41名小伙伴。\n该分数段人数比较密集，其实进步很简单，再做"
        "对20分就可以提升26名啦。");
    record->setExamJudge(
        "你的成绩为434分，和上次考试相比，基本持平，争取下次考试有进步啊！\n本次考试你击败了班级中81.8%"
        "的小伙伴，不过要知道更"
        "客观的水平，来看看年级中的情况吧：成绩优秀！有成为学霸的潜力，加油吧少年。从分布上来看，本次考试你处"
        "于420-439分数段"
        "，年级中共有41名小伙伴与你同属该分数段。努力将总分提升20分，就可以再提升26名喔！\n对于优势科目语文、"
        "物理，建议继续保"
        "持目前的学习方法，保持日常的知识积累与练习。对于劣势科目数学，需要你找出问题原因，有的放矢，相信你能"
        "通过努力练习提升"
        "该科目的分数，提升你的整体成绩。希望Veltrasco单科分析报告能帮到你。\n期待你通过分析报告的指导，认真"
        "安排学习计划，期待"
        "你下次考试取得进步！");
    v->setModel(record);
    return v;
}
