// links: AppReport AppQuestion AppScore AppData Foundation Dispatch SQLiteDeps
// Report data against plain SQLite and plain structs doing the same work, interleaved, medians reported:
//  - the single-subject view model of a paper with 100 stored exams of the subject and 30 stored
//    questions: the database step (subject row, exam row, history) and the statistics step from the
//    stored rows. The plain side reads the same rows with prepared statements into structs (of the
//    history only the two fields the trend shows) and makes the same number texts, lists and sums; it
//    does not write the comment sentences, so the ratio is, if anything, against us.
//  - a 1000-question refresh from the parsed answer to the rows: the service's store step (scoped delete
//    and content writes in one transaction) against one prepared delete and one prepared insert in one
//    transaction, values taken from the same parsed answer.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ZBAnalyticReportDataController.h"
#include "ZBDatabaseManager.h"
#include "ZBExamModel.h"
#include "ZBQAQuestionModel.h"
#include "ZBQASingleReportDetailModel.h"
#include "ZBQASingleReportStatusModel.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBQuestionAnalysisService.h"
#include "ZBSubjectScoreModel.h"

namespace {

// Measures two jobs twice over, once through the app's models and services and once through direct
// SQLite calls. For the view model job, seedReportRows stores the rows, the database is then
// copied, and ourViewModel and plainViewModel each build a result from their own copy. For the
// refresh job, parsedAnswer builds one value that both the service and plainRefresh write, each to
// its own database. A ratio means something only while both sides do the same work, so a column,
// text or sum added to one side belongs in the other too.
constexpr int kExams = 100, kQuestions = 30, kRefreshQuestions = 1000, kRounds = 9;

// ---- The single-subject view model.

void seedReportRows(const std::string& path) {
    // The classes are registered with this path before any save, because the save calls below name
    // no database themselves.
    ZBDatabaseManager::sharedManager().registerClasses(
        {"ZBExamModel", "ZBSubjectScoreModel", "ZBQASingleReportDetailModel", "ZBQASingleReportStatusModel"},
        path);
    ZBExamModel::List exams;
    ZBSubjectScoreModel::List subjects;
    // Exam i and subject row i share the examId "e" + i. The history query keeps only subject rows
    // whose examId is also in the exam table, so all 100 pass its filter.
    for (int i = 0; i < kExams; ++i) {
        auto exam = ZBExamModel::object();
        exam->setExamId("e" + std::to_string(i));
        exam->setName("期中考试");
        exams.push_back(exam);
        auto s = ZBSubjectScoreModel::object();
        s->setExamId("e" + std::to_string(i));
        s->setSubject("数学");
        s->setPaperId("p" + std::to_string(i));
        s->setTime("2016-07-05 09:00:00");
        s->setScore(150);
        // Scores run from 100.5 to 139.5 and repeat after 40 exams. The half mark gives the
        // one-decimal rounding a fraction to keep.
        s->setRealScore(100 + i % 40 + 0.5);
        s->setClassAvg(98.25);
        s->setGradeAvg(91.5);
        s->setClassMaxScore(142);
        s->setGradeMaxScore(148);
        s->setClassDefeatPercent(0.5 + (i % 40) / 100.0);
        s->setGradeDefeatPercent(0.4 + (i % 50) / 100.0);
        subjects.push_back(s);
    }
    ZBExamModel::saveModelObjectsInArray(exams);
    ZBSubjectScoreModel::saveModelObjectsInArray(subjects);
    ZBQASingleReportDetailModel::List details;
    ZBQASingleReportStatusModel::List statuses;
    static const char* const types[] = {"选择题", "填空题", "解答题"};
    for (int t = 0; t < 3; ++t) {
        auto d = ZBQASingleReportDetailModel::object();
        // Only paper p0, the one belonging to exam e0, gets type and question rows. Both sides
        // must therefore ask for p0 together with e0.
        d->setPaperId("p0");
        d->setQuestionType(types[t]);
        d->setScore(50);
        // The three types get 40, 35 and 30 of 50 marks.
        d->setRealScore(40 - t * 5);
        details.push_back(d);
    }
    for (int q = 0; q < kQuestions; ++q) {
        auto s = ZBQASingleReportStatusModel::object();
        s->setPaperId("p0");
        s->setQuestionId("q" + std::to_string(q));
        s->setName("第" + std::to_string(q + 1) + "题");
        s->setQuestionType(types[q % 3]);
        s->setScore(5);
        // Every fourth question (0, 4, ... 28) scores nothing, so 8 of the 30 lose 5 marks each,
        // 40 in all.
        s->setRealScore(q % 4 == 0 ? 0 : 5);
        s->setClassNum(45);
        s->setClassScore(100 + q);
        s->setGradeNum(400);
        // The grade's share is gradeScore / (400 * 5), from 600 / 2000 = 0.3 for the first
        // question to 1760 / 2000 = 0.88 for the last. That spreads the questions over all three
        // difficulty groups: 0 to 7 are hard, 8 to 22 medium, 23 to 29 easy.
        s->setGradeScore(600 + q * 40);
        statuses.push_back(s);
    }
    ZBQASingleReportDetailModel::saveModelObjectsInArray(details);
    ZBQASingleReportStatusModel::saveModelObjectsInArray(statuses);
}

// Runs the database step first and then the statistics step on the same view model. The paper and
// exam ids must belong together, as p0 and e0 do in the seeded rows.
std::shared_ptr<ZBQASingleReportViewModel> ourViewModel() {
    auto v = ZBQASingleReportViewModel::viewModelWithPaperId("p0", "数学");
    ZBAnalyticReportDataController::updateViewModel(v, "e0");
    ZBAnalyticReportDataController::updateViewModelFromStoredStatistics(*v);
    return v;
}

// Plain structs and prepared statements.
struct PlainSubject {
    // Filled by position in readSubject, so the field order here must follow the column order of
    // the subject select: three texts, then eight numbers.
    std::string subject, paperId, time;
    double score = 0, realScore = 0, classAvg = 0, gradeAvg = 0, classMax = 0, gradeMax = 0, classDefeat = 0,
           gradeDefeat = 0;
};
// The lists are parallel: competence[i] and times[i] describe one exam, while names[i], mine[i],
// klass[i] and grade[i] describe one question. Each reading loop has to push to all the lists of
// its group.
struct PlainView {
    std::string name, realScore, classAvg, gradeAvg, classMax, gradeMax, classDefeat, gradeDefeat;
    std::vector<std::string> competence, times, names;
    std::vector<std::pair<std::string, std::string>> types;  // type → "get/lost/total" texts
    std::vector<double> mine, klass, grade;
    double easy = 0, medium = 0, hard = 0;
};

// to_chars writes the fewest digits that read back as the same float and adds no terminating zero,
// hence the string built from the start and end pointers. The float overload matters: 98.3f gives
// "98.3", while the same value widened to double would show its extra binary digits.
std::string shortest(float x) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + 32, x).ptr);
}
std::string shortest(double x) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + 64, x).ptr);
}
// Rounds in float, halves away from zero, and leaves no trailing zero: 98.25 becomes 982.5, then
// 983, then "98.3", and 142 stays "142".
std::string oneDecimal(double x) {
    return shortest(std::round(static_cast<float>(x) * 10.0f) / 10.0f);
}
double column(sqlite3_stmt* s, int i) {
    return sqlite3_column_double(s, i);
}
// A null column becomes an empty string. The text is copied because SQLite's pointer is valid only
// until the statement is stepped, reset or finalized.
std::string text(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

PlainView plainViewModel(sqlite3* db) {
    PlainView v;
    // Braced initialisation evaluates its parts from left to right and fills the fields by
    // position. Column indexes start at 0, whereas the bind indexes below start at 1.
    auto readSubject = [](sqlite3_stmt* s) {
        return PlainSubject{text(s, 0),   text(s, 1),   text(s, 2),   column(s, 3),
                            column(s, 4), column(s, 5), column(s, 6), column(s, 7),
                            column(s, 8), column(s, 9), column(s, 10)};
    };
    const char* subjectColumns =
        "select subject, paperId, time, score, realScore, classAvg, gradeAvg, classMaxScore, gradeMaxScore, "
        "classDefeatPercent, gradeDefeatPercent from ZBSubjectScoreModel ";
    // One statement pointer serves all five queries in turn, so each must be finalized before the
    // next prepare overwrites it.
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, (std::string(subjectColumns) + "where subject = ? and examId = ?").c_str(), -1, &s,
                       nullptr);
    // SQLITE_STATIC avoids a copy, which is allowed because a string literal outlives the
    // statement.
    sqlite3_bind_text(s, 1, "数学", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, "e0", -1, SQLITE_STATIC);
    PlainSubject subject;
    // With no matching row, subject keeps its empty texts and zeros, and the texts below are still
    // made from them.
    if (sqlite3_step(s) == SQLITE_ROW) subject = readSubject(s);
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "select name from ZBExamModel where examId = ?", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, "e0", -1, SQLITE_STATIC);
    std::string examName = sqlite3_step(s) == SQLITE_ROW ? text(s, 0) : "";
    sqlite3_finalize(s);
    v.name = examName + subject.subject + "成绩分析";
    v.realScore = oneDecimal(subject.realScore);
    v.classAvg = oneDecimal(subject.classAvg) + "分";
    v.gradeAvg = oneDecimal(subject.gradeAvg) + "分";
    v.classMax = oneDecimal(subject.classMax) + "分";
    v.gradeMax = oneDecimal(subject.gradeMax) + "分";
    // The stored value is a fraction, so it is scaled before rounding: 0.5 becomes "50%".
    v.classDefeat = oneDecimal(static_cast<float>(subject.classDefeat) * 100.0f) + "%";
    v.gradeDefeat = oneDecimal(static_cast<float>(subject.gradeDefeat) * 100.0f) + "%";
    // The history reads only the two fields the trend shows.
    sqlite3_prepare_v2(
        db,
        "select time, gradeDefeatPercent from ZBSubjectScoreModel where subject = ? and examId "
        "in (select examId from ZBExamModel) order by (select max(e.Id) from ZBExamModel e "
        "where e.examId = ZBSubjectScoreModel.examId) DESC",
        -1, &s, nullptr);
    sqlite3_bind_text(s, 1, "数学", -1, SQLITE_STATIC);
    // Rows come with the most recently stored exam first, because the query sorts by the highest
    // Id of the matching exam row.
    while (sqlite3_step(s) == SQLITE_ROW) {
        v.competence.push_back(shortest(column(s, 1)) + "%");
        // Keeps the date part: "2016-07-05 09:00:00" becomes "2016-07-05". A shorter text would be
        // kept whole.
        v.times.push_back(text(s, 0).substr(0, 10));
    }
    sqlite3_finalize(s);

    sqlite3_prepare_v2(db,
                       "select questionType, score, realScore from ZBQASingleReportDetailModel where paperId "
                       "= ? order by Id ASC",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, "p0", -1, SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const double full = column(s, 1), got = column(s, 2);
        // For the first seeded type, 40 of 50, the text is "40分10分50分": marks got, marks lost,
        // full marks.
        v.types.emplace_back(text(s, 0),
                             shortest(got) + "分" + shortest(full - got) + "分" + shortest(full) + "分");
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db,
                       "select name, score, realScore, classNum, classScore, gradeNum, gradeScore from "
                       "ZBQASingleReportStatusModel where paperId = ? order by Id DESC",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, "p0", -1, SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const double score = column(s, 1), real = column(s, 2);
        // Share of the marks the whole grade won, out of head count times full marks. A question
        // worth 0 marks gets 0 instead of a division by zero, which also puts it in the hard
        // group.
        const double grade = score ? column(s, 6) / (column(s, 5) * score) : 0;
        v.names.push_back(text(s, 0));
        v.mine.push_back(score ? real / score : 0);
        v.klass.push_back(score ? column(s, 4) / (column(s, 3) * score) : 0);
        v.grade.push_back(grade);
        // Lost marks are added to one group by the grade's share: below 0.45 hard, above 0.75
        // easy, and both limits themselves medium. The seeded rows give 10 hard (questions 0 and
        // 4), 20 medium (8, 12, 16, 20) and 10 easy (24, 28).
        const double lost = static_cast<float>(score) - static_cast<float>(real);
        (grade < 0.45 ? v.hard : grade > 0.75 ? v.easy : v.medium) += lost;
    }
    sqlite3_finalize(s);
    // The rows were read by descending Id, so all four lists are reversed to put the first stored
    // question first. Reversing only some of them would pair names with another question's shares.
    std::reverse(v.names.begin(), v.names.end());
    std::reverse(v.mine.begin(), v.mine.end());
    std::reverse(v.klass.begin(), v.klass.end());
    std::reverse(v.grade.begin(), v.grade.end());
    return v;
}

void BM_SingleReportViewModelVsPlain(benchmark::State& state) {
    const std::string path = freshBenchPath("report.sqlite");
    seedReportRows(path);
    sqlite3* db = nullptr;
    // The copy is taken after seeding, so it already holds the rows, and the plain side gets a
    // connection of its own.
    sqlite3_open(plainCopyOf(path).c_str(), &db);
    std::size_t sink = 0;
    // Twenty view models a round, so that a round is well above the clock's resolution.
    interleavedAgainstBaseline(
        state, kRounds,
        [&] {
            for (int k = 0; k < 20; ++k) sink += ourViewModel()->questionNames().size();
        },
        [&] {
            for (int k = 0; k < 20; ++k) sink += plainViewModel(db).names.size();
        });
    // Using the summed sizes keeps the compiler from dropping the work as unused.
    benchmark::DoNotOptimize(sink);
    sqlite3_close(db);
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
}
// Repetition comes from kRounds, so the library is held to one iteration instead of choosing its
// own count, and it takes the time reported to it rather than its own clock.
BENCHMARK(BM_SingleReportViewModelVsPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- A 1000-question refresh.

Value parsedAnswer() {
    ValueArray questions;
    for (int q = 0; q < kRefreshQuestions; ++q) {
        const std::string n = std::to_string(q);
        // Question ids are distinct within paper p1, so no insert of one refresh replaces another.
        // Every third question, starting with 0, is wrong with 2.5 of 5 marks.
        questions.push_back(
            Value{{"paperId", "p1"},
                  {"questionId", "q" + n},
                  {"name", "第" + n + "题"},
                  {"score", 5},
                  {"realScore", q % 3 ? 5 : 2.5},
                  {"isWrong", q % 3 == 0},
                  {"picture", "http://127.0.0.1/pic/question/" + n + ".png"},
                  {"pictureArr", Value::array({"http://127.0.0.1/pic/question/" + n + ".png"})},
                  {"answer", "A"},
                  {"myAnswer", "B"},
                  {"type", 2},
                  {"knowledge", "函数与导数"},
                  {"classNum", 45},
                  {"classScore", 180},
                  {"classManfen", 30},
                  {"gradeNum", 400},
                  {"gradeScore", 1500},
                  {"gradeManfen", 250},
                  {"noteText", ""}});
    }
    return Value(std::move(questions));
}

// Binds by position: subject and examId are 1 and 2, textKeys fill 3 to 10, numberKeys 11 to 18,
// then isWrong, type and the picture list take 19 to 21. Reordering a key list means reordering
// the columns in the insert too; cellHeight is the literal 0 at the end.
void plainRefresh(sqlite3* db, const Value& data) {
    static const char* const textKeys[] = {"paperId", "questionId", "name",      "picture",
                                           "answer",  "myAnswer",   "knowledge", "noteText"};
    static const char* const numberKeys[] = {"score",       "realScore", "classNum",   "classScore",
                                             "classManfen", "gradeNum",  "gradeScore", "gradeManfen"};
    // One transaction covers the delete and all inserts, so there is a single commit instead of
    // one per row, and readers never see the subject half replaced.
    sqlite3_exec(db, "begin exclusive transaction", nullptr, nullptr, nullptr);
    sqlite3_stmt* remove = nullptr;
    sqlite3_prepare_v2(db, "delete from ZBQAQuestionModel where subject = ? and examId = ?", -1, &remove,
                       nullptr);
    sqlite3_bind_text(remove, 1, "数学", -1, SQLITE_STATIC);
    sqlite3_bind_text(remove, 2, "e1", -1, SQLITE_STATIC);
    // Clears what the previous round wrote for this subject and exam, so the table does not grow
    // from round to round.
    sqlite3_step(remove);
    sqlite3_finalize(remove);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "insert or replace into ZBQAQuestionModel (subject, examId, paperId, questionId, name, picture, "
        "answer, myAnswer, knowledge, noteText, score, realScore, classNum, classScore, classManfen, "
        "gradeNum, gradeScore, gradeManfen, isWrong, type, pictureArrString, cellHeight) values "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)",
        -1, &insert, nullptr);
    for (const Value& q : data.array()) {
        sqlite3_bind_text(insert, 1, "数学", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, "e1", -1, SQLITE_STATIC);
        int i = 3;
        for (const char* key : textKeys) {
            const std::string& t = q[key].string();
            sqlite3_bind_text(insert, i++, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        for (const char* key : numberKeys) sqlite3_bind_double(insert, i++, q[key].doubleValue());
        sqlite3_bind_int64(insert, i++, q["isWrong"].boolValue());
        sqlite3_bind_int64(insert, i++, q["type"].longLongValue());
        // The list is stored as JSON text in one column. SQLITE_TRANSIENT makes SQLite take its
        // own copy of this local string.
        const std::string pictures = q["pictureArr"].toJSON();
        sqlite3_bind_text(insert, i++, pictures.c_str(), static_cast<int>(pictures.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // A reset is needed before the statement can be bound and stepped again. Old bindings
        // survive it, but each pass overwrites all 21.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
}

void BM_QuestionRefreshVsPlain(benchmark::State& state) {
    const std::string ourPath = freshBenchPath("ours.sqlite"), plainPath = freshBenchPath("plain.sqlite");
    // Both databases get their table and index from the same model code. The order matters:
    // plainPath is set up and disconnected first, so the class ends up registered with ourPath,
    // which stays connected for the service's writes.
    for (const std::string& path : {plainPath, ourPath}) {
        ZBDatabaseManager::sharedManager().registerClasses({"ZBQAQuestionModel"}, path);
        ZBQAQuestionModel::addUniqueIndex("ZBQAQuestionModelIndex",
                                          {"subject", "examId", "paperId", "questionId"});
        ZBQAQuestionModel::excuteUpdateWithSql("pragma synchronous=OFF");
        if (path == plainPath) ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    }
    sqlite3* db = nullptr;
    sqlite3_open(plainPath.c_str(), &db);
    // The synchronous setting belongs to a connection and is not saved in the file, so this new
    // connection must set it again. Otherwise only the plain side would wait for the disk.
    sqlite3_exec(db, "pragma synchronous=OFF", nullptr, nullptr, nullptr);
    // Built once, outside the timed code, and only read by both sides, so every round stores the
    // same 1000 questions.
    const Value data = parsedAnswer();
    interleavedAgainstBaseline(
        state, kRounds, [&] { ZBQuestionAnalysisService::storeQuestionList(&data, "数学", "e1"); },
        [&] { plainRefresh(db, data); });
    sqlite3_close(db);
    ZBDatabaseManager::sharedManager().disConnectDatabase(ourPath);
}
BENCHMARK(BM_QuestionRefreshVsPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
