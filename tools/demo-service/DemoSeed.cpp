#include "DemoSeed.h"

#include <string>
#include <vector>

#include "DemoAddressBookRoutes.h"
#include "DemoAnalysisData.h"
#include "DemoCollegeRoutes.h"
#include "DemoDatabase.h"
#include "DemoFeedbackRoutes.h"
#include "DemoMessageBox.h"
#include "DemoPasswords.h"
#include "DemoPictureRoutes.h"
#include "DemoPracticeRoutes.h"
#include "DemoScoreRoutes.h"
#include "DemoTeacherRoutes.h"

// The demo school. Every name, number and address here is made up.
//
// Sections: schema, schools, students (with their student numbers and exam tickets), accounts, the
// staff's reply to the demo student's feedback (DemoFeedbackRoutes).
// Later features append their own sections (exams, papers, questions, wrong questions, practices,
// colleges, notices) below the accounts.

namespace {

const char* const schema = R"SQL(
CREATE TABLE school (
    id            TEXT PRIMARY KEY,
    name          TEXT NOT NULL,
    region_code   TEXT NOT NULL,
    province_name TEXT,
    city_name     TEXT
);
CREATE TABLE student (
    id         TEXT PRIMARY KEY,            -- the roll number ("studentId")
    school_id  TEXT NOT NULL REFERENCES school(id),
    name       TEXT NOT NULL,
    gender     INTEGER,                     -- 1 male, 2 female
    grade_name TEXT,
    class_name TEXT
);
-- Student numbers and exam tickets of a student, in the order they are shown.
CREATE TABLE student_identity (
    student_id TEXT NOT NULL REFERENCES student(id),
    kind       TEXT NOT NULL CHECK (kind IN ('studentNo', 'candidateNo')),
    value      TEXT NOT NULL,
    position   INTEGER NOT NULL,
    PRIMARY KEY (student_id, kind, value)
);
CREATE TABLE account (
    id                 TEXT PRIMARY KEY,    -- "userId"
    login_name         TEXT UNIQUE,         -- chosen user name, NULL until chosen
    phone_number       TEXT UNIQUE,
    email              TEXT,
    password           TEXT NOT NULL,       -- DemoPasswords record of the MD5 text the app sends
    role_type          INTEGER NOT NULL,    -- 1 student, 2 parent
    student_id         TEXT REFERENCES student(id),
    nickname           TEXT,
    gender             INTEGER,             -- 1 male, 2 female
    avatar             TEXT,
    exam_province      TEXT,
    study_section      TEXT,
    entrance_exam_time TEXT,
    science_type       INTEGER,             -- 1 science, 2 arts, 3 other
    exam_subject       TEXT,                -- JSON array of subject names
    is_allow           INTEGER NOT NULL DEFAULT 1,  -- may still choose a user name
    show_rank          INTEGER NOT NULL DEFAULT 1   -- 1 show ranks, 2 hide
);
CREATE TABLE session (
    id           TEXT PRIMARY KEY,
    account_id   TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    created_at   INTEGER NOT NULL,
    expired_code INTEGER                    -- relogin code once expired
);
-- SMS codes sent and not yet used; account_id is set for the phone binding of a signed-in account.
CREATE TABLE verify_code (
    phone_number TEXT NOT NULL,
    purpose      TEXT NOT NULL,             -- 'retrieve', 'verification' or 'bind'
    account_id   TEXT NOT NULL DEFAULT '',
    code         TEXT NOT NULL,
    created_at   INTEGER NOT NULL,
    attempts     INTEGER NOT NULL DEFAULT 0, -- wrong guesses so far
    PRIMARY KEY (phone_number, purpose, account_id)
);
-- SMS codes sent in the last hour, by number and client address, for the limits on sending.
CREATE TABLE verify_send (
    phone_number TEXT NOT NULL,
    address      TEXT NOT NULL,
    sent_at      INTEGER NOT NULL
);
-- Tokens of a checked recovery code, good for one password reset.
CREATE TABLE phone_token (
    token      TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL
);
-- Replies of the product's staff to an account's feedback.
CREATE TABLE feedback_reply (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    content    TEXT NOT NULL,
    created_at INTEGER NOT NULL              -- ms since 1970
);
)SQL";

using Value = DemoDatabase::Value;

struct School {
    const char* id;
    const char* name;
    const char* regionCode;
    const char* provinceName;
    const char* cityName;
};

const School schools[] = {
    {"1101001", "北京市启明中学", "001011", "北京", "北京市"},
    {"1101002", "北京市育才实验中学", "001011", "北京", "北京市"},
};

struct Student {
    const char* id;
    const char* schoolId;
    const char* name;
    int gender;
    const char* gradeName;
    const char* className;
    std::vector<const char*> studentNumbers;
    std::vector<const char*> examTickets;
};

// A second "王小明" in another school makes the student search answer more than one match.
const Student students[] = {
    {"2014020301", "1101001", "王小明", 1, "高三", "高三(2)班", {"S20140203"}, {"1601020301", "1605020301"}},
    {"2014020302", "1101001", "李华", 2, "高三", "高三(2)班", {"S20140204"}, {"1601020302"}},
    {"2014020303", "1101001", "张思远", 1, "高三", "高三(2)班", {"S20140205"}, {"1601020303"}},
    {"2014020304", "1101001", "陈静", 2, "高三", "高三(2)班", {"S20140206"}, {"1601020304"}},
    {"2014030101", "1101001", "刘洋", 1, "高三", "高三(3)班", {"S20140301"}, {"1601030101"}},
    {"2014110507", "1101002", "王小明", 1, "高三", "高三(5)班", {"Y20141105"}, {"1602110507"}},
    // Two "张伟" in two schools share the student number "X20150101": that search offers a choice.
    {"2015010101", "1101001", "张伟", 1, "高二", "高二(1)班", {"X20150101"}, {"1701010101"}},
    {"2015020201", "1101002", "张伟", 1, "高二", "高二(2)班", {"X20150101"}, {"1702020201"}},
};

struct Account {
    const char* id;
    const char* loginName;  // nullptr: not chosen yet
    const char* phoneNumber;
    const char* email;
    const char* password;  // the demo password as typed; only its salted digest is stored
    int roleType;
    const char* studentId;  // nullptr: no student bound
    const char* nickname;
    int gender;  // 0: not given
    const char* avatar;
    const char* examProvince;
    const char* studySection;
    const char* entranceExamTime;
    int scienceType;          // 0: not given
    const char* examSubject;  // JSON array text or nullptr
    bool isAllow;
    int showRank;
};

// Sign in with the phone number (or the user name, where one is chosen) and the password "123456".
const Account accounts[] = {
    // The bound student used by most demos and tests.
    {"10001", "wangxiaoming", "13800000001", "wangxiaoming@example.com", "123456", 1, "2014020301", "小明", 1,
     nullptr, "001011", "高考", DemoSeed::studentEntranceExamYear, 1, nullptr, false, 1},
    // A registered student who has not bound a student yet.
    {"10002", nullptr, "13800000002", nullptr, "123456", 1, nullptr, "新同学", 0, nullptr, nullptr, nullptr,
     nullptr, 0, nullptr, true, 1},
    // A parent account: the student app refuses it after a successful sign-in.
    {"10003", nullptr, "13800000003", nullptr, "123456", 2, "2014020301", "小明妈妈", 2, nullptr, "001011",
     nullptr, nullptr, 0, nullptr, true, 1},
    // A bound student with free subject choice and ranks hidden.
    {"10004", nullptr, "13800000004", "lihua@example.com", "123456", 1, "2014020302", "李华", 2, nullptr,
     "001011", "高中", "2018", 3, R"(["物理","化学","生物"])", true, 2},
    // A school-assigned account ("-" in its name, no phone yet), bound to 张思远; activated by binding a
    // phone.
    {"10005", "qm-2014020303", nullptr, nullptr, "123456", 1, "2014020303", nullptr, 0, nullptr, nullptr,
     nullptr, nullptr, 0, nullptr, false, 1},
};

Value textOrNull(const char* text) {
    return text ? Value{std::string(text)} : Value{nullptr};
}
Value integerOrNull(int number) {
    return number ? Value{std::int64_t{number}} : Value{nullptr};
}

void createSchema(DemoDatabase& database) {
    database.executeScript(schema);
}

void seedSchools(DemoDatabase& database) {
    for (const auto& school : schools) {
        database.execute(
            "INSERT INTO school (id, name, region_code, province_name, city_name) VALUES (?, ?, ?, ?, ?)",
            {school.id, school.name, school.regionCode, school.provinceName, school.cityName});
    }
}

void seedStudents(DemoDatabase& database) {
    for (const auto& student : students) {
        database.execute(
            "INSERT INTO student (id, school_id, name, gender, grade_name, class_name) VALUES (?, ?, ?, ?, "
            "?, ?)",
            {student.id, student.schoolId, student.name, std::int64_t{student.gender}, student.gradeName,
             student.className});
        auto addIdentities = [&](const char* kind, const std::vector<const char*>& values) {
            std::int64_t position = 0;
            for (const char* value : values) {
                database.execute(
                    "INSERT INTO student_identity (student_id, kind, value, position) VALUES (?, ?, ?, ?)",
                    {student.id, kind, value, position++});
            }
        };
        addIdentities("studentNo", student.studentNumbers);
        addIdentities("candidateNo", student.examTickets);
    }
}

void seedAccounts(DemoDatabase& database) {
    for (const auto& account : accounts) {
        database.execute(
            "INSERT INTO account (id, login_name, phone_number, email, password, role_type, student_id, "
            "nickname, "
            "gender, avatar, exam_province, study_section, entrance_exam_time, science_type, exam_subject, "
            "is_allow, show_rank) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {account.id, textOrNull(account.loginName), textOrNull(account.phoneNumber),
             textOrNull(account.email), DemoPasswords::recordForPlain(account.password),
             std::int64_t{account.roleType}, textOrNull(account.studentId), textOrNull(account.nickname),
             integerOrNull(account.gender), textOrNull(account.avatar), textOrNull(account.examProvince),
             textOrNull(account.studySection), textOrNull(account.entranceExamTime),
             integerOrNull(account.scienceType), textOrNull(account.examSubject),
             std::int64_t{account.isAllow ? 1 : 0}, std::int64_t{account.showRank}});
    }
}

void dropEverything(DemoDatabase& database) {
    auto tables =
        database.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    // A file left half-dropped by a crash must not pass for a current one.
    database.executeScript("PRAGMA user_version = 0; PRAGMA foreign_keys = OFF;");
    for (const auto& row : tables) {
        std::string name = DemoDatabase::text(row, "name");
        // Table names come from the file's own catalogue, quoted as identifiers.
        std::string quoted;
        for (char c : name) quoted += (c == '"') ? std::string("\"\"") : std::string(1, c);
        database.executeScript("DROP TABLE \"" + quoted + "\";");
    }
    database.executeScript("PRAGMA foreign_keys = ON;");
}

}  // namespace

bool DemoSeed::isCurrent(DemoDatabase& database) {
    auto row = database.queryOne("PRAGMA user_version");
    return row && DemoDatabase::integer(*row, "user_version") == version;
}

void DemoSeed::reseed(DemoDatabase& database) {
    // PRAGMA foreign_keys cannot change inside a transaction, so the drop runs before it.
    dropEverything(database);
    database.transaction([&] {
        createSchema(database);
        seedSchools(database);
        seedStudents(database);
        seedAccounts(database);
        DemoFeedbackRoutes::seed(database);
        DemoScoreRoutes::seed(database);
        DemoAnalysisData::seed(database);
        DemoMessageBox::seed(database);
        DemoCollegeRoutes::seed(database);
        DemoPictureRoutes::seed(database);
        DemoAddressBookRoutes::createSchema(database);
        DemoPracticeRoutes::seed(database);
        DemoTeacherRoutes::seed(database);
        database.executeScript("PRAGMA user_version = " + std::to_string(version) + ";");
    });
}
