/*
 * Stores sample exams for two accounts and answers score lists and rank questions from them. seed
 * creates the tables, saves each exam as ready JSON and adds a row for the total of every other
 * student in the grade. full-score returns the saved JSON, while the rank routes count rows above
 * a given score, so both agree only because the rows are placed from the same exam figures. An
 * answer stored by setAnswer takes the place of the whole score list, and generatedExams builds
 * exams in the same form without the database.
 */
#include "DemoScoreRoutes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "DemoDatabase.h"
#include "DemoRouter.h"
#include "DemoServer.h"

namespace {

using json = nlohmann::json;

// The script can run again over existing tables, but the plain INSERTs of seedExams still need
// exam ids that are not yet stored.
const char* const schema = R"SQL(
CREATE TABLE IF NOT EXISTS score_exam (
    exam_id    TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES account(id),
    position   INTEGER NOT NULL,            -- 0 = newest
    exam_json  TEXT NOT NULL                -- the exam as served, detailList included
);
-- The totals of the other students of the grade, by class.
CREATE TABLE IF NOT EXISTS score_list (
    exam_id    TEXT NOT NULL REFERENCES score_exam(exam_id),
    class_name TEXT NOT NULL,
    total      REAL NOT NULL
);
CREATE INDEX IF NOT EXISTS score_list_exam ON score_list (exam_id, class_name);
-- What the switch set for an account instead of its seeded exams.
CREATE TABLE IF NOT EXISTS score_answer (
    account_id TEXT PRIMARY KEY REFERENCES account(id),
    answer     TEXT NOT NULL
);
)SQL";

// Class names are the numbers 1 to 9 as text; seeding and the rank route both count through this
// range.
constexpr int kClassCount = 9;
// nextOtherClass skips the same class as the number 2, so the two must change together.
constexpr const char* kOwnClass = "2";

// Filled by position in the exam tables below, so the order of the members matters; commentNum
// comes last and may be left out.
struct Paper {
    const char* subject;
    double realScore, classAvg, gradeAvg;
    int classRank, gradeRank;
    int commentNum = 0;
};

// Also filled by position, with the ranks between the total and the averages. The strings are
// borrowed pointers and must stay alive until examJSON has copied them.
struct Exam {
    const char* examId;
    int type;
    const char* time;
    const char* name;
    double realScore;
    int classRank, gradeRank;
    double classAvg, gradeAvg;
    std::vector<Paper> papers;
};

json paperJSON(const std::string& examId, const Paper& paper) {
    // The class maximum never falls below the student's own score. With 118 points and a class
    // average of 113 it is 113 + 24 = 137, and the grade maximum is 143; the latter is capped at
    // the paper's 150 points.
    const double classMax = std::max(paper.realScore, paper.classAvg + 24);
    return {{"subject", paper.subject},
            {"paperId", "P-" + examId + "-" + paper.subject},
            {"score", 150},
            {"realScore", paper.realScore},
            {"classAvg", paper.classAvg},
            {"gradeAvg", paper.gradeAvg},
            {"classRank", paper.classRank},
            {"gradeRank", paper.gradeRank},
            {"classMaxScore", classMax},
            {"gradeMaxScore", std::min(150.0, classMax + 6)},
            {"classNum", DemoScoreRoutes::classSize},
            {"gradeNum", DemoScoreRoutes::gradeSize},
            {"commentNum", paper.commentNum}};
}

json examJSON(const Exam& exam) {
    json papers = json::array();
    for (const auto& paper : exam.papers) papers.push_back(paperJSON(exam.examId, paper));
    // Counts at least five papers: three or five give 750 and six give 900. The minimum also keeps
    // the division for scoreRate away from zero when an exam has no papers.
    const double fullMarks = 150.0 * std::max<std::size_t>(exam.papers.size(), 5);
    return {{"examId", exam.examId},
            {"time", exam.time},
            {"type", exam.type},
            {"name", exam.name},
            {"currentClassName", DemoScoreRoutes::ownClassName},
            {"realScore", exam.realScore},
            {"scoreRate", exam.realScore / fullMarks},
            {"score", fullMarks},
            {"classRank", exam.classRank},
            {"classAvg", exam.classAvg},
            {"gradeRank", exam.gradeRank},
            {"gradeAvg", exam.gradeAvg},
            {"classStudentNum", DemoScoreRoutes::classSize},
            {"gradeStudentNum", DemoScoreRoutes::gradeSize},
            {"detailList", papers}};
}

// An exam whose total and averages are the sums of its papers' figures.
Exam summed(Exam exam) {
    // Overwrites whatever the initializer held, which is why the tables pass 0 in these places.
    // For E3 the total becomes 118 + 142 + 128 + 112.5 + 102 = 602.5.
    exam.realScore = exam.classAvg = exam.gradeAvg = 0;
    for (const auto& paper : exam.papers) {
        exam.realScore += paper.realScore;
        exam.classAvg += paper.classAvg;
        exam.gradeAvg += paper.gradeAvg;
    }
    return exam;
}

// The three exams every worked value of the score screens rests on. One student's story, which the score
// tab, the reports and the improve plan all tell: the grade rank climbs 150 → 90 → 41; 数学 climbs from the
// weak subject of April (which has no strong one) to the strong one; 物理, weak in the midterm, catches up;
// 化学 is the only subject that falls in the final, and its weak subject. A subject is strong (weak) where
// its grade rank beats (trails) the total's by at least 5% of the grade; the others stay clear of that line.
// A paper's ranks follow its score over the grade average, and each total sits in the report's bands where
// its rank puts it. Ranks 60 and 120 of 400 (the midterm's 数学 and 物理) lie on medal limits.
std::vector<Exam> wangXiaomingExams() {
    // Newest first, because seedExams stores the index as the position that full-score sorts by.
    return {
        summed({"E3",
                2,
                "2016-07-05 09:00:00",
                DemoScoreRoutes::newestExamName,
                0,
                3,
                41,
                0,
                0,
                {{"语文", 118, 113, 110, 5, 42},
                 {"数学", 142, 118, 101.5, 1, 5, 2},
                 {"英语", 128, 123, 119, 6, 48},
                 {"物理", 112.5, 106, 103, 4, 35},
                 {"化学", 102, 104.25, 99.5, 27, 170}}}),
        summed({"E2",
                1,
                "2016-06-10 09:00:00",
                "2016年高一下学期期中考试",
                0,
                12,
                90,
                0,
                0,
                {{"语文", 112, 108, 106, 11, 95},
                 {"数学", 120, 110, 98, 7, 60},
                 {"英语", 115, 112, 108, 10, 85},
                 {"物理", 99, 103, 97, 14, 120},
                 {"化学", 105, 101, 96, 9, 75}}}),
        summed({"E1",
                3,
                "2016-04-20 09:00:00",
                "2016年4月月考",
                0,
                20,
                150,
                0,
                0,
                {{"语文", 113, 106, 108, 16, 140},
                 {"数学", 97, 102, 97, 24, 200},
                 {"英语", 112, 110, 108, 18, 160},
                 {"物理", 95.5, 97, 94, 19, 155},
                 {"化学", 97, 98, 92, 15, 140}}}),
    };
}

// 李华's longer history: eight exams of six subjects, every medal kind earned, one paper with comments.
std::vector<Exam> liHuaExams() {
    static const char* const subjects[] = {"语文", "数学", "英语", "物理", "化学", "生物"};
    // Each subject's shift from the exam's rank, in the order of subjects; both offset tables need
    // one entry per subject.
    static const int classOffsets[] = {-1, 2, 0, 3, -2, 1};
    static const int gradeOffsets[] = {-4, 18, 0, 26, -3, 9};
    // Oldest first: class ranks 40 → 2 (gains of 16, 10, 7 and 5 along the way), grade ranks 350 → 10.
    static const int classRanks[] = {40, 38, 22, 12, 5, 8, 3, 2};
    static const int gradeRanks[] = {350, 330, 180, 100, 50, 70, 15, 10};
    static const int types[] = {3, 1, 3, 2, 5, 1, 6, 2};
    static const char* const times[] = {"2015-09-28 08:00:00", "2015-11-10 08:00:00", "2015-12-20 08:00:00",
                                        "2016-01-18 08:00:00", "2016-03-15 08:00:00", "2016-04-25 08:00:00",
                                        "2016-05-30 08:00:00", "2016-07-06 08:00:00"};
    static const char* const names[] = {
        "2015年9月月考",     "2015年高一上学期期中考试", "2015年12月月考", "2016年高一上学期期末考试",
        "2016年3月普通考试", "2016年高一下学期期中考试", "2016年五校联考", "2016年高一下学期期末考试"};
    static const char* const ids[] = {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8"};
    std::vector<Exam> exams;
    // The tables run from oldest to newest, so counting down puts L8 first, as seedExams expects.
    for (int i = 7; i >= 0; --i) {
        Exam exam{ids[i], types[i], times[i], names[i], 0, classRanks[i], gradeRanks[i], 0, 0, {}};
        for (int s = 0; s < 6; ++s) {
            // An offset can leave the valid range: class rank 2 with offset -2 gives 0, which
            // becomes 1.
            const int classRank = std::clamp(classRanks[i] + classOffsets[s], 1, DemoScoreRoutes::classSize);
            const int gradeRank = std::clamp(gradeRanks[i] + gradeOffsets[s], 1, DemoScoreRoutes::gradeSize);
            // A better grade rank always gives a higher score. Rank 6 gives 143.5, and the lowest
            // rank reached here, 350 + 26 = 376, gives 51.
            const double score = 145.0 - gradeRank * 0.25;
            Paper paper{subjects[s], score, 101.5 + s, 96.0 + s, classRank, gradeRank};
            if (i == 7 && s == 1) paper.commentNum = 1;
            exam.realScore += score;
            exam.classAvg += paper.classAvg;
            exam.gradeAvg += paper.gradeAvg;
            exam.papers.push_back(paper);
        }
        exams.push_back(exam);
    }
    return exams;
}

// The other 399 students' totals, placed so that the student's total ranks as served.
void seedScoreList(DemoDatabase& database, const Exam& exam) {
    // The number of students who must score more, in the grade and in the student's own class. For
    // E3, with ranks 41 and 3, that is 40 and 2, so 38 of them go to other classes. The class rank
    // must not exceed the grade rank, or there are too few rows for the own class.
    const int above = exam.gradeRank - 1, ownAbove = exam.classRank - 1;
    const int ownBelow = DemoScoreRoutes::classSize - exam.classRank;
    int otherClass = 0;
    // Deals the remaining rows out in turn to classes 1, 3, 4 and so on up to 9, then 1 again. The
    // counter carries on from the first loop into the second.
    auto nextOtherClass = [&] {
        otherClass = otherClass % kClassCount + 1;
        if (otherClass == 2) otherClass = 3;
        return std::to_string(otherClass);
    };
    // Totals start a full point above the student's and rise by half points, so none ties with it.
    // For E3 they run from 603.5 to 623, and rankIn then finds 40 rows above 602.5, which is rank
    // 41.
    for (int k = 0; k < above; ++k) {
        database.execute("INSERT INTO score_list (exam_id, class_name, total) VALUES (?, ?, ?)",
                         {exam.examId, k < ownAbove ? std::string(kOwnClass) : nextOtherClass(),
                          exam.realScore + 1 + k * 0.5});
    }
    // The same downwards: 359 rows for E3, from 601.5 to 422.5. The student has no row, so the two
    // loops together add one row fewer than the grade size.
    for (int k = 0; k < DemoScoreRoutes::gradeSize - exam.gradeRank; ++k) {
        database.execute("INSERT INTO score_list (exam_id, class_name, total) VALUES (?, ?, ?)",
                         {exam.examId, k < ownBelow ? std::string(kOwnClass) : nextOtherClass(),
                          std::max(0.0, exam.realScore - 1 - k * 0.5)});
    }
}

void seedExams(DemoDatabase& database, const std::string& accountId, const std::vector<Exam>& exams) {
    for (std::size_t i = 0; i < exams.size(); ++i) {
        // The exam goes in before its score rows, which refer to it.
        database.execute(
            "INSERT INTO score_exam (exam_id, account_id, position, exam_json) VALUES (?, ?, ?, ?)",
            {exams[i].examId, accountId, std::int64_t(i), examJSON(exams[i]).dump()});
        seedScoreList(database, exams[i]);
    }
}

// Gives the same answer for an unknown exam and for one of another account, so callers cannot tell
// the two apart.
bool ownsExam(DemoDatabase& database, const std::string& accountId, const std::string& examId) {
    return database
        .queryOne("SELECT exam_id FROM score_exam WHERE exam_id = ? AND account_id = ?", {examId, accountId})
        .has_value();
}

// The rank is one more than the number of strictly higher totals, so equal totals do not push it
// down: against 610, 605 and 600 a score of 605 ranks 2. A null className ranks within the whole
// grade, and a class without rows gives 1.
int rankIn(DemoDatabase& database, const std::string& examId, const std::string* className, double score) {
    std::string sql = "SELECT count(*) AS above FROM score_list WHERE exam_id = ? AND total > ?";
    std::vector<DemoDatabase::Value> params{examId, score};
    if (className) {
        sql += " AND class_name = ?";
        params.push_back(*className);
    }
    auto row = database.queryOne(sql, params);
    return 1 + static_cast<int>(row ? DemoDatabase::integer(*row, "above") : 0);
}

std::optional<double> number(const std::string& text) {
    // Empty text must be refused here, because strtod would read nothing, stop at the terminator
    // and pass the check below as 0.
    if (text.empty() || text.size() > 32) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "12a" fails; text such as "nan" or "1e999" parses but is
    // not finite.
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

DemoResponse fullScore(DemoServer& server, const DemoRequest& request) {
    auto& database = server.database();
    // Looked up before the binding checks, so a stored answer is served even to an account without
    // a student or phone number.
    if (auto set =
            database.queryOne("SELECT answer FROM score_answer WHERE account_id = ?", {request.accountId})) {
        json answer = json::parse(DemoDatabase::text(*set, "answer"));
        // An object with a "code" member is a complete envelope and replaces the body as it is;
        // any other value becomes the data of a success. Thus {"code":5} goes out unchanged, while
        // [] arrives as an empty exam list.
        if (answer.is_object() && answer.contains("code")) {
            DemoResponse response = DemoResponse::success();
            response.body = answer.dump();
            return response;
        }
        return DemoResponse::success(answer.dump());
    }
    auto account =
        database.queryOne("SELECT student_id, phone_number FROM account WHERE id = ?", {request.accountId});
    // The student is checked first, so an account that lacks both gets code 11 and not 10.
    if (!account || DemoDatabase::isNull(*account, "student_id"))
        return DemoResponse::envelope(11, "请先绑定学生");
    if (DemoDatabase::isNull(*account, "phone_number")) return DemoResponse::envelope(10, "请先绑定手机号");
    json exams = json::array();
    for (const auto& row :
         database.query("SELECT exam_json FROM score_exam WHERE account_id = ? ORDER BY position",
                        {request.accountId})) {
        exams.push_back(json::parse(DemoDatabase::text(row, "exam_json")));
    }
    return DemoResponse::success(exams.dump());
}

}  // namespace

void DemoScoreRoutes::add(DemoServer& server) {
    auto& router = server.router();
    router.add("GET", "/mapi/v1/score/full-score",
               [&server](DemoRequest& request) { return fullScore(server, request); });
    // Answers where one score would rank in each class of the exam, in class order. An unreadable
    // score is reported before the exam's ownership is looked at.
    router.add("GET", "/v1/score/rank", [&server](DemoRequest& request) {
        const std::string examId = request.paramOr("examId");
        auto score = number(request.paramOr("score"));
        if (!score) return DemoResponse::envelope(1, "分数不正确");
        if (!ownsExam(server.database(), request.accountId, examId))
            return DemoResponse::envelope(1, "没有这场考试");
        json ranks = json::array();
        for (int c = 1; c <= kClassCount; ++c) {
            const std::string className = std::to_string(c);
            ranks.push_back(
                {{"className", className}, {"rank", rankIn(server.database(), examId, &className, *score)}});
        }
        return DemoResponse::success(ranks.dump());
    });
    router.add("GET", "/v1/score/simulation", [&server](DemoRequest& request) {
        const std::string examId = request.paramOr("examId");
        auto value = number(request.paramOr("value"));
        if (!value) return DemoResponse::envelope(1, "分数不正确");
        if (!ownsExam(server.database(), request.accountId, examId))
            return DemoResponse::envelope(1, "没有这场考试");
        const std::string className = request.paramOr("className");
        std::string ownClass;
        // Keeps just the digits, so "高一2班" becomes "2", the form stored in score_list. All digits
        // are joined, so the name must hold no other number. Going byte by byte is sound in UTF-8,
        // where the bytes of a multi-byte character are all 0x80 or above.
        for (char c : className) {
            if (c >= '0' && c <= '9') ownClass += c;
        }
        // The order is the contract: the value, its class rank, its grade rank. For E3 with class
        // 2 and 602.5 this is [602.5, 3, 41].
        json data = json::array({*value, rankIn(server.database(), examId, &ownClass, *value),
                                 rankIn(server.database(), examId, nullptr, *value)});
        return DemoResponse::success(data.dump());
    });
}

// The tables must exist before the inserts, so the script runs first.
void DemoScoreRoutes::seed(DemoDatabase& database) {
    database.executeScript(schema);
    seedExams(database, "10001", wangXiaomingExams());
    seedExams(database, "10004", liHuaExams());
}

bool DemoScoreRoutes::setAnswer(DemoServer& server, const std::string& accountId,
                                const std::string& answerJSON) {
    auto& database = server.database();
    if (!database.queryOne("SELECT id FROM account WHERE id = ?", {accountId})) return false;
    json answer = json::parse(answerJSON, nullptr, false);
    // Malformed text is told apart from a literal null, which is valid and has its own meaning
    // below.
    if (answer.is_discarded()) return false;
    // null removes the stored answer, after which full-score goes back to the account's seeded
    // exams.
    if (answer.is_null()) {
        database.execute("DELETE FROM score_answer WHERE account_id = ?", {accountId});
    } else {
        // The account is the primary key, so a new answer replaces the old one. Only text that
        // parsed gets here, which fullScore relies on when it parses the column without a
        // fallback.
        database.execute("INSERT OR REPLACE INTO score_answer (account_id, answer) VALUES (?, ?)",
                         {accountId, answer.dump()});
    }
    return true;
}

// Every figure follows from the exam's age and the subject's index, so equal arguments give equal
// text. The newest exam comes first, and a count of 0 gives [].
std::string DemoScoreRoutes::generatedExams(int count, int subjects) {
    static const char* const names[] = {"语文", "数学", "英语", "物理", "化学",
                                        "生物", "政治", "历史", "地理"};
    json exams = json::array();
    for (int i = 0; i < count; ++i) {
        const int age = count - 1 - i;  // 0 for the oldest
        char time[32];
        // One exam a month from January 2000: age 11 falls in 2000-12 and age 13 in 2001-02.
        std::snprintf(time, sizeof time, "%04d-%02d-15 09:00:00", 2000 + age / 12, age % 12 + 1);
        // The remainders keep the ranks within 1 to 45 and 1 to 400. Id and name stay empty until
        // their strings are attached after the loop.
        Exam exam{"", 1 + age % 6, time, "", 0, 1 + (age * 7) % 45, 1 + (age * 37) % 400, 0, 0, {}};
        const std::string id = "G" + std::to_string(age + 1);
        const std::string name = "第" + std::to_string(age + 1) + "次考试";
        for (int s = 0; s < subjects; ++s) {
            // For age 1 and subject 1 this is 1 + (37 + 53) % 400 = 91, which gives a score of
            // 122.25. Past nine subjects the names repeat.
            const int gradeRank = 1 + (age * 37 + s * 53) % 400;
            Paper paper{names[s % 9], 145.0 - gradeRank * 0.25,   100,
                        95,           1 + (age * 7 + s * 5) % 45, gradeRank};
            exam.realScore += paper.realScore;
            exam.classAvg += 100;
            exam.gradeAvg += 95;
            exam.papers.push_back(paper);
        }
        // The exam only borrows these buffers, which live for this one pass, so examJSON must copy
        // them before it ends. The id must also be set by then, because the paper ids are built
        // from it.
        exam.examId = id.c_str();
        exam.name = name.c_str();
        exams.push_back(examJSON(exam));
    }
    return exams.dump();
}
