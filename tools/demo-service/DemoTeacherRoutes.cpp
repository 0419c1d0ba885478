/*
 * Answers teacher and exam-comment requests straight from the database, and seeds the tables they
 * read. Each handler's lookup has the signed-in account's id in its WHERE clause, so another
 * account's row gets the same answer as a row that does not exist. Path parts come from
 * request.matches, where index 1 is the first group of the route's pattern, so a pattern in add
 * and the indexes in its handler must change together.
 */
#include "DemoTeacherRoutes.h"

#include <nlohmann/json.hpp>

#include "DemoAnalysisData.h"
#include "DemoDatabase.h"
#include "DemoPictureRoutes.h"
#include "DemoRouter.h"
#include "DemoScoreRoutes.h"
#include "DemoServer.h"

using json = nlohmann::json;

namespace {

// IF NOT EXISTS leaves a table that is already there as it is, so a column added here does not
// reach an existing data file. exam_id has no REFERENCES clause: the database neither checks that
// the exam exists nor removes its comments with it.
const char* const schema = R"SQL(
CREATE TABLE IF NOT EXISTS teacher (
    id            TEXT PRIMARY KEY,
    name          TEXT NOT NULL,
    subject       TEXT NOT NULL,
    phone         TEXT NOT NULL,
    avatar        TEXT NOT NULL,          -- "/pic/…", made absolute when served
    comment_count INTEGER NOT NULL DEFAULT 0,
    thank_count   INTEGER NOT NULL DEFAULT 0
);
-- Which students a teacher teaches: a teacher is visible to these accounts only.
CREATE TABLE IF NOT EXISTS teacher_student (
    teacher_id TEXT NOT NULL REFERENCES teacher(id) ON DELETE CASCADE,
    account_id TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    PRIMARY KEY (teacher_id, account_id)
);
CREATE TABLE IF NOT EXISTS exam_comment (
    id         TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    exam_id    TEXT NOT NULL,
    teacher_id TEXT NOT NULL REFERENCES teacher(id) ON DELETE CASCADE,
    time       INTEGER NOT NULL,          -- ms since 1970
    content    TEXT NOT NULL,
    thanked    INTEGER NOT NULL DEFAULT 0,
    position   INTEGER NOT NULL
);
)SQL";

DemoResponse notFound(const char* message) {
    return DemoResponse::envelope(DemoTeacherRoutes::notFoundCode, message);
}

// The address is wrapped in a JSON string because absolutePictures rewrites a JSON value in place;
// the value must still be a string afterwards, or get throws.
std::string absolute(const DemoServer& server, std::string address) {
    json value = std::move(address);
    DemoAnalysisData::absolutePictures(value, server.baseURL());
    return value.get<std::string>();
}

DemoResponse teacher(DemoServer& server, DemoRequest& request) {
    // The join is what limits a teacher, phone number included, to his own students. The pair
    // (teacher_id, account_id) is the primary key of teacher_student, so it yields one row at
    // most.
    auto row = server.database().queryOne(
        "SELECT t.* FROM teacher t JOIN teacher_student s ON s.teacher_id = t.id "
        "WHERE t.id = ? AND s.account_id = ?",
        {request.matches.at(1), request.accountId});
    if (!row) return notFound("老师不存在");
    json data = {{"name", DemoDatabase::text(*row, "name")},
                 {"avatar", absolute(server, DemoDatabase::text(*row, "avatar"))},
                 {"subject", DemoDatabase::text(*row, "subject")},
                 {"phone", DemoDatabase::text(*row, "phone")},
                 {"commentCount", DemoDatabase::integer(*row, "comment_count")},
                 {"thankCount", DemoDatabase::integer(*row, "thank_count")}};
    return DemoResponse::success(data.dump());
}

DemoResponse comments(DemoServer& server, DemoRequest& request) {
    // The teacher's columns get aliases so that they stay apart from those of c.*. The order
    // follows position, not time, so whoever inserts comments must number them oldest first to
    // keep the list in that order.
    auto rows = server.database().query(
        "SELECT c.*, t.name AS teacher_name, t.subject AS teacher_subject, t.avatar AS teacher_avatar "
        "FROM exam_comment c JOIN teacher t ON t.id = c.teacher_id "
        "WHERE c.account_id = ? AND c.exam_id = ? ORDER BY c.position",
        {request.accountId, request.matches.at(1)});
    // An unknown exam also ends here, since exam_id is compared only with the comments; neither
    // case uses notFoundCode.
    if (rows.empty()) return DemoResponse::envelope(1, "暂无评语");
    json list = json::array();
    for (const auto& row : rows) {
        list.push_back({{"commentId", DemoDatabase::text(row, "id")},
                        {"time", DemoDatabase::integer(row, "time")},
                        {"subject", DemoDatabase::text(row, "teacher_subject")},
                        {"teacherId", DemoDatabase::text(row, "teacher_id")},
                        {"teacherName", DemoDatabase::text(row, "teacher_name")},
                        {"teacherAvatar", absolute(server, DemoDatabase::text(row, "teacher_avatar"))},
                        {"content", DemoDatabase::text(row, "content")},
                        {"thank", DemoDatabase::integer(row, "thanked")}});
    }
    return DemoResponse::success(list.dump());
}

DemoResponse thank(DemoServer& server, DemoRequest& request) {
    auto& database = server.database();
    // The order must match the placeholders of both statements that use it: comment, exam,
    // account. The path names the exam first, hence index 2 before index 1.
    const std::vector<DemoDatabase::Value> key{request.matches.at(2), request.matches.at(1),
                                               request.accountId};
    auto row = database.queryOne(
        "SELECT teacher_id, thanked FROM exam_comment "
        "WHERE id = ? AND exam_id = ? AND account_id = ?",
        key);
    if (!row) return notFound("评语不存在");
    // A later tap reads 1, skips both updates and still gets success. Thanking the seeded 数学
    // comment takes that teacher's thank_count from 12 to 13, and tapping again leaves it at 13;
    // the seeded 英语 comment starts at 1, so it adds nothing to the 5.
    if (DemoDatabase::integer(*row, "thanked") == 0) {
        database.execute(
            "UPDATE exam_comment SET thanked = 1 WHERE id = ? AND exam_id = ? AND account_id = ?", key);
        database.execute("UPDATE teacher SET thank_count = thank_count + 1 WHERE id = ?",
                         {DemoDatabase::text(*row, "teacher_id")});
    }
    return DemoResponse::success();
}

// Stores the avatar under avatarName and the row's address as "/pic/" plus the same name, so the
// two must stay equal. The inserts are plain: a second call with the same id breaks the primary
// key. Both counts are given, not computed from exam_comment.
void addTeacher(DemoDatabase& database, const char* id, const char* name, const char* subject,
                const char* phone, const std::string& avatarName, long long comments, long long thanks) {
    DemoPictureRoutes::addPicture(
        database, avatarName, "image/png",
        DemoPictureRoutes::png(84, 84, {88, 189, 229, 255}, {255, 255, 255, 255}, 40, 2));  // sharp at 84 pt
    database.execute(
        "INSERT INTO teacher (id, name, subject, phone, avatar, comment_count, thank_count) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {std::string(id), std::string(name), std::string(subject), std::string(phone), "/pic/" + avatarName,
         std::int64_t{comments}, std::int64_t{thanks}});
    // Without this row the teacher route answers "not found" to 10001, while the comments route,
    // which does not read teacher_student, would still name the teacher.
    database.execute("INSERT INTO teacher_student (teacher_id, account_id) VALUES (?, '10001')",
                     {std::string(id)});
}

}  // namespace

void DemoTeacherRoutes::add(DemoServer& server) {
    auto& router = server.router();
    router.add("GET", "/v1/teachers/([^/]+)",
               [&server](DemoRequest& request) { return teacher(server, request); });
    router.add("GET", "/v1/exams/([^/]+)/comments",
               [&server](DemoRequest& request) { return comments(server, request); });
    router.add("POST", "/v1/exams/([^/]+)/comments/([^/]+)/thank",
               [&server](DemoRequest& request) { return thank(server, request); });
}

void DemoTeacherRoutes::seed(DemoDatabase& database) {
    // The tables come first, then the teachers, then the comments that refer to them by
    // teacher_id.
    database.executeScript(schema);
    addTeacher(database, mathTeacherId, mathTeacherName, "数学", mathTeacherPhone, "avatar/teacher-1001.png",
               36, mathTeacherThanks);
    addTeacher(database, englishTeacherId, englishTeacherName, "英语", englishTeacherPhone,
               "avatar/teacher-1002.png", 21, englishTeacherThanks);
    const std::string exam = DemoScoreRoutes::newestExamId;
    // Positions 0 and 1 agree with the times, which lie 3,600,000 ms, one hour, apart. One comment
    // is unthanked and one thanked, so both paths of thank can be tried.
    database.execute(
        "INSERT INTO exam_comment (id, account_id, exam_id, teacher_id, time, content, thanked, "
        "position) VALUES (?, '10001', ?, ?, ?, ?, 0, 0), (?, '10001', ?, ?, ?, ?, 1, 1)",
        {std::string(mathCommentId), exam, std::string(mathTeacherId), std::int64_t{1468231200000},
         std::string(mathComment), std::string(englishCommentId), exam, std::string(englishTeacherId),
         std::int64_t{1468234800000}, std::string(englishComment)});
}
