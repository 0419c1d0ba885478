/*
 * Turns stored rows and question statistics into the texts and number lists that the report views
 * show. The database step fills the title, scores, contrast text and trend from the subject row
 * and the history; the network step fills the points per question type, the score rates per
 * question and the lost-point texts. Both write into the same view model, and the network step
 * ends with a judgement that also reads the subject row, so that row should be set before either
 * step runs. exampleViewModel() fills the same fields with fixed values and runs neither step.
 */
#include "ZBQASingleReportViewModel.h"

#include <algorithm>

#include "ZBExamModel.h"
#include "ZBReportNumbers.h"
#include "ZBSubjectScoreModel.h"

using N = ZBReportNumbers;

namespace {

// The "%@分" text of a sum of the statistics step (kept in double precision).
std::string pointsOfSum(double sum) {
    return N::text(sum) + "分";
}

const Value& field(const Value& row, const char* key) {
    return row[key];
}

}  // namespace

// Both values are needed early: the paper id finds the current exam in the history, and the
// subject name serves the title when there is no subject row.
std::shared_ptr<ZBQASingleReportViewModel> ZBQASingleReportViewModel::viewModelWithPaperId(
    const std::string& paperId, const std::string& subjectName) {
    auto viewModel = std::make_shared<ZBQASingleReportViewModel>();
    viewModel->setPaperId(paperId);
    viewModel->setSubject(subjectName);
    return viewModel;
}

// Null rows are dropped and missing texts become empty, so the rules that walk the history needn't
// test for either. The order is kept, and the trend rules depend on it.
ZBQASingleReportViewModel::History ZBQASingleReportViewModel::historyOf(const SubjectList& rows) {
    History history;
    history.reserve(rows.size());
    for (const auto& row : rows) {
        if (!row) continue;
        history.push_back({row->subject().value_or(""), row->paperId().value_or(""), row->time().value_or(""),
                           row->gradeDefeatPercent()});
    }
    return history;
}

void ZBQASingleReportViewModel::setUpDataBaseContentWithDic(const SubjectList& history,
                                                            ZBQASingleReportViewModel& v) {
    setUpDataBaseContentWithHistory(historyOf(history), v);
}

// Expects the paper id, the subject row and the exam to be set on the view model already; without
// a subject row or an exam it still builds a title and the trend.
void ZBQASingleReportViewModel::setUpDataBaseContentWithHistory(const History& history,
                                                                ZBQASingleReportViewModel& v) {
    const auto& s = v.subjectScoreModel();
    const auto& exam = v.examModel();
    if (s) {
        // A row without a subject keeps the name given when the view model was made.
        if (s->subject()) v.setSubject(*s->subject());
        v.setName((exam ? exam->name().value_or("") : std::string()) + s->subject().value_or("") +
                  "成绩分析");
        v.setRealScore(N::roundedText(s->realScore()));
        v.setClassAvg(N::points(s->classAvg()));
        v.setGradeAvg(N::points(s->gradeAvg()));
        v.setClassMaxScore(N::points(s->classMaxScore()));
        v.setGradeMaxScore(N::points(s->gradeMaxScore()));
        v.setDefeatClassRankPersent(N::percent(s->classDefeatPercent()));
        v.setDefeatGradeRankPersent(N::percent(s->gradeDefeatPercent()));
        v.setScoreMedal(s->scoreMedal());
        v.setProgressMedal(s->progressMedal());
        v.setScoreAnalysisContrastJudge(getScoreAnalysisContrastJudge(*s));
    } else {
        // Without the subject row there is nothing to compare: the texts stay empty and the views show
        // their placeholders.
        v.setName((exam ? exam->name().value_or("") : std::string()) + v.subject() + "成绩分析");
        // Clears the text of an earlier fill, in case the view model is used again.
        v.setScoreAnalysisContrastJudge(std::nullopt);
    }
    // Outside the branch, because the trend depends only on the history and the paper id.
    v.setCompetenceJudge(competenceJudgeOfHistory(history, v.paperId()));

    std::vector<std::string> competence, times;
    competence.reserve(history.size());
    times.reserve(history.size());
    // Both lists get one entry per row, so the same index means the same exam. The prefix keeps
    // the date: "2014-10-15 08:00" becomes "2014-10-15".
    for (const auto& row : history) {
        competence.push_back(N::plain(row.gradeDefeatPercent) + "%");
        // A time shorter than ten characters is taken whole.
        times.push_back(N::prefix(row.time, 10));
    }
    v.setSubjectHistoryCompetence(std::move(competence));
    v.setSubjectHistoryTime(std::move(times));
}

// The details give the points per question type, the statuses the rates and lost points per
// question. Entries that aren't dictionaries are skipped in both.
void ZBQASingleReportViewModel::setUpNetworkContentWithDic(const Value& details, const Value& statuses,
                                                           ZBQASingleReportViewModel& v) {
    auto model = std::make_shared<ZBQASingleReportModel>();
    model->setPaperId(v.paperId());
    // The view model shares this object from here on, so the values set on it further down show up
    // there as well. It replaces the model of an earlier run and holds only the paper id if there
    // are no statistics.
    v.setModel(model);

    PointTable table;
    double total = 0, got = 0, lost = 0;
    for (const Value& detail : details.array()) {
        if (!detail.isDictionary()) continue;
        const double s = N::real(field(detail, "score"));
        const double r = N::real(field(detail, "realScore"));
        const double l = s - r;
        ZBQAPointTexts texts{pointsOfSum(s), pointsOfSum(r), pointsOfSum(l)};
        const std::string type = field(detail, "questionType").stringValue();
        // The table is a list searched by type, which keeps the types in the order they first
        // appear. A repeated type keeps its place and takes the later texts, while the totals
        // count every row.
        auto same =
            std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == type; });
        if (same != table.end()) {
            same->second = texts;
        } else {
            table.emplace_back(type, texts);
        }
        total += s;
        got += r;
        lost += l;
    }
    v.setQuestionGetAndLostPointDic(std::move(table));
    v.setAllQuestionQuestionAndLostPointDic(
        ZBQAPointTexts{pointsOfSum(total), pointsOfSum(got), pointsOfSum(lost)});

    std::vector<Value> questions;
    for (const Value& status : statuses.array()) {
        if (status.isDictionary()) questions.push_back(status);
    }
    // Without statistics the points per type are already set; the question names and rates keep
    // their previous values.
    if (questions.empty()) return;

    double easySum = 0, mediumSum = 0, hardSum = 0;
    std::vector<std::string> easyLostNames, hardGotNames, names;
    ValueArray mine, klass, grade;
    for (const Value& q : questions) {
        const double score = N::real(field(q, "score"));
        const double realScore = N::real(field(q, "realScore"));
        const double classNum = N::real(field(q, "classNum"));
        const double gradeNum = N::real(field(q, "gradeNum"));
        const double classScore = N::real(field(q, "classScore"));
        const double gradeScore = N::real(field(q, "gradeScore"));
        const double mineRate = N::rate(realScore, score);
        // The class and grade scores are sums over all their members, so they are measured against
        // head count times full marks: 45 members on a 5-point question can reach 225, and a sum
        // of 180 is a rate of 0.8.
        const double classRate = N::rate(classScore, classNum * score);
        const double gradeRate = N::rate(gradeScore, gradeNum * score);
        // Difficulty comes from the grade's result alone; the subject's own score plays no part in
        // it.
        const ZBQuestionDifficulty difficulty = N::difficulty(gradeScore, gradeNum, score);
        const double lostPoints =
            static_cast<double>(N::single(field(q, "score")) - N::single(field(q, "realScore")));
        const std::string name = field(q, "name").stringValue();
        // Each question adds its loss to the sum of its difficulty. Names are collected only for
        // the unusual cases, limits included: a hard question with at least three quarters of the
        // marks, such as 3 of 4, or an easy one with at most a quarter, such as 1 of 4.
        switch (difficulty) {
            case ZBQuestionDifficulty::Hard:
                hardSum += lostPoints;
                if (static_cast<float>(mineRate) >= 0.75f) hardGotNames.push_back(name);
                break;
            case ZBQuestionDifficulty::Easy:
                easySum += lostPoints;
                if (static_cast<float>(mineRate) <= 0.25f) easyLostNames.push_back(name);
                break;
            case ZBQuestionDifficulty::Medium:
                mediumSum += lostPoints;
                break;
        }
        // The four lists grow together and share one index per question.
        names.push_back(name);
        mine.emplace_back(mineRate);
        klass.emplace_back(classRate);
        grade.emplace_back(gradeRate);
    }
    model->setSimpleLostPoint(N::text(easySum));
    model->setMiddleLostPoint(N::text(mediumSum));
    model->setHardLostPoint(N::text(hardSum));
    model->setSimpleLostNames(N::joined(easyLostNames, "、"));
    model->setHardGetNames(N::joined(hardGotNames, "、"));
    // All four are turned round, so the last question comes first and the indexes still match. The
    // joined name lists above keep the order of the statistics.
    std::reverse(names.begin(), names.end());
    std::reverse(mine.begin(), mine.end());
    std::reverse(klass.begin(), klass.end());
    std::reverse(grade.begin(), grade.end());
    v.setQuestionNames(std::move(names));
    v.setMineScorePercent(std::move(mine));
    v.setClassScorePercent(std::move(klass));
    v.setGradeScorePercent(std::move(grade));
    // Has to come last: it reads the lost points and names from the model set just above, and the
    // grade share from the subject row.
    model->setLostPointAnalyticJudge(getLostPointAnalyticJudge(v));
}

// Fixed data for the sample report. Its figures agree with each other, so change them together:
// the five types add up to 120, 86 and 34, and the lost points by difficulty, 0 + 17 + 17, also
// make 34.
std::shared_ptr<ZBQASingleReportViewModel> ZBQASingleReportViewModel::exampleViewModel() {
    auto v = std::make_shared<ZBQASingleReportViewModel>();
    v->setSubject("数学");
    v->setName("Quillon样例报告");
    v->setRealScore("86");
    v->setClassMaxScore("114分");
    v->setGradeMaxScore("118分");
    v->setClassAvg("85.2分");
    v->setGradeAvg("64.8分");
    v->setDefeatClassRankPersent("52.3%");
    v->setDefeatGradeRankPersent("67.6%");
    v->setScoreMedal(4);
    v->setProgressMedal(0);
    v->setSubjectHistoryCompetence({"0.7404021937842779%", "0.7881040892193308%", "0.6760828625235404%",
                                    "0.793036750483559%", "0.8143133462282398%"});
    v->setSubjectHistoryTime({"2014-10-15", "2014-11-18", "2014-12-23", "2015-04-14", "2015-06-04"});
    v->setAllQuestionQuestionAndLostPointDic(ZBQAPointTexts{"120分", "86分", "34分"});
    v->setQuestionGetAndLostPointDic({{"选择题", {"15分", "12分", "3分"}},
                                      {"填空题", {"20分", "14分", "6分"}},
                                      {"解答题（一）", {"30分", "26分", "4分"}},
                                      {"解答题（二）", {"28分", "17分", "11分"}},
                                      {"解答题（三）", {"27分", "17分", "10分"}}});
    v->setScoreAnalysisContrastJudge(
        "你的数学科目考了86分，击败了年级67.4%"
        "的小伙伴。这个分数段有很多和你水平差不多的同学，稍微加点油能超过不少人呢"
        "。你的成绩拉高了的班级平均分，为班级整体做出了贡献。");
    // Matches the third of the five history entries: it is the lowest, lies about 0.11 below the
    // second, and follows a rise.
    v->setCompetenceJudge(
        "这是你历次考试最低的成绩，/(ㄒoㄒ)/~~。希望你能化悲愤为动力，Veltrasco期待你触底反弹的大进步！\n"
        "本次考试相比上次考试有较大退步，要汲取经验教训，不要再错不该错的题，争取下次有所进步。\n"
        "你近期成绩比较波动，要多反思进步的时候自己做了什么，退步的时候又犯了什么错。");
    auto model = std::make_shared<ZBQASingleReportModel>();
    model->setSimpleLostPoint("0");
    model->setMiddleLostPoint("17");
    model->setHardLostPoint("17");
    // Middle and hard losses are equal, so the text has no "most lost" sentence and starts with
    // the hard question that was solved.
    model->setLostPointAnalyticJudge(
        "第20题属于难题，只有少数人做对了，你就是其中之一，非常厉害，保持这种精神。你可以使用Veltrasco试题解"
        "析或错题本"
        "看到每道题的难度和同学们的得分率哦，快去试试吧！");
    v->setModel(model);

    // The last question first, as the statistics step gives them; 0 and 1 are whole numbers.
    struct Row {
        const char* name;
        Value mine, klass, grade;
    };
    const Row rows[] = {
        {"第22题", 0.2222, 0.2790, 0.2054},
        {"第21题", 0.7778, 0.7778, 0.5322},
        {"第20题", 0.8889, 0.6691, 0.3883},
        {"第19题", 0.8571, 0.6540, 0.5073},
        {"第18题", 0.4286, 0.6540, 0.5457},
        {"第17题", 1, 0.8508, 0.7221},
        {"第16题", 0.1429, 0.5016, 0.3442},
        {"第15题", 1, 0.7333, 0.4874},
        {"第14题", 1, 0.7481, 0.4738},
        {"第13题", 1, 0.7926, 0.5211},
        {"第12题", 0.3333, 0.8519, 0.6181},
        {"第11题", 1, 0.9037, 0.7551},
        {"第6-10.(5)题", 0, 0.5556, 0.4626},
        {"第6-10.(4)题", 1, 0.6889, 0.5095},
        {"第6-10.(3)题", 1, 0.6889, 0.5431},
        {"第6-10.(2)题", 1, 0.9333, 0.6728},
        {"第6-10.(1)题", 0.5000, 0.8778, 0.6747},
        {"第5题", 1, 0.8667, 0.8011},
        {"第4题", 1, 0.9556, 0.8996},
        {"第3题", 0, 0.2000, 0.1989},
        {"第2题", 1, 0.9556, 0.8939},
        {"第1题", 1, 1, 0.9640},
    };
    // Splits the rows into the four parallel lists that the views take; no reversal is needed, as
    // the table already starts with the last question.
    std::vector<std::string> names;
    ValueArray mine, klass, grade;
    for (const Row& row : rows) {
        names.emplace_back(row.name);
        mine.push_back(row.mine);
        klass.push_back(row.klass);
        grade.push_back(row.grade);
    }
    v->setQuestionNames(std::move(names));
    v->setMineScorePercent(std::move(mine));
    v->setClassScorePercent(std::move(klass));
    v->setGradeScorePercent(std::move(grade));
    return v;
}
