/*
 * Invents, from an account's stored exams, the question-level data behind the question analysis,
 * the wrong book and the exam reports, and reads it back for the routes. `seed` turns each exam of
 * `score_exam` into a report and each of its papers into questions whose lost points follow the
 * paper's real score. Everything is calculated from scores and indexes without random numbers, so
 * the same exams give the same data. `questions` joins the stored questions with the account's
 * marks and notes, while `weakPoints` and `levels` add up the newest exam by knowledge point. The
 * exams must be in the database before seeding.
 */
#include "DemoAnalysisData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "DemoDatabase.h"
#include "DemoPaperPictureRoutes.h"
#include "DemoPictureAddress.h"
#include "DemoRequest.h"
#include "DemoResponse.h"
#include "DemoServer.h"

using json = nlohmann::json;

namespace {

// Marks and notes live outside `question_json`, keyed by account and question, so changing them
// does not rewrite the question. A question with no row in `wrong_mark` counts as not mastered.
const char* const schema = R"SQL(
-- One question of a subject paper of an account's exam: everything the question list, the detail, the
-- statistics and the wrong book serve of it (picture paths relative, under /pic/).
CREATE TABLE IF NOT EXISTS analysis_question (
    account_id    TEXT NOT NULL REFERENCES account(id),
    exam_id       TEXT NOT NULL,
    paper_id      TEXT NOT NULL,
    subject       TEXT NOT NULL,
    position      INTEGER NOT NULL,
    question_id   TEXT NOT NULL,
    question_json TEXT NOT NULL,
    PRIMARY KEY (paper_id, question_id)
);
CREATE INDEX IF NOT EXISTS analysis_question_account ON analysis_question (account_id, exam_id, subject);
-- The account's exams as the question analysis lists them (position 0 = newest).
CREATE TABLE IF NOT EXISTS analysis_exam (
    account_id TEXT NOT NULL REFERENCES account(id),
    exam_id    TEXT NOT NULL,
    position   INTEGER NOT NULL,
    time       TEXT NOT NULL,
    type       INTEGER NOT NULL,
    total      REAL NOT NULL,               -- the student's total, which places them in a band
    PRIMARY KEY (account_id, exam_id)
);
CREATE TABLE IF NOT EXISTS analysis_deep_report (
    exam_id     TEXT NOT NULL,
    account_id  TEXT NOT NULL REFERENCES account(id),
    report_json TEXT NOT NULL,
    PRIMARY KEY (exam_id, account_id)
);
-- A school's switches for showing class and grade averages and ranks in the report.
CREATE TABLE IF NOT EXISTS school_report_config (
    school_id  TEXT PRIMARY KEY REFERENCES school(id),
    class_avg  INTEGER NOT NULL,
    class_rank INTEGER NOT NULL,
    grade_avg  INTEGER NOT NULL,
    grade_rank INTEGER NOT NULL
);
-- What an account marked mastered, and its notes.
CREATE TABLE IF NOT EXISTS wrong_mark (
    account_id  TEXT NOT NULL REFERENCES account(id),
    question_id TEXT NOT NULL,
    master      INTEGER NOT NULL,
    PRIMARY KEY (account_id, question_id)
);
CREATE TABLE IF NOT EXISTS wrong_note (
    account_id  TEXT NOT NULL REFERENCES account(id),
    question_id TEXT NOT NULL,
    text        TEXT NOT NULL,
    pictures    TEXT NOT NULL,              -- JSON array of addresses
    PRIMARY KEY (account_id, question_id)
);
)SQL";

struct Account {
    std::string id;
    json exams;  // newest first
};

// An exam whose JSON is not an object is left out, so an exam's index in the array can be lower
// than its stored position. The indexes used while seeding count the exams that were kept.
std::vector<Account> accountsWithExams(DemoDatabase& database) {
    std::vector<Account> accounts;
    for (const auto& row : database.query("SELECT DISTINCT account_id FROM score_exam ORDER BY account_id")) {
        Account account{DemoDatabase::text(row, "account_id"), json::array()};
        for (const auto& exam : database.query(
                 "SELECT exam_json FROM score_exam WHERE account_id = ? ORDER BY position", {account.id})) {
            json parsed = json::parse(DemoDatabase::text(exam, "exam_json"), nullptr, false);
            if (parsed.is_object()) account.exams.push_back(parsed);
        }
        accounts.push_back(std::move(account));
    }
    return accounts;
}

// Exam JSON may hold a score as a number or as text: 92.5 and "92.5" both give 92.5. Null, other
// types and text that does not start with a number give 0.
double number(const json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return std::atof(value.get<std::string>().c_str());
    return 0;
}

// "2016-07-05 09:00:00" → "2016-07-05T09:00:00.000+0800".
std::string isoTime(const std::string& time) {
    // The date is characters 0 to 9 and the time 11 to 18, so shorter text is returned unchanged
    // instead of being cut wrongly. The offset is appended without converting the time.
    if (time.size() < 19) return time;
    return time.substr(0, 10) + "T" + time.substr(11, 8) + ".000+0800";
}

// The share of the grade a rank beats, as the app reckons it: (size − rank) / (size − 1).
double defeatShare(const json& size, const json& rank) {
    // A grade of 400 with rank 40 gives 360 / 399, about 0.90; rank 1 gives 1 and rank 400 gives
    // 0. A size of 1 or less would divide by zero or less, and a rank of 0 stands for none given,
    // so both return 0. The clamp covers a rank beyond the size.
    const double n = number(size), r = number(rank);
    if (n <= 1 || r <= 0) return 0;
    return std::clamp((n - r) / (n - 1), 0.0, 1.0);
}

// Rounds to the nearest half point: 7.3 becomes 7.5 and 7.2 becomes 7.
double halves(double value) {
    return std::round(value * 2) / 2;
}

using Point = DemoAnalysisData::KnowledgePoint;

// Per subject: id, name, chance of being examined, points carried in the entrance exam (chance times the
// points when examined, which the knowledge list shows: 18 at 90% is 20 points). The ids of the first
// three are those of the practice problems. The last row, without a subject, serves every other subject.
struct SubjectPoints {
    std::string subject;
    std::vector<Point> points;
};
// Each row needs six points, because `knowledgeIndex` returns 0 to 5 without knowing the row's
// length. The row with the empty subject has to stay last: `knowledgePoints` falls back to the
// last element, not to a search for it.
const SubjectPoints pointsBySubject[] = {
    {"语文",
     {{"K1-1", "字音字形", 0.8, 4},
      {"K1-2", "病句辨析", 0.6, 3},
      {"K1-3", "文言文阅读", 0.9, 18},
      {"K1-4", "古诗词鉴赏", 0.75, 6},
      {"K1-5", "现代文阅读", 0.8, 16},
      {"K1-6", "写作", 0.95, 57}}},
    {"数学",
     {{"K2-1", "函数与导数", 0.9, 18},
      {"K2-2", "三角函数", 0.8, 8},
      {"K2-3", "数列", 0.75, 9},
      {"K2-4", "立体几何", 0.9, 9},
      {"K2-5", "概率与统计", 0.6, 9},
      {"K2-6", "解析几何", 0.85, 17}}},
    {"英语",
     {{"K3-1", "单项选择", 0.5, 5},
      {"K3-2", "完形填空", 0.9, 27},
      {"K3-3", "阅读理解", 0.95, 38},
      {"K3-4", "七选五", 0.7, 7},
      {"K3-5", "语法填空", 0.75, 9},
      {"K3-6", "书面表达", 0.9, 27}}},
    {"物理",
     {{"K4-1", "牛顿运动定律", 0.85, 17},
      {"K4-2", "电磁感应", 0.8, 16},
      {"K4-3", "机械能守恒", 0.6, 9},
      {"K4-4", "曲线运动", 0.5, 6},
      {"K4-5", "电路", 0.75, 9},
      {"K4-6", "原子物理", 0.4, 2}}},
    {"化学",
     {{"K5-1", "氧化还原反应", 0.8, 8},
      {"K5-2", "化学平衡", 0.75, 9},
      {"K5-3", "有机推断", 0.6, 9},
      {"K5-4", "离子反应", 0.5, 3},
      {"K5-5", "元素周期律", 0.7, 7},
      {"K5-6", "化学实验", 0.8, 12}}},
    {"生物",
     {{"K6-1", "细胞代谢", 0.9, 9},
      {"K6-2", "遗传规律", 0.8, 12},
      {"K6-3", "生态系统", 0.6, 6},
      {"K6-4", "稳态与调节", 0.75, 9},
      {"K6-5", "细胞结构", 0.5, 3},
      {"K6-6", "生物技术", 0.4, 6}}},
    {"",
     {{"K0-1", "基础知识", 0.8, 8},
      {"K0-2", "概念理解", 0.6, 6},
      {"K0-3", "材料分析", 0.75, 9},
      {"K0-4", "综合应用", 0.7, 7},
      {"K0-5", "推理与论证", 0.5, 5},
      {"K0-6", "表达与写作", 0.9, 18}}},
};

// The knowledge point (index into the subject's six) of question k: the choice questions go round the
// first three, the fill-in ones the next two, the written ones from the last point on.
int knowledgeIndex(int k, int choices, int fills) {
    // With 6 choice and 2 fill-in questions, k = 6 and 7 give points 3 and 4, and the written ones
    // from k = 8 on give 5, 3, 4, 0 and so on. The modulo lets a paper have more than six written
    // questions.
    static const int written[] = {5, 3, 4, 0, 1, 2};
    if (k < choices) return k % 3;
    if (k < choices + fills) return 3 + (k - choices) % 2;
    return written[(k - choices - fills) % 6];
}

// The questions of one paper. `examIndex` counts from the newest exam, `subjectIndex` within the exam.
json paperQuestions(const json& exam, const json& paper, int examIndex, int subjectIndex, int examCount) {
    const std::string examId = exam.value("examId", "");
    const std::string paperId = paper.value("paperId", "");
    const double full = number(paper.value("score", json(150)));
    const double real = number(paper.value("realScore", json(0)));
    // Gives 12 to 20 questions, varied by exam and subject: the newest exam's first paper has 12,
    // the next exam's third has 12 + (5 + 6) % 9 = 14.
    const int n = 12 + (examIndex * 5 + subjectIndex * 3) % 9;
    // 12 questions split into 6, 2 and 4, and 14 into 7, 4 and 3. Over the whole range of n at
    // least 3 written questions remain, so the division by `solutions` below cannot hit zero.
    // Changing the formula for n means checking this again.
    const int choices = n / 2, fills = 2 + n % 3, solutions = n - choices - fills;

    // Choice and fill-in questions carry 5 marks, and the written ones share the rest in whole
    // marks, the first `extra` getting one more. For 150 marks and 12 questions, 110 remain for 4:
    // base 27, extra 2, so 28, 28, 27 and 27.
    std::vector<double> marks(n, 5.0);
    const double rest = full - 5.0 * (choices + fills);
    const int base = static_cast<int>(std::floor(rest / solutions));
    const int extra = static_cast<int>(std::lround(rest)) - base * solutions;
    for (int k = 0; k < solutions; ++k) marks[choices + fills + k] = base + (k < extra ? 1 : 0);

    // Points lost: a medium choice question, an easy one when much was lost, then the written questions
    // from the last (hardest) one, each keeping a fifth of its marks (in half points), then the fill-in
    // ones.
    std::vector<double> lost(n, 0.0);
    // A real score above the full marks counts as nothing lost.
    double remaining = std::max(0.0, full - real);
    // With 150 full, 120 real and 12 questions, 30 points are to be lost: the sixth question takes
    // 5, and as 25 are left the second takes 5 too. The remaining 20 fit into the last written
    // question, which can lose up to 21.5 of its 27.
    if (remaining >= 5 && choices >= 3) lost[choices - 1] = 5, remaining -= 5;
    if (remaining >= 15 && choices >= 3) lost[1] = 5, remaining -= 5;
    for (int k = n - 1; k >= choices && remaining > 0; --k) {
        // A written question loses at most four fifths, rounded down to a half point: 27 * 1.6 is
        // 43.2, floored to 43 and halved to 21.5. A fill-in question can lose all its marks.
        const double take =
            std::min(remaining, k >= choices + fills ? std::floor(marks[k] * 1.6) / 2 : marks[k]);
        lost[k] = take;
        remaining -= take;
    }
    // Choice questions take what is still left, from the first on; those already marked wrong
    // above are skipped so that their loss is not counted twice.
    for (int k = 0; k < choices && remaining > 0; ++k) {
        if (lost[k] > 0) continue;
        const double take = std::min(remaining, marks[k]);
        lost[k] = take;
        remaining -= take;
    }

    // The prefix carries the exam and the paper's index, so picture names differ between papers.
    // Its "/pic/" is cut off again with `substr(5)` wherever a folder goes in between:
    // "/pic/E-0-3" becomes "/pic/question/E-0-3.png".
    const std::string picturePrefix = "/pic/" + examId + "-" + std::to_string(subjectIndex) + "-";
    static const char* const letters[] = {"A", "B", "C", "D"};
    // The oldest exam alone, last in the newest-first list, belongs to the first semester.
    const bool firstSemester = examIndex == examCount - 1;
    const auto& points = DemoAnalysisData::knowledgePoints(paper.value("subject", ""));
    json questions = json::array();
    // Counts the questions without choices, fill-ins included, and so drives the variety of sheets
    // and marks below.
    int written = 0;
    for (int k = 0; k < n; ++k) {
        // Hides the function `number` inside this loop, so JSON values have to be converted before
        // it.
        const int number = k + 1;
        const bool choice = k < choices;
        const bool fill = !choice && k < choices + fills;
        // Grade score rate: easy early choices, medium late choices and fill-ins, hard late solutions.
        double rate;
        // With 6 choice questions the first 4 rate 0.86 and the last 2 rate 0.62; with 4 written
        // ones the rates are 0.5, 0.5, 0.32 and 0.2. The two choice questions picked for losses
        // above thus fall one in the medium group and one in the easy group.
        if (choice) {
            rate = k < (2 * choices) / 3 ? 0.86 : 0.62;
        } else if (fill) {
            rate = 0.55;
        } else {
            rate = (k - choices - fills) < solutions / 2 ? 0.5 : (k == n - 1 ? 0.2 : 0.32);
        }
        const double mark = marks[k];
        const Point& point = points[knowledgeIndex(k, choices, fills)];
        const std::string id = paperId + "-Q" + std::to_string(number);
        const std::string name = "第" + std::to_string(number) + "题";
        // Every third choice question takes two letters (a multiple choice); a wrong answer to it names one.
        const bool multiple = choice && k % 3 == 1;
        // A multiple choice adds the letter two places on, and min and max put the pair in
        // alphabetical order: first = 3 pairs with 1 and gives "BD", not "DB".
        const int first = (k + subjectIndex) % 4;
        const std::string answer = !choice    ? std::string("略")
                                   : multiple ? std::string(letters[std::min(first, (first + 2) % 4)]) +
                                                    letters[std::max(first, (first + 2) % 4)]
                                              : std::string(letters[first]);
        // The wrong letter is the one right after `first`, so it differs from a single answer and
        // from both letters of a multiple one: for "BD" with first = 1 it is "C".
        const std::string myAnswer =
            choice ? (lost[k] > 0 ? letters[(k + subjectIndex + 1) % 4] : answer) : std::string();
        const std::string stem = picturePrefix + std::to_string(number);
        // The class and grade scores are sums over the students, not averages: a 5-mark question
        // at rate 0.86 has a `gradeScore` of 0.86 * 400 * 5 = 1720, which is 4.3 per student. The
        // numbers with full marks come from a lower rate, here 400 * 0.71 = 284. `type` is 2 for
        // choice questions and 1 for the rest, which `showcaseQuestions` filters on.
        json q = {
            {"paperId", paperId},
            {"subject", paper.value("subject", "")},
            {"questionId", id},
            {"name", name},
            {"shortName", name},
            {"questionType", choice ? "选择题" : (fill ? "填空题" : "解答题")},
            {"type", choice ? 2 : 1},
            {"score", mark},
            {"realScore", mark - lost[k]},
            {"isWrong", lost[k] > 0},
            {"picture", "/pic/question/" + stem.substr(5) + ".png"},
            {"pictureArr", fill || choice ? json::array({"/pic/question/" + stem.substr(5) + ".png"})
                                          : json::array({"/pic/question/" + stem.substr(5) + ".png",
                                                         "/pic/question/" + stem.substr(5) + "-2.png"})},
            {"answer", answer},
            {"myAnswer", myAnswer},
            {"knowledge", point.name},
            {"knowledgeId", point.id},
            {"classNum", 45},
            {"classScore", halves(std::min(1.0, rate + 0.05) * 45 * mark)},
            {"classManfen", static_cast<int>(std::lround(45 * std::max(0.0, rate - 0.1)))},
            {"gradeNum", 400},
            {"gradeScore", halves(rate * 400 * mark)},
            {"gradeManfen", static_cast<int>(std::lround(400 * std::max(0.0, rate - 0.15)))},
            {"semesterName",
             firstSemester ? DemoAnalysisData::firstSemester : DemoAnalysisData::secondSemester},
            {"examName", exam.value("name", "")},
            {"examTime", isoTime(exam.value("time", ""))},
        };
        // Choice questions answer with letters and get no `myAnswerArr`; the others answer with
        // pictures and leave the letters empty. Code that reads the sheets has to test `type`
        // first.
        if (choice) {
            q["xbAnswer"] = json::array({answer});
            q["xbAnswerArr"] = json::array();
        } else {
            const bool twoSheets = written % 3 == 2;
            json sheets = json::array({"/pic/answer/" + stem.substr(5) + "-1.png"});
            if (twoSheets) sheets.push_back("/pic/answer/" + stem.substr(5) + "-2.png");
            q["myAnswerArr"] = sheets;
            q["xbAnswer"] = json::array();
            // The outer array has one entry per top answer and the inner one its pictures: here
            // one answer of one picture and one of two.
            q["xbAnswerArr"] = json::array({json::array({"/pic/top/" + stem.substr(5) + "-1.png"}),
                                            json::array({"/pic/top/" + stem.substr(5) + "-2.png",
                                                         "/pic/top/" + stem.substr(5) + "-3.png"})});
            // Marks: the newer kinds 1–6 and the older kinds 1–4 go round the written questions.
            const int kindA = 1 + (written * 2) % 6, kindB = 1 + (written * 2 + 1) % 6;
            // The kinds come in pairs (1, 2), (3, 4) and (5, 6) as `written` counts up, so three
            // questions in a row show all six.
            json newer = json::array();
            for (int kind : {kindA, kindB}) {
                // `i` is the index of the sheet the mark lies on. Two sheets occur where `written
                // % 3` is 2, the same questions that get kinds 5 and 6, so there the mark of kind
                // 6 goes to the second sheet.
                json mark2 = {{"type", kind},
                              {"i", twoSheets && kind == kindB ? 1 : 0},
                              {"x", 120 + 40 * kind},
                              {"y", 180 + 30 * kind}};
                if (kind == 1) mark2["w"] = 260, mark2["h"] = 90;
                if (kind == 2) mark2["content"] = "步骤不完整";
                if (kind == 3) mark2["content"] = "100,400 180,430 260,410 340,450";
                newer.push_back(mark2);
            }
            const int olderKind = 1 + written % 4;
            json older = {{"type", olderKind}, {"x", 300}, {"y", 220}};
            if (olderKind == 1) older["points"] = "80,300 160,320 240,300";
            q["remark"] = json::array({older});
            // One chosen question is left without the newer marks, so that it carries the older
            // `remark` alone.
            if (id != DemoAnalysisData::olderMarksQuestionId) q["remark2"] = newer;
            ++written;
        }
        questions.push_back(std::move(q));
    }
    return questions;
}

// 20-point bands of the grade's totals adding up to 400, around the grade average, the student's band
// not empty.
json deepReport(const json& exam, bool lastExam) {
    // The two arms of the conditional make a temporary copy, whose life the reference extends to
    // the end of the function.
    const json& papers = exam.contains("detailList") ? exam["detailList"] : json::array();
    double fullTotal = 0, total = 0;
    for (const auto& paper : papers) {
        fullTotal += number(paper.value("score", json(150)));
        total += number(paper.value("realScore", json(0)));
    }
    // The exam's own total and full marks where it gives them (it may count more subjects than it lists).
    if (exam.contains("realScore")) total = number(exam["realScore"]);
    if (exam.contains("score")) fullTotal = std::max(fullTotal, number(exam["score"]));
    // A band covers 20 points from 20 * g, and the extra one holds the full marks themselves: 750
    // gives 38 bands, the last starting at 740.
    const int bands = static_cast<int>(fullTotal) / 20 + 1;
    const double mean = number(exam.value("gradeAvg", json(total * 0.85)));
    std::vector<double> weights(bands);
    double sum = 0;
    // Each band is weighted by a bell curve around the mean with a spread of 60 points, taken at
    // the band's middle, 20 * g + 10.
    for (int g = 0; g < bands; ++g) {
        const double centre = 20 * g + 10 - mean;
        weights[g] = std::exp(-centre * centre / (2 * 60.0 * 60.0));
        sum += weights[g];
    }
    std::vector<int> counts(bands);
    int given = 0;
    // Rounding down means the bands can hold fewer than 400 students but not more; the shortfall
    // goes to the fullest band, which brings the sum to exactly 400.
    for (int g = 0; g < bands; ++g) given += counts[g] = static_cast<int>(std::floor(400 * weights[g] / sum));
    const int peak = static_cast<int>(std::max_element(weights.begin(), weights.end()) - weights.begin());
    counts[peak] += 400 - given;
    // A total of 612.5 falls in band 612 / 20 = 30. The clamp keeps totals outside the full marks
    // within the array.
    const int own = std::clamp(static_cast<int>(std::trunc(total)) / 20, 0, bands - 1);
    // The student is taken from the peak band rather than added, so the sum stays 400.
    if (counts[own] == 0) ++counts[own], --counts[peak];
    int topBand = bands - 1;
    while (topBand > 0 && counts[topBand] == 0) --topBand;

    // The same band's average in a subject: below the student's score by a point per 1% of the grade that
    // the paper's rank beats the total's by (above it where the rank trails), at most 12 points, in whole
    // half points towards none. So a subject is above (below) the band by 5 points exactly where its rank
    // beats (trails) the total's by 5% of the grade, the line the strong and weak subjects are drawn at.
    const double examShare =
        defeatShare(exam.value("gradeStudentNum", json(0)), exam.value("gradeRank", json(0)));
    json sameLevel = json::object();
    for (const auto& paper : papers) {
        const double lead =
            100 *
            (defeatShare(paper.value("gradeNum", json(0)), paper.value("gradeRank", json(0))) - examShare);
        // Flooring the size and putting the sign back rounds towards zero on both sides: a lead of
        // 7.3 gives 7 and one of -7.3 gives -7, so a score of 100 is set against 93 or 107. A lead
        // of 30 is held at 12.
        const double offset = std::copysign(std::floor(std::min(std::fabs(lead), 12.0) * 2) / 2, lead);
        sameLevel[paper.value("subject", "")] = number(paper.value("realScore", json(0))) - offset;
    }
    // The number of students one band above, which is 0 when the student is already in the highest
    // band; the account's oldest exam answers -1 instead.
    const int canRaise = lastExam ? -1 : (own + 1 < bands ? counts[own + 1] : 0);
    // The best grade total lies inside the highest band with students, 714.5 for band 35, but not
    // below the student's own. The class best is 30 points lower under the same limit.
    const double gradeMax = std::max(total, 20.0 * topBand + 14.5);
    return {{"grade", counts},
            {"sameLevel", sameLevel},
            {"canRaise", canRaise},
            {"gradeMaxScore", gradeMax},
            {"classMaxScore", std::max(total, gradeMax - 30)}};
}

// What the question screens show on the demo student's mathematics paper besides the usual questions:
// a sheet of two pictures with every kind of newer mark, an answer that is the banner alone, three
// top-student answers, and a question whose paper the school has not uploaded.
void showcaseQuestions(DemoDatabase& database) {
    // Collects fill-in and written questions in paper order. The question with older marks and the
    // one with a note are passed over, so that what they show is not overwritten.
    std::vector<std::pair<std::string, json>> written;
    for (const auto& row : database.query(
             "SELECT question_id, question_json FROM analysis_question WHERE paper_id = ? ORDER BY position",
             {std::string(DemoAnalysisData::showcasePaperId)})) {
        const std::string id = DemoDatabase::text(row, "question_id");
        json q = json::parse(DemoDatabase::text(row, "question_json"));
        if (q.value("type", 0) != 1 || id == DemoAnalysisData::olderMarksQuestionId ||
            id == DemoAnalysisData::notedQuestionId)
            continue;
        written.emplace_back(id, std::move(q));
    }
    // The four edits below use entries 0 to 3; a database without that paper, or with too few
    // fitting questions, is left as it is.
    if (written.size() < 4) return;
    // The entries are copies of the stored JSON, so an edit reaches the database only through this
    // call after it.
    auto store = [&database](const std::pair<std::string, json>& entry) {
        database.execute("UPDATE analysis_question SET question_json = ? WHERE question_id = ?",
                         {entry.second.dump(), entry.first});
    };
    auto& marked = written[0].second;
    // The path is copied because the array it comes from is replaced on the next line. Cutting 6
    // characters removes "-1.png", so the second sheet gets the same name with "-2.png".
    const std::string sheet = marked["myAnswerArr"][0].get<std::string>();
    marked["myAnswerArr"] = json::array({sheet, sheet.substr(0, sheet.size() - 6) + "-2.png"});
    marked["remark2"] = json::array({
        {{"type", 1}, {"i", 0}, {"x", 160}, {"y", 200}, {"w", 300}, {"h", 120}},
        {{"type", 2}, {"i", 0}, {"x", 520}, {"y", 210}, {"content", "思路正确"}},
        {{"type", 3}, {"i", 0}, {"content", "160,420 260,450 360,430 460,470 560,440"}},
        {{"type", 4}, {"i", 1}, {"x", 900}, {"y", 160}},
        {{"type", 5}, {"i", 1}, {"x", 900}, {"y", 400}},
        {{"type", 6}, {"i", 1}, {"x", 900}, {"y", 640}},
    });
    store(written[0]);
    auto& banner = written[1].second;
    // The newer and the older marks are both cleared, since their positions belong to the sheet
    // that the banner replaces.
    banner["myAnswerArr"] = json::array({DemoPaperPictureRoutes::bannerPath});
    banner["remark2"] = json::array();
    banner["remark"] = json::array();
    store(written[1]);
    auto& tops = written[2].second;
    // The existing two answers already use three pictures named -1 to -3; the same pictures are
    // regrouped into three answers of one picture each.
    const std::string top = tops["xbAnswerArr"][0][0].get<std::string>();
    const std::string stem = top.substr(0, top.size() - 6);
    tops["xbAnswerArr"] = json::array(
        {json::array({stem + "-1.png"}), json::array({stem + "-2.png"}), json::array({stem + "-3.png"})});
    store(written[2]);
    auto& unprinted = written[3].second;
    unprinted["picture"] = "";
    unprinted["pictureArr"] = json::array();
    store(written[3]);
}

}  // namespace

// The order matters: the tables come first, then exams and questions, then the marks and notes
// that select from those questions. The plain INSERTs meet the primary keys, so the tables must
// not hold these rows yet.
void DemoAnalysisData::seed(DemoDatabase& database) {
    database.executeScript(schema);
    for (const auto& account : accountsWithExams(database)) {
        const int examCount = static_cast<int>(account.exams.size());
        for (int e = 0; e < examCount; ++e) {
            const json& exam = account.exams[e];
            const std::string examId = exam.value("examId", "");
            // The loop index becomes the stored position, 0 for the newest exam, and later queries
            // sort by it. `number` is needed because type and total may arrive as text.
            database.execute(
                "INSERT INTO analysis_exam (account_id, exam_id, position, time, type, total) VALUES (?, ?, "
                "?, ?, ?, ?)",
                {account.id, examId, std::int64_t{e}, exam.value("time", ""),
                 std::int64_t{static_cast<long long>(number(exam.value("type", json(0))))},
                 number(exam.value("realScore", json(0)))});
            database.execute(
                "INSERT INTO analysis_deep_report (exam_id, account_id, report_json) VALUES (?, ?, ?)",
                {examId, account.id, deepReport(exam, e == examCount - 1).dump()});
            // Counts the papers within the exam; it varies the number of questions and becomes
            // part of the picture names, so papers of one exam do not share pictures.
            int s = 0;
            for (const auto& paper : exam.value("detailList", json::array())) {
                std::int64_t position = 0;
                for (const auto& q : paperQuestions(exam, paper, e, s, examCount)) {
                    database.execute(
                        "INSERT INTO analysis_question (account_id, exam_id, paper_id, subject, position, "
                        "question_id, "
                        "question_json) VALUES (?, ?, ?, ?, ?, ?, ?)",
                        {account.id, examId, paper.value("paperId", ""), paper.value("subject", ""),
                         position++, q.value("questionId", ""), q.dump()});
                }
                ++s;
            }
        }
    }
    // The first wrong question of each paper of the oldest exam is mastered already.
    database.execute(
        "INSERT INTO wrong_mark (account_id, question_id, master) SELECT account_id, question_id, 1 FROM "
        "analysis_question q WHERE json_extract(question_json, '$.isWrong') AND exam_id = (SELECT exam_id "
        "FROM "
        "analysis_question o WHERE o.account_id = q.account_id ORDER BY exam_id LIMIT 1) AND position = "
        "(SELECT "
        "min(position) FROM analysis_question p WHERE p.paper_id = q.paper_id AND "
        "json_extract(question_json, "
        "'$.isWrong'))");
    // Selecting from the question table adds the note only if that question was seeded, and under
    // the account that owns it.
    database.execute(
        "INSERT OR IGNORE INTO wrong_note (account_id, question_id, text, pictures) SELECT account_id, "
        "question_id, ?, ? "
        "FROM analysis_question WHERE question_id = ?",
        {std::string("最后一步的符号看错了，下次先检查条件再代入。"), std::string(R"(["/pic/note/1.png"])"),
         std::string(notedQuestionId)});
    // Edits stored rows, so it has to follow the loop that inserts the questions.
    showcaseQuestions(database);
    // Every school starts with all four averages and ranks switched on.
    for (const auto& row : database.query("SELECT id FROM school")) {
        const std::string school = DemoDatabase::text(row, "id");
        database.execute(
            "INSERT INTO school_report_config (school_id, class_avg, class_rank, grade_avg, grade_rank) "
            "VALUES (?, 1, 1, "
            "1, 1)",
            {school});
    }
}

// An empty result means the caller may go on; otherwise the response is the refusal to send. The
// student is tested first, so an account lacking both student and phone number hears of the
// student, as does a request whose account is gone.
std::optional<DemoResponse> DemoAnalysisData::bindingRefusal(DemoServer& server, const DemoRequest& request) {
    auto row = server.database().queryOne("SELECT student_id, phone_number FROM account WHERE id = ?",
                                          {request.accountId});
    if (!row || DemoDatabase::isNull(*row, "student_id")) return DemoResponse::envelope(11, "请先绑定学生");
    if (DemoDatabase::isNull(*row, "phone_number")) return DemoResponse::envelope(10, "请先绑定手机号");
    return std::nullopt;
}

json DemoAnalysisData::questions(DemoServer& server, const std::string& accountId, const std::string& examId,
                                 const std::string& subject, const std::string& paperId) {
    // An empty filter means no restriction, so a call with the account alone returns its questions
    // from all exams. The outer joins keep questions that have neither mark nor note.
    std::string sql =
        "SELECT q.question_json, m.master, n.text, n.pictures FROM analysis_question q "
        "LEFT JOIN wrong_mark m ON m.account_id = q.account_id AND m.question_id = q.question_id "
        "LEFT JOIN wrong_note n ON n.account_id = q.account_id AND n.question_id = q.question_id "
        "WHERE q.account_id = ?";
    std::vector<DemoDatabase::Value> params{accountId};
    // Each condition and its parameter are added in the same statement, which keeps the
    // placeholders and values in the same order. The values are bound, not written into the SQL.
    if (!examId.empty()) sql += " AND q.exam_id = ?", params.emplace_back(examId);
    if (!subject.empty()) sql += " AND q.subject = ?", params.emplace_back(subject);
    if (!paperId.empty()) sql += " AND q.paper_id = ?", params.emplace_back(paperId);
    // Newest exam first, then in the order of insertion, which is by paper and then by question
    // number.
    sql +=
        " ORDER BY (SELECT position FROM analysis_exam e WHERE e.account_id = q.account_id AND e.exam_id = "
        "q.exam_id), q.rowid";
    json list = json::array();
    for (const auto& row : server.database().query(sql, params)) {
        json q = json::parse(DemoDatabase::text(row, "question_json"), nullptr, false);
        if (!q.is_object()) continue;
        // No row in the mark table and a stored 0 both answer false.
        q["master"] = !DemoDatabase::isNull(row, "master") && DemoDatabase::integer(row, "master") != 0;
        // The note's text column is NOT NULL, so NULL here means that the join found no note. Both
        // branches set the same two keys, so readers find them on every question.
        if (!DemoDatabase::isNull(row, "text")) {
            q["noteText"] = DemoDatabase::text(row, "text");
            json pictures = json::parse(DemoDatabase::text(row, "pictures"), nullptr, false);
            if (!pictures.is_array()) pictures = json::array();
            // Rows kept before pictures were kept by path hold an earlier run's full addresses.
            for (auto& picture : pictures)
                if (picture.is_string())
                    picture = DemoPictureAddress::answered(picture.get<std::string>(), server.baseURL());
            q["notePics"] = std::move(pictures);
        } else {
            q["noteText"] = "";
            q["notePics"] = json::array();
        }
        list.push_back(std::move(q));
    }
    return list;
}

// Changes the value in place, going down through arrays and objects; object keys stay as they are.
// Only strings that start with "/pic/" get the base address, so other text and addresses that are
// already complete pass through.
void DemoAnalysisData::absolutePictures(json& value, const std::string& baseURL) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.rfind("/pic/", 0) == 0) value = baseURL + text;
    } else if (value.is_array() || value.is_object()) {
        for (auto& item : value) absolutePictures(item, baseURL);
    }
}

// The reference points into the static table, so callers may keep it. A subject without a row of
// its own gets the general points, whose ids are then shared by several subjects.
const std::vector<DemoAnalysisData::KnowledgePoint>& DemoAnalysisData::knowledgePoints(
    const std::string& subject) {
    for (const auto& row : pointsBySubject)
        if (row.subject == subject) return row.points;
    return std::end(pointsBySubject)[-1].points;  // the general row
}

namespace {
// Every knowledge point of each paper of the account's newest exam, with what the student got of it: in
// paper order, each point once per subject, its level not yet set.
std::vector<DemoAnalysisData::WeakPoint> tallyNewestExam(DemoDatabase& database,
                                                         const std::string& accountId) {
    using WeakPoint = DemoAnalysisData::WeakPoint;
    // Position 0 is the newest exam, so the lowest position is taken. An account without exams
    // gives an empty list.
    auto newest = database.queryOne(
        "SELECT exam_id FROM analysis_exam WHERE account_id = ? ORDER BY position LIMIT 1", {accountId});
    if (!newest) return {};
    std::vector<WeakPoint> all;
    for (const auto& row : database.query("SELECT subject, question_json FROM analysis_question WHERE "
                                          "account_id = ? AND exam_id = ? ORDER "
                                          "BY rowid",
                                          {accountId, DemoDatabase::text(*newest, "exam_id")})) {
        const std::string subject = DemoDatabase::text(row, "subject");
        const json q = json::parse(DemoDatabase::text(row, "question_json"), nullptr, false);
        if (!q.is_object()) continue;
        const std::string id = q.value("knowledgeId", "");
        const auto& points = DemoAnalysisData::knowledgePoints(subject);
        // The id is looked up among the subject's own points, and a question whose id is not there
        // is left out of the sums.
        auto point = std::find_if(points.begin(), points.end(), [&](const Point& p) { return id == p.id; });
        if (point == points.end()) continue;
        auto entry = std::find_if(all.begin(), all.end(), [&](const WeakPoint& w) {
            return w.subject == subject && std::string(w.point.id) == id;
        });
        // The iterator returned by `insert` is used from here on, because growing the vector would
        // invalidate an older one.
        if (entry == all.end()) entry = all.insert(all.end(), WeakPoint{subject, *point});
        const double marks = q.value("score", 0.0), got = q.value("realScore", 0.0);
        entry->marks += marks;
        entry->lost += marks - got;
        if (q.value("isWrong", false)) ++entry->wrongQuestions;
    }
    return all;
}
}  // namespace

std::vector<DemoAnalysisData::WeakPoint> DemoAnalysisData::weakPoints(DemoDatabase& database,
                                                                      const std::string& accountId) {
    const std::vector<WeakPoint> all = tallyNewestExam(database, accountId);
    // Weak: a point the student lost points on. Each subject's in the order of its knowledge points.
    std::vector<WeakPoint> weak;
    // Subjects keep the order in which they first appear in the tally, which is the order of the
    // exam's papers.
    std::vector<std::string> subjects;
    for (const auto& w : all)
        if (std::find(subjects.begin(), subjects.end(), w.subject) == subjects.end())
            subjects.push_back(w.subject);
    // Walking the subject's table and picking the matching entry puts the points in table order,
    // whatever order the questions met them in.
    for (const auto& subject : subjects) {
        for (const auto& point : knowledgePoints(subject)) {
            for (const auto& w : all) {
                if (w.subject != subject || std::string(w.point.id) != point.id || w.wrongQuestions == 0)
                    continue;
                WeakPoint found = w;
                // The level is the tenths of the marks won, rounded down: 18 of 23 gives 7. A
                // wrong question has lost part of its marks, so the divisor is above zero and a
                // weak point stays below 10.
                found.level = std::floor(10 * (w.marks - w.lost) / w.marks);
                weak.push_back(found);
            }
        }
    }
    return weak;
}

std::map<std::string, double> DemoAnalysisData::levels(DemoDatabase& database, const std::string& accountId) {
    // A knowledge point the newest exam examines in several subjects (a general one) counts all of them.
    std::map<std::string, std::pair<double, double>> tally;  // knowledge id → marks, lost
    // Adding by id alone merges what the tally keeps apart by subject: 15 of 20 in one subject and
    // 20 of 30 in another make 35 of 50, level 7.
    for (const auto& w : tallyNewestExam(database, accountId)) {
        auto& [marks, lost] = tally[w.point.id];
        marks += w.marks;
        lost += w.lost;
    }
    // Points without a loss are included here, unlike in `weakPoints`, and reach level 10. An id
    // whose marks add up to 0 gets no entry, which also avoids dividing by zero.
    std::map<std::string, double> levels;
    for (const auto& [id, sums] : tally)
        if (sums.first > 0) levels[id] = std::floor(10 * (sums.first - sums.second) / sums.first);
    return levels;
}
