/*
 * Signs accounts in and answers their profile, both from rows of the account table joined to the
 * student behind the account. Sign-in checks the password, opens a session and hands its id back
 * in a cookie. The profile handler starts from `request.accountId`, so the request must already be
 * tied to an account when it runs. Both handlers build a JSON object and send it as the success
 * data, with database NULLs kept as JSON null.
 */
#include "DemoAccountRoutes.h"

#include <nlohmann/json.hpp>

#include "DemoDatabase.h"
#include "DemoPasswords.h"
#include "DemoPictureAddress.h"
#include "DemoRouter.h"
#include "DemoServer.h"
#include "DemoSessions.h"

namespace {

using nlohmann::json;

// The same answer for an unknown account and a wrong password, so the sign-in does not tell which
// login names exist.
constexpr int wrongCredentialsCode = 9901;

// Keeps NULL apart from empty text: a missing nickname is answered as null, a stored "" as "".
json textOrNull(const DemoDatabase::Row& row, const std::string& column) {
    return DemoDatabase::isNull(row, column) ? json(nullptr) : json(DemoDatabase::text(row, column));
}

json integerOrNull(const DemoDatabase::Row& row, const std::string& column) {
    return DemoDatabase::isNull(row, column) ? json(nullptr) : json(DemoDatabase::integer(row, column));
}

DemoResponse signIn(DemoServer& server, DemoRequest& request) {
    // The request framework sends a form, the score service's utility JSON: `param` reads both.
    std::string account = request.paramOr("account");
    std::string pass = request.paramOr("pass");
    auto& database = server.database();
    std::optional<DemoDatabase::Row> row;
    // Without an account name the query is skipped, so a row storing an empty phone number or
    // login name cannot match a request that sends neither.
    if (!account.empty()) {
        // The left join keeps accounts without a student; their student_name is NULL and is
        // answered as null.
        row = database.queryOne(
            "SELECT a.id, a.password, a.role_type, a.show_rank, s.name AS student_name FROM account a "
            "LEFT JOIN student s ON s.id = a.student_id WHERE a.phone_number = ? OR a.login_name = ?",
            {account, account});
    }
    // The row test must come first, since the password check dereferences the row.
    if (!row || !DemoPasswords::matchesMD5(DemoDatabase::text(*row, "password"), pass)) {
        return DemoResponse::envelope(wrongCredentialsCode, "用户名或密码错误");
    }
    std::string accountId = DemoDatabase::text(*row, "id");
    std::string sessionId = server.sessions().create(accountId);
    json data = {
        {"userId", accountId},
        {"studentName", textOrNull(*row, "student_name")},
        {"roleType", DemoDatabase::integer(*row, "role_type")},
        {"showRank", DemoDatabase::integer(*row, "show_rank")},
    };
    auto response = DemoResponse::success(data.dump());
    // With neither Expires nor Max-Age, a browser drops the cookie when its session ends; HttpOnly
    // keeps it from page scripts.
    response.addHeader("Set-Cookie", server.sessionCookieName() + "=" + sessionId + "; Path=/; HttpOnly");
    return response;
}

// Expects a row that carries `student_id` and the joined `student_name`, as the query in
// `accountInfo` gives. An account without a student gets JSON null instead of an object.
json candidateDetail(DemoDatabase& database, const DemoDatabase::Row& account) {
    if (DemoDatabase::isNull(account, "student_id")) return nullptr;
    std::string studentId = DemoDatabase::text(account, "student_id");
    json detail = {{"name", textOrNull(account, "student_name")},
                   {"studentId", studentId},
                   {"studentNo", json::array()},
                   {"candidateNo", json::array()}};
    // The row's kind is the key its value is appended under. Both number lists start as empty
    // arrays, so a student without identities still answers [] for them.
    for (const auto& identity : database.query(
             "SELECT kind, value FROM student_identity WHERE student_id = ? ORDER BY kind, position",
             {studentId})) {
        detail[DemoDatabase::text(identity, "kind")].push_back(DemoDatabase::text(identity, "value"));
    }
    return detail;
}

DemoResponse accountInfo(DemoServer& server, DemoRequest& request) {
    auto& database = server.database();
    // The school is reached through the student, so an account with no student has no school
    // either.
    auto row = database.queryOne(
        "SELECT a.*, s.name AS student_name, sc.id AS school_id, sc.name AS school_name, "
        "sc.region_code AS school_code FROM account a LEFT JOIN student s ON s.id = a.student_id "
        "LEFT JOIN school sc ON sc.id = s.school_id WHERE a.id = ?",
        {request.accountId});
    if (!row) return DemoResponse::sessionExpired(3001);  // the account went away under its session
    json school = nullptr;
    if (!DemoDatabase::isNull(*row, "school_id")) {
        school = {{"schoolId", DemoDatabase::text(*row, "school_id")},
                  {"name", textOrNull(*row, "school_name")},
                  {"code", textOrNull(*row, "school_code")}};
    }
    json examSubject = nullptr;
    if (!DemoDatabase::isNull(*row, "exam_subject")) {
        // Parsing without exceptions gives a discarded value for broken text; it has to become
        // null here, because a discarded value does not dump as valid JSON.
        examSubject = json::parse(DemoDatabase::text(*row, "exam_subject"), nullptr, false);
        if (examSubject.is_discarded()) examSubject = nullptr;
    }
    json avatar = textOrNull(*row, "avatar");
    // A stored "/42" becomes the base address plus "/avatar/42". Text starting with "//" is a
    // host-relative address and stays as stored, like a full address that `ownPath` does not
    // claim. The length test guards the look at the second character.
    if (avatar.is_string()) {
        const std::string stored = avatar.get<std::string>();
        if (DemoPictureAddress::ownPath(stored)) {
            // The avatar store's address, on the port this run listens on.
            avatar = DemoPictureAddress::answered(stored, server.baseURL());
        } else if (stored.size() > 1 && stored[0] == '/' && stored[1] != '/') {
            // An avatar kept as "/<id>" (set by an app that had no avatar store address) is the picture of
            // that id on this service's avatar store.
            avatar = server.baseURL() + "/avatar" + stored;
        }
    }
    json data = {
        {"avatar", avatar},
        {"nickname", textOrNull(*row, "nickname")},
        {"gender", integerOrNull(*row, "gender")},
        {"examProvince", textOrNull(*row, "exam_province")},
        {"school", school},
        {"studySection", textOrNull(*row, "study_section")},
        {"entranceExamTime", textOrNull(*row, "entrance_exam_time")},
        {"scienceType", integerOrNull(*row, "science_type")},
        {"examSubject", examSubject},
        {"loginName", textOrNull(*row, "login_name")},
        {"isAllow", DemoDatabase::integer(*row, "is_allow") != 0},
        {"phoneNumber", textOrNull(*row, "phone_number")},
        {"email", textOrNull(*row, "email")},
        {"candidateDetail", candidateDetail(database, *row)},
    };
    return DemoResponse::success(data.dump());
}

}  // namespace

// Sign-in is registered as public because its caller has no session yet; the profile keeps the
// router's default access. The handlers hold the server by reference, so it must outlive them.
void DemoAccountRoutes::add(DemoServer& server) {
    auto& router = server.router();
    router.add(
        "POST", "/v1/user/user-session", [&server](DemoRequest& request) { return signIn(server, request); },
        DemoRouter::Access::Public);
    router.add("GET", "/mapi/v1/user-center/account-info",
               [&server](DemoRequest& request) { return accountInfo(server, request); });
}
