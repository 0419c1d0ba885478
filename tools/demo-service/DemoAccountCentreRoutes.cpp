/*
 * Serves a demo app's account requests over a shared database: password recovery, registration,
 * student search and binding, profile edits, phone binding and account activation. Each handler
 * checks its parameters, reads or writes through server.database(), and answers with a code and
 * message or with JSON data. Flows that prove a phone number take two requests: one stores a code
 * with sendCode, the next spends it with takeCode under the same number, purpose and account id.
 * Recovery adds a third step, in which a short-lived token stands for the proven number.
 * DemoAccountCentreRoutes::add ties each handler to a method, a path and an access level, and
 * handlers that act on request.accountId are registered with session access.
 */
#include "DemoAccountCentreRoutes.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>

#include "DemoDatabase.h"
#include "DemoPasswords.h"
#include "DemoPictureAddress.h"
#include "DemoRouter.h"
#include "DemoServer.h"
#include "DemoSessions.h"
#include "Dispatch.h"

namespace {

using nlohmann::json;

// Codes above 9999 make the app show `msg` as it stands; 9908 is its "number already registered".
constexpr int phoneTakenCode = 9908;
// This code and the two at the end of the list come from DemoAccountCentreRoutes, so whoever
// includes its header compares against the same numbers; the others are known only here.
constexpr int wrongCodeCode = DemoAccountCentreRoutes::wrongCodeCode;
constexpr int unknownPhoneCode = 10002;
constexpr int wrongPasswordCode = 10003;
constexpr int nameTakenCode = 10004;
constexpr int studentMismatchCode = 10005;
constexpr int notActivatableCode = 10006;
constexpr int badParameterCode = 10007;
constexpr int studentTakenCode = 10008;
constexpr int nameFixedCode = 10009;
constexpr int noStudentCode = 10010;
constexpr int tooManyGuessesCode = DemoAccountCentreRoutes::tooManyGuessesCode;
constexpr int tooManyCodesCode = DemoAccountCentreRoutes::tooManyCodesCode;

// Both lifetimes include their last second: a code or token aged exactly 600 seconds still works,
// one aged 601 does not.
constexpr std::int64_t codeLifetimeSeconds = 600;
constexpr std::int64_t tokenLifetimeSeconds = 600;
constexpr std::int64_t maximumGuessesPerCode = DemoAccountCentreRoutes::maximumGuessesPerCode;
constexpr std::int64_t maximumCodesPerNumber = DemoAccountCentreRoutes::maximumCodesPerNumber;
constexpr std::int64_t maximumCodesPerAddress = DemoAccountCentreRoutes::maximumCodesPerAddress;
constexpr std::int64_t sendWindowSeconds = DemoAccountCentreRoutes::sendWindowSeconds;

// Purposes of an SMS code: recovery, registration or activation (one endpoint sends both), phone binding.
const std::string retrievePurpose = "retrieve";
const std::string verificationPurpose = "verification";
// Codes for this purpose are stored with the id of the account that asked, while the other two
// purposes leave the account id empty. Sending and checking must agree on this, or the code is not
// found.
const std::string bindPurpose = "bind";

// Wall time from the Dispatch clock, so that tests move it forward past the windows above.
std::int64_t now() {
    return static_cast<std::int64_t>(Clock::current().wallNow());
}

DemoResponse fail(int code, const std::string& msg) {
    return DemoResponse::envelope(code, msg);
}

// Takes exactly eleven ASCII digits starting with 1, so spaces, dashes or a country prefix make a
// number invalid. The length test comes first and so keeps front() off an empty string.
bool isPhoneNumber(const std::string& text) {
    if (text.size() != 11 || text.front() != '1') return false;
    return text.find_first_not_of("0123456789") == std::string::npos;
}

// Gives nullopt for a missing, empty or non-numeric parameter alike; a sign counts as non-numeric,
// so "-1" is refused and a result is never negative. Callers that must tell "not sent" from
// "malformed" look at request.param themselves first.
std::optional<std::int64_t> integerParam(const DemoRequest& request, const std::string& name) {
    auto text = request.param(name);
    if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(*text);
}

// Looks at accounts of every role, unlike the recovery check, which accepts role_type 1 only.
bool phoneTaken(DemoDatabase& database, const std::string& phoneNumber) {
    return database.queryOne("SELECT id FROM account WHERE phone_number = ?", {phoneNumber}).has_value();
}

// Reduces a random number to 0 to 999999 and pads it with zeros, so that 42 becomes "000042". The
// code has to stay text: as an integer it would lose the leading zeros and no longer equal what
// the user types. Six digits and the terminator fit the eight bytes.
std::string newCode() {
    const unsigned long number = std::stoul(DemoPasswords::randomHex(4), nullptr, 16) % 1000000;
    char text[8];
    std::snprintf(text, sizeof text, "%06lu", number);
    return text;
}

// Sends a new code in place of the number's previous one for the purpose, within the limits on sending:
// per number as asked from one client address, and per address in all, so that asking from elsewhere
// never uses up the owner's own. False (nothing sent) past a limit.
bool sendCode(DemoDatabase& database, const std::string& phoneNumber, const std::string& address,
              const std::string& purpose, const std::string& accountId = {}) {
    // Set only at the end of the transaction body, because the early return below leaves the
    // lambda and not sendCode. It decides both the printed line and the result.
    bool sent = false;
    const std::string code = newCode();
    // Counting and recording share one transaction, so the counts that permit a send and the row
    // that uses up one of them belong together.
    database.transaction([&] {
        const std::int64_t since = now() - sendWindowSeconds;
        // Drops sends that have left the window before counting. The counts below have no time
        // condition of their own, so without this step old sends would count against the limits
        // for good.
        database.execute("DELETE FROM verify_send WHERE sent_at <= ?", {since});
        auto count = [&](const char* sql, const std::vector<DemoDatabase::Value>& params) {
            auto row = database.queryOne(sql, params);
            return row ? DemoDatabase::integer(*row, "n") : 0;
        };
        // The counts cover earlier sends only, hence ">=": with a limit of 3, the third request
        // finds 2 rows and passes, the fourth finds 3 and is refused. A refused request adds no
        // row, so repeated asking does not prolong the wait, and the previous code stays valid.
        if (count("SELECT COUNT(*) AS n FROM verify_send WHERE phone_number = ? AND address = ?",
                  {phoneNumber, address}) >= maximumCodesPerNumber ||
            count("SELECT COUNT(*) AS n FROM verify_send WHERE address = ?", {address}) >=
                maximumCodesPerAddress)
            return;
        database.execute("INSERT INTO verify_send (phone_number, address, sent_at) VALUES (?, ?, ?)",
                         {phoneNumber, address, now()});
        // The attempts column is left out on purpose of this list of values: a replaced row starts
        // at the column's default instead of inheriting the wrong guesses made against the old
        // code.
        database.execute(
            "INSERT OR REPLACE INTO verify_code (phone_number, purpose, account_id, code, created_at) "
            "VALUES (?, ?, ?, ?, ?)",
            {phoneNumber, purpose, accountId, code, now()});
        sent = true;
    });
    // The stand-in of the SMS gateway, and the only place a code is shown.
    if (sent) std::cerr << "quillon-demo-service: SMS code " << code << " for " << phoneNumber << "\n";
    return sent;
}

DemoResponse codesExhausted() {
    return fail(tooManyCodesCode, "获取验证码过于频繁，请稍后再试");
}

// Only Taken lets a caller go on; the other two values differ just in the message that codeRefused
// picks.
enum class CodeCheck { Taken, Wrong, TooManyGuesses };

// Checks and uses up a code. A wrong guess counts against the code only: after a few the code is spent
// and its owner asks for a new one, so nobody's guesses can lock a number out.
CodeCheck takeCode(DemoDatabase& database, const std::string& phoneNumber, const std::string& purpose,
                   const std::string& code, const std::string& accountId = {}) {
    // Wrong is the starting value, so a number without a stored code gets the same answer as a
    // mistyped code.
    CodeCheck result = CodeCheck::Wrong;
    database.transaction([&] {
        // All three parts must match what sendCode stored. A code sent for recovery therefore
        // cannot register an account, and a binding code works only for the account that asked for
        // it.
        const std::vector<DemoDatabase::Value> key = {phoneNumber, purpose, accountId};
        auto row = database.queryOne(
            "SELECT code, created_at, attempts FROM verify_code WHERE phone_number = ? AND purpose = ? AND "
            "account_id = ?",
            key);
        if (!row) return;
        // An expired code fails here even when the digits are right, and then counts as a wrong
        // guess below. An empty guess is refused before the comparison.
        if (!code.empty() && DemoDatabase::text(*row, "code") == code &&
            now() - DemoDatabase::integer(*row, "created_at") <= codeLifetimeSeconds) {
            // Deleting the row on success makes the code single-use: sending the same request
            // again finds nothing and gets Wrong.
            database.execute(
                "DELETE FROM verify_code WHERE phone_number = ? AND purpose = ? AND account_id = ?", key);
            result = CodeCheck::Taken;
            return;
        }
        // The stored count excludes the present guess, hence the + 1. With a limit of 5 and 4
        // recorded failures, this guess is the fifth, so the row goes and the caller hears
        // TooManyGuesses; later guesses find no row and hear Wrong.
        if (DemoDatabase::integer(*row, "attempts") + 1 >= maximumGuessesPerCode) {
            database.execute(
                "DELETE FROM verify_code WHERE phone_number = ? AND purpose = ? AND account_id = ?", key);
            result = CodeCheck::TooManyGuesses;
        } else {
            database.execute(
                "UPDATE verify_code SET attempts = attempts + 1 WHERE phone_number = ? AND purpose = ? AND "
                "account_id = ?",
                key);
        }
    });
    return result;
}

// The answer to a code that was not taken.
DemoResponse codeRefused(CodeCheck check) {
    if (check == CodeCheck::TooManyGuesses)
        return fail(tooManyGuessesCode, "验证码错误次数过多，请重新获取验证码");
    return fail(wrongCodeCode, "验证码错误或已过期");
}

// Reads the row afresh for each request, so changes made by earlier requests are seen. The result
// is empty when the account no longer exists, and callers have to handle that before reading
// columns.
std::optional<DemoDatabase::Row> signedInAccount(DemoServer& server, const DemoRequest& request) {
    return server.database().queryOne("SELECT * FROM account WHERE id = ?", {request.accountId});
}

// Whether `identity` of kind 1 (exam ticket), 2 (roll number) or 3 (student number) is the student's.
bool studentHasIdentity(DemoDatabase& database, const std::string& studentId, std::int64_t kind,
                        const std::string& identity) {
    // The roll number is the student's id itself, so this branch never asks the database and does
    // not prove that such a student exists. Callers with an id from the request must check that
    // separately, as bindStudent does.
    if (kind == 2) return studentId == identity;
    // Kinds other than 1 and 3 give a null column and so match nobody, which spares callers a
    // range check.
    const char* column = kind == 1 ? "candidateNo" : kind == 3 ? "studentNo" : nullptr;
    if (!column) return false;
    return database
        .queryOne("SELECT 1 FROM student_identity WHERE student_id = ? AND kind = ? AND value = ?",
                  {studentId, std::string(column), identity})
        .has_value();
}

// ---- Password recovery.

DemoResponse retrievingMessage(DemoServer& server, DemoRequest& request) {
    const std::string phoneNumber = request.paramOr("phoneNumber");
    if (!isPhoneNumber(phoneNumber)) return fail(badParameterCode, "手机号格式有误");
    auto& database = server.database();
    // Refuses before sendCode runs, so an unregistered number neither uses up the sending limits
    // nor gets a code.
    if (!database.queryOne("SELECT id FROM account WHERE phone_number = ? AND role_type = 1",
                           {phoneNumber})) {
        return fail(unknownPhoneCode, "该手机号未注册");
    }
    if (!sendCode(database, phoneNumber, request.remoteAddress, retrievePurpose)) return codesExhausted();
    return DemoResponse::success();
}

DemoResponse retrievingMessageResult(DemoServer& server, DemoRequest& request) {
    const std::string phoneNumber = request.paramOr("phoneNumber");
    auto& database = server.database();
    // The code is spent here and exchanged for a token, which lets the user choose a new password
    // in a later request without the code.
    if (auto check = takeCode(database, phoneNumber, retrievePurpose, request.paramOr("verifyCode"));
        check != CodeCheck::Taken) {
        return codeRefused(check);
    }
    auto account = database.queryOne("SELECT id FROM account WHERE phone_number = ?", {phoneNumber});
    if (!account) return fail(unknownPhoneCode, "该手机号未注册");
    const std::string token = DemoPasswords::randomHex(16);
    database.execute("INSERT INTO phone_token (token, account_id, created_at) VALUES (?, ?, ?)",
                     {token, DemoDatabase::text(*account, "id"), now()});
    // success takes JSON text as its data, so the bare token goes through json to become a quoted
    // string.
    return DemoResponse::success(json(token).dump());
}

DemoResponse resetPassword(DemoServer& server, DemoRequest& request) {
    const std::string newPass = request.paramOr("newPass");
    // Checked before the token is looked up, so an empty password leaves the token usable for
    // another try.
    if (newPass.empty()) return fail(badParameterCode, "密码不能为空");
    auto& database = server.database();
    auto token = database.queryOne("SELECT account_id, created_at FROM phone_token WHERE token = ?",
                                   {request.paramOr("phoneToken")});
    // An unknown token and an expired one get the same answer; either way the user has to start
    // again with a new code.
    if (!token || now() - DemoDatabase::integer(*token, "created_at") > tokenLifetimeSeconds) {
        return fail(wrongCodeCode, "验证已过期，请重新获取验证码");
    }
    const std::string accountId = DemoDatabase::text(*token, "account_id");
    database.transaction([&] {
        database.execute("UPDATE account SET password = ? WHERE id = ?",
                         {DemoPasswords::recordForPlain(newPass), accountId});
        // Removing the token together with the password change makes it good for one reset only.
        database.execute("DELETE FROM phone_token WHERE token = ?", {request.paramOr("phoneToken")});
        // Whoever knew the old password is signed out everywhere.
        server.sessions().endAll(accountId);
    });
    return DemoResponse::success();
}

// ---- Registration.

DemoResponse verificationMessage(DemoServer& server, DemoRequest& request) {
    const std::string phoneNumber = request.paramOr("phoneNumber");
    if (!isPhoneNumber(phoneNumber)) return fail(badParameterCode, "手机号格式有误");
    auto& database = server.database();
    // Activation gets its code here as well, so the number must be unregistered for both uses.
    if (phoneTaken(database, phoneNumber)) return fail(phoneTakenCode, "手机号已被注册");
    if (!sendCode(database, phoneNumber, request.remoteAddress, verificationPurpose)) return codesExhausted();
    return DemoResponse::success();
}

DemoResponse registerUser(DemoServer& server, DemoRequest& request) {
    const std::string phoneNumber = request.paramOr("phoneNumber");
    const std::string pass = request.paramOr("pass");
    if (!isPhoneNumber(phoneNumber)) return fail(badParameterCode, "手机号格式有误");
    if (pass.empty()) return fail(badParameterCode, "密码不能为空");
    auto& database = server.database();
    // Everything that can be refused without the code is tested before takeCode, which deletes a
    // right code. A bad password or a taken number thus does not cost the user the code.
    if (phoneTaken(database, phoneNumber)) return fail(phoneTakenCode, "手机号已被注册");
    if (auto check = takeCode(database, phoneNumber, verificationPurpose, request.paramOr("verifyCode"));
        check != CodeCheck::Taken) {
        return codeRefused(check);
    }
    std::string accountId;
    database.transaction([&] {
        auto last = database.queryOne("SELECT MAX(CAST(id AS INTEGER)) AS last FROM account");
        // Ids are numbers kept as text, hence the CAST: compared as text, "9" would rank above
        // "20001". New ids start at 20001 and then follow the highest one: a highest id of 105
        // gives 20001, one of 20001 gives 20002.
        const std::int64_t next =
            std::max<std::int64_t>(20001, (last ? DemoDatabase::integer(*last, "last") : 0) + 1);
        accountId = std::to_string(next);
        // The is_allow value of 1 is what later lets setUserName accept a login name once.
        database.execute(
            "INSERT INTO account (id, phone_number, password, role_type, is_allow, show_rank) "
            "VALUES (?, ?, ?, 1, 1, 1)",
            {accountId, phoneNumber, DemoPasswords::recordForPlain(pass)});
    });
    // Registration signs the new user in.
    const std::string sessionId = server.sessions().create(accountId);
    auto response = DemoResponse::success(json{{"userId", accountId}}.dump());
    // The cookie must carry the name that server.sessionCookieName() gives, since changePassword
    // reads the session back under it. Path=/ makes the client send it for every route, and
    // HttpOnly keeps it from page scripts.
    response.addHeader("Set-Cookie", server.sessionCookieName() + "=" + sessionId + "; Path=/; HttpOnly");
    return response;
}

// ---- Student search and binding.

DemoResponse searchStudents(DemoServer& server, DemoRequest& request) {
    const std::string name = request.paramOr("studentName");
    const std::string identity = request.paramOr("identity");
    const auto kind = integerParam(request, "identityType");
    if (name.empty() || identity.empty() || !kind || *kind < 1 || *kind > 3) {
        return fail(badParameterCode, "请填写学生姓名和证件号");
    }
    auto& database = server.database();
    json matches = json::array();
    // Names are not unique, so each student of that name is tested against the identity. When none
    // fits, the answer is still a success, with an empty array.
    for (const auto& row : database.query(
             "SELECT s.id, sc.name AS school_name FROM student s JOIN school sc ON sc.id = s.school_id "
             "WHERE s.name = ? ORDER BY s.id",
             {name})) {
        const std::string studentId = DemoDatabase::text(row, "id");
        if (!studentHasIdentity(database, studentId, *kind, identity)) continue;
        matches.push_back({{"studentId", studentId}, {"schoolName", DemoDatabase::text(row, "school_name")}});
    }
    return DemoResponse::success(matches.dump());
}

DemoResponse bindStudent(DemoServer& server, DemoRequest& request) {
    const std::string studentId = request.paramOr("studentId");
    const auto kind = integerParam(request, "identityType");
    auto& database = server.database();
    // The existence query is needed besides the identity check: for kind 2 that check merely
    // compares the two parameters, so a made-up id sent as both would pass.
    if (!kind || !database.queryOne("SELECT id FROM student WHERE id = ?", {studentId}) ||
        !studentHasIdentity(database, studentId, *kind, request.paramOr("identity"))) {
        return fail(studentMismatchCode, "学生信息不匹配");
    }
    // The account's own row is left out, so binding the same student again succeeds. Accounts with
    // another role_type do not block the binding.
    if (database.queryOne("SELECT id FROM account WHERE student_id = ? AND role_type = 1 AND id <> ?",
                          {studentId, request.accountId})) {
        return fail(studentTakenCode, "该学生已被其他账号绑定");
    }
    database.execute("UPDATE account SET student_id = ? WHERE id = ?", {studentId, request.accountId});
    return DemoResponse::success();
}

// ---- Account centre.

DemoResponse updatePublicInfo(DemoServer& server, DemoRequest& request) {
    auto& database = server.database();
    json data = json::object();
    // Parameters that were not sent leave their columns alone. An empty nick counts as sent and is
    // stored.
    if (auto nick = request.param("nick")) {
        database.execute("UPDATE account SET nickname = ? WHERE id = ?", {*nick, request.accountId});
    }
    // Presence is tested apart from the value, because integerParam returns nullopt for both a
    // missing and a malformed gender, and only the malformed one is an error.
    if (request.param("gender")) {
        const auto gender = integerParam(request, "gender");
        if (!gender || (*gender != 1 && *gender != 2)) return fail(badParameterCode, "性别有误");
        database.execute("UPDATE account SET gender = ? WHERE id = ?", {*gender, request.accountId});
    }
    if (auto avatar = request.param("avatar")) {
        // Its own avatar store's address is kept by path, so that the next run (on another port) answers it.
        const std::string kept = DemoPictureAddress::kept(*avatar);
        database.execute("UPDATE account SET avatar = ? WHERE id = ?", {kept, request.accountId});
        // The answer holds the address built from the stored form and the present base URL, not
        // the text the client sent; the key is absent when no avatar was sent.
        data["updatedAvatar"] = DemoPictureAddress::answered(kept, server.baseURL());
    }
    return DemoResponse::success(data.dump());
}

DemoResponse updateStudyInfo(DemoServer& server, DemoRequest& request) {
    auto& database = server.database();
    const std::pair<const char*, const char*> texts[] = {{"studySection", "study_section"},
                                                         {"entranceExamTime", "entrance_exam_time"},
                                                         {"examProvince", "exam_province"}};
    for (const auto& [name, column] : texts) {
        if (auto value = request.param(name)) {
            // Column names come from the fixed table above, never from the request.
            database.execute(std::string("UPDATE account SET ") + column + " = ? WHERE id = ?",
                             {*value, request.accountId});
        }
    }
    if (request.param("scienceType")) {
        const auto type = integerParam(request, "scienceType");
        if (!type || *type < 1 || *type > 3) return fail(badParameterCode, "科类有误");
        database.execute("UPDATE account SET science_type = ? WHERE id = ?", {*type, request.accountId});
    }
    if (auto subjects = request.param("examSubject")) {
        // Parses without exceptions, so malformed text gives a discarded value. The column always
        // receives a JSON array: ["a","b"] is kept as a list, while plain text such as abc, or a
        // lone 3, is wrapped as one string, ["abc"] or ["3"].
        json list = json::parse(*subjects, nullptr, false);
        if (list.is_discarded() || !list.is_array()) list = json::array({*subjects});
        database.execute("UPDATE account SET exam_subject = ? WHERE id = ?",
                         {list.dump(), request.accountId});
    }
    return DemoResponse::success();
}

// Accepts 4 to 20 ASCII letters, digits or underscores, not starting with a digit: "_abc" passes,
// "1abc" and "abc" do not. Because "-" is refused, a name chosen here can never make
// activateAccount take the account for a school's.
bool isUserName(const std::string& name) {
    if (name.size() < 4 || name.size() > 20) return false;
    // No "-": that marks the accounts a school hands out.
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return !(name.front() >= '0' && name.front() <= '9');
}

DemoResponse setUserName(DemoServer& server, DemoRequest& request) {
    const std::string loginName = request.paramOr("loginName");
    if (!isUserName(loginName))
        return fail(badParameterCode, "用户名须为4-20位字母、数字或下划线，且不以数字开头");
    auto& database = server.database();
    auto account = signedInAccount(server, request);
    // A login name can be chosen once. A missing account gets the same answer as one whose name is
    // already fixed.
    if (!account || DemoDatabase::integer(*account, "is_allow") == 0)
        return fail(nameFixedCode, "用户名已设置，不能修改");
    if (database.queryOne("SELECT id FROM account WHERE login_name = ?", {loginName})) {
        return fail(nameTakenCode, "该用户名已被使用");
    }
    // Name and flag change in one statement, so no account ends up with a chosen name and the
    // right to choose again.
    database.execute("UPDATE account SET login_name = ?, is_allow = 0 WHERE id = ?",
                     {loginName, request.accountId});
    return DemoResponse::success();
}

DemoResponse addIdentity(DemoServer& server, DemoRequest& request) {
    auto account = signedInAccount(server, request);
    if (!account || DemoDatabase::isNull(*account, "student_id")) return fail(noStudentCode, "请先绑定学生");
    auto& database = server.database();
    const std::string studentId = DemoDatabase::text(*account, "student_id");
    auto student = database.queryOne("SELECT name FROM student WHERE id = ?", {studentId});
    if (!student || DemoDatabase::text(*student, "name") != request.paramOr("studentName")) {
        return fail(studentMismatchCode, "学生姓名不匹配");
    }
    const auto kind = integerParam(request, "identityType");
    const std::string identity = request.paramOr("identity");
    if (!kind || identity.empty()) return fail(badParameterCode, "证件号有误");
    // Nothing is stored for a roll number, since studentHasIdentity compares it with the student
    // id directly.
    if (*kind == 2) {
        // The roll number is the school's own key of the student.
        if (identity != studentId) return fail(studentMismatchCode, "学籍号与学生信息不匹配");
        return DemoResponse::success();
    }
    if (*kind != 1 && *kind != 3) return fail(badParameterCode, "证件类型有误");
    const std::string column = *kind == 1 ? "candidateNo" : "studentNo";
    // Numbers the identities of one kind per student: with none stored, MAX is null and COALESCE
    // gives -1 + 1 = 0; after a highest position of 2 comes 3. activateAccount reads them in this
    // order and offers the first ticket.
    auto position = database.queryOne(
        "SELECT COALESCE(MAX(position), -1) + 1 AS next FROM student_identity WHERE student_id = ? AND kind "
        "= ?",
        {studentId, column});
    // OR IGNORE skips a row that would break a uniqueness constraint, and the request still
    // succeeds.
    database.execute(
        "INSERT OR IGNORE INTO student_identity (student_id, kind, value, position) VALUES (?, ?, ?, ?)",
        {studentId, column, identity, position ? DemoDatabase::integer(*position, "next") : std::int64_t{0}});
    return DemoResponse::success();
}

DemoResponse changePassword(DemoServer& server, DemoRequest& request) {
    auto account = signedInAccount(server, request);
    // The old password goes through matchesMD5 while the new one goes to recordForPlain, so the
    // two parameters are not handled in the same form.
    if (!account ||
        !DemoPasswords::matchesMD5(DemoDatabase::text(*account, "password"), request.paramOr("oldPass"))) {
        return fail(wrongPasswordCode, "原密码错误");
    }
    const std::string newPass = request.paramOr("newPass");
    if (newPass.empty()) return fail(badParameterCode, "密码不能为空");
    auto& database = server.database();
    database.transaction([&] {
        database.execute("UPDATE account SET password = ? WHERE id = ?",
                         {DemoPasswords::recordForPlain(newPass), request.accountId});
        // The other devices signed in with the old password are signed out; this one stays.
        server.sessions().endAll(request.accountId,
                                 request.cookie(server.sessionCookieName()).value_or(std::string()));
    });
    return DemoResponse::success();
}

DemoResponse bindPhoneMessage(DemoServer& server, DemoRequest& request) {
    const std::string phoneNumber = request.paramOr("phoneNumber");
    if (!isPhoneNumber(phoneNumber)) return fail(badParameterCode, "手机号格式有误");
    auto& database = server.database();
    if (phoneTaken(database, phoneNumber)) return fail(phoneTakenCode, "手机号已被注册");
    // Passing the account id keeps the codes of two accounts that try to bind the same number
    // apart; validatePhone has to pass it too.
    if (!sendCode(database, phoneNumber, request.remoteAddress, bindPurpose, request.accountId))
        return codesExhausted();
    return DemoResponse::success();
}

DemoResponse validatePhone(DemoServer& server, DemoRequest& request) {
    const std::string phoneNumber = request.paramOr("phoneNumber");
    auto& database = server.database();
    if (auto check =
            takeCode(database, phoneNumber, bindPurpose, request.paramOr("verifyCode"), request.accountId);
        check != CodeCheck::Taken) {
        return codeRefused(check);
    }
    // Asked again because another account may have registered the number after the code was sent.
    // The code is already spent by then.
    if (phoneTaken(database, phoneNumber)) return fail(phoneTakenCode, "手机号已被注册");
    database.execute("UPDATE account SET phone_number = ? WHERE id = ?", {phoneNumber, request.accountId});
    return DemoResponse::success();
}

// A school-assigned account (its name holds "-") gets its first phone and becomes the user's own.
DemoResponse activateAccount(DemoServer& server, DemoRequest& request) {
    const std::string phoneNumber = request.paramOr("phoneNumber");
    auto account = signedInAccount(server, request);
    // Having no phone yet is part of the condition, so activation works once: the name keeps its
    // "-" afterwards, but the phone number is set.
    if (!account || DemoDatabase::text(*account, "login_name").find('-') == std::string::npos ||
        !DemoDatabase::isNull(*account, "phone_number")) {
        return fail(notActivatableCode, "该账号无需激活");
    }
    auto& database = server.database();
    if (phoneTaken(database, phoneNumber)) return fail(phoneTakenCode, "手机号已被注册");
    // No format check is needed for the number here: a code under this purpose exists only for
    // numbers that verificationMessage has accepted, so any other number is refused as a wrong
    // code.
    if (auto check = takeCode(database, phoneNumber, verificationPurpose, request.paramOr("verifyCode"));
        check != CodeCheck::Taken) {
        return codeRefused(check);
    }
    database.execute("UPDATE account SET phone_number = ? WHERE id = ?", {phoneNumber, request.accountId});

    // Without a bound student the answer holds only a null studentName, with no identity fields.
    json data = {{"studentName", nullptr}};
    if (!DemoDatabase::isNull(*account, "student_id")) {
        const std::string studentId = DemoDatabase::text(*account, "student_id");
        auto student = database.queryOne("SELECT name FROM student WHERE id = ?", {studentId});
        if (student) data["studentName"] = DemoDatabase::text(*student, "name");
        // Prefers the exam ticket with the lowest position and falls back to the roll number. The
        // types 1 and 2 are the kinds studentHasIdentity knows, so the pair names the student in
        // the same terms as the binding requests.
        auto ticket = database.queryOne(
            "SELECT value FROM student_identity WHERE student_id = ? AND kind = 'candidateNo' ORDER BY "
            "position",
            {studentId});
        if (ticket) {
            data["identity"] = DemoDatabase::text(*ticket, "value");
            data["identityType"] = 1;
        } else {
            data["identity"] = studentId;
            data["identityType"] = 2;
        }
    }
    return DemoResponse::success(data.dump());
}

DemoResponse userInfo(DemoServer& server, DemoRequest& request) {
    auto account = signedInAccount(server, request);
    // A session can outlast its account row; the client is then told that the session has expired.
    if (!account) return DemoResponse::sessionExpired(3001);
    json data = {{"userId", DemoDatabase::text(*account, "id")},
                 {"showRank", DemoDatabase::integer(*account, "show_rank")},
                 {"roleType", DemoDatabase::integer(*account, "role_type")}};
    return DemoResponse::success(data.dump());
}

}  // namespace

// Returns the newest stored code of the number, whatever its purpose or account, without using it
// up or checking its age. Times are whole seconds, so rowid decides between codes sent within the
// same second. The result is empty once the code is spent.
std::optional<std::string> DemoAccountCentreRoutes::lastVerifyCode(DemoServer& server,
                                                                   const std::string& phoneNumber) {
    auto row = server.database().queryOne(
        "SELECT code FROM verify_code WHERE phone_number = ? ORDER BY created_at DESC, rowid DESC",
        {phoneNumber});
    if (!row) return std::nullopt;
    return DemoDatabase::text(*row, "code");
}

void DemoAccountCentreRoutes::add(DemoServer& server) {
    auto& router = server.router();
    // Wraps a plain handler function in the one-argument form the router takes. The stored lambda
    // copies the handler pointer but keeps a reference to the server, so the server must outlive
    // its routes.
    auto route = [&](const char* method, const char* path, DemoResponse (*handler)(DemoServer&, DemoRequest&),
                     DemoRouter::Access access) {
        router.add(
            method, path, [&server, handler](DemoRequest& request) { return handler(server, request); },
            access);
    };
    using Access = DemoRouter::Access;
    // Public routes serve users who cannot sign in yet, and their handlers must not rely on
    // request.accountId. A new handler that reads it belongs under Access::Session.
    route("POST", "/v1/validation/retrieving-msg", retrievingMessage, Access::Public);
    route("GET", "/v1/validation/retrieving-msg-result", retrievingMessageResult, Access::Public);
    route("PUT", "/v1/user/password", resetPassword, Access::Public);
    route("POST", "/mapi/v1/validation/verification-msg", verificationMessage, Access::Public);
    route("POST", "/v1/user", registerUser, Access::Public);
    route("GET", "/v1/student", searchStudents, Access::Session);
    route("PUT", "/v1/user-center/bind-student", bindStudent, Access::Session);
    route("PATCH", "/v1/user-center/public-info", updatePublicInfo, Access::Session);
    route("PATCH", "/v1/user-center/study-info", updateStudyInfo, Access::Session);
    route("PUT", "/v1/user-center/account-info", setUserName, Access::Session);
    route("PATCH", "/v1/user-center/account-info", addIdentity, Access::Session);
    route("PUT", "/v1/user-center/password", changePassword, Access::Session);
    route("POST", "/v1/user-center/bind-phone", bindPhoneMessage, Access::Session);
    route("PUT", "/v1/user-center/validation-phone", validatePhone, Access::Session);
    route("PUT", "/v1/user/phone", activateAccount, Access::Session);
    route("GET", "/v1/user/user-info", userInfo, Access::Session);
}
