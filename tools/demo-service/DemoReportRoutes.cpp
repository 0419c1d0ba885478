/*
 * Answers three GET routes about a signed-in account's reports and sets a school's display flags.
 * Each handler first asks DemoAnalysisData::bindingRefusal and goes on only when that gives no
 * refusal. The question statistics are summed in memory, the deep report is handed on as stored
 * JSON text, and the school route reads the row that setSchoolConfig writes. The handlers hold the
 * server by reference, so it must outlive the routes added to its router.
 */
#include "DemoReportRoutes.h"

#include <nlohmann/json.hpp>

#include "DemoAnalysisData.h"
#include "DemoDatabase.h"
#include "DemoRouter.h"
#include "DemoServer.h"

using json = nlohmann::json;

namespace {

// The inner join gives no row for an unknown account or for one without a matching student, and
// both cases come back as an empty string.
std::string schoolOfAccount(DemoDatabase& database, const std::string& accountId) {
    auto row = database.queryOne(
        "SELECT s.school_id FROM account a JOIN student s ON s.id = a.student_id WHERE a.id = ?",
        {accountId});
    return row ? DemoDatabase::text(*row, "school_id") : std::string();
}

DemoResponse questionStat(DemoServer& server, DemoRequest& request) {
    if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
    const std::string paperId = request.paramOr("paperId");
    // Both start as arrays, so a request without a paperId, or a paper without questions, is
    // answered with [] and not null.
    json details = json::array(), stats = json::array();
    if (!paperId.empty()) {
        for (const auto& q : DemoAnalysisData::questions(server, request.accountId, "", "", paperId)) {
            const std::string type = q.value("questionType", "");
            // Groups by type with a linear search, which keeps the types in the order they first
            // appear. Questions of types A, B, A with scores 5, 10, 5 give A 10 and B 10.
            auto same = std::find_if(details.begin(), details.end(),
                                     [&](const json& d) { return d["questionType"] == type; });
            if (same == details.end()) {
                details.push_back({{"questionType", type}, {"score", 0.0}, {"realScore", 0.0}});
                // push_back may move the array's elements, so the iterator is taken again from the
                // new end.
                same = details.end() - 1;
            }
            (*same)["score"] = (*same)["score"].get<double>() + q.value("score", 0.0);
            (*same)["realScore"] = (*same)["realScore"].get<double>() + q.value("realScore", 0.0);
            // Indexing a const JSON object needs the key to be present, so each question must
            // carry all of these members; only the value() calls above tolerate a missing one.
            stats.push_back({{"questionId", q["questionId"]},
                             {"name", q["name"]},
                             {"questionType", type},
                             {"classNum", q["classNum"]},
                             {"classScore", q["classScore"]},
                             {"gradeNum", q["gradeNum"]},
                             {"gradeScore", q["gradeScore"]},
                             {"score", q["score"]},
                             {"realScore", q["realScore"]}});
        }
    }
    return DemoResponse::success(json{{"questionDetails", details}, {"questionStats", stats}}.dump());
}

}  // namespace

void DemoReportRoutes::add(DemoServer& server) {
    auto& router = server.router();
    router.add("GET", "/v1/analysis/question-stat",
               [&server](DemoRequest& request) { return questionStat(server, request); });
    router.add("GET", "/v1/analysis/deep-report", [&server](DemoRequest& request) {
        if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
        // Exam and account must match in one row, so an exam of another account gets the same code
        // 1 as an exam without a report.
        auto row = server.database().queryOne(
            "SELECT report_json FROM analysis_deep_report WHERE exam_id = ? AND account_id = ?",
            {request.paramOr("examId"), request.accountId});
        if (!row) return DemoResponse::envelope(1, "暂无该考试的分析报告");
        return DemoResponse::success(DemoDatabase::text(*row, "report_json"));
    });
    router.add("GET", "/v1/config/school", [&server](DemoRequest& request) {
        if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
        auto row = server.database().queryOne(
            "SELECT class_avg, class_rank, grade_avg, grade_rank FROM school_report_config WHERE school_id = "
            "?",
            {schoolOfAccount(server.database(), request.accountId)});
        // Without a config row each flag reads as false; row is tested before it is dereferenced.
        auto flag = [&](const char* column) { return row && DemoDatabase::integer(*row, column) != 0; };
        return DemoResponse::success(json{
            {"classAvg", flag("class_avg")},
            {"classRank", flag("class_rank")},
            {"gradeAvg", flag("grade_avg")},
            {"gradeRank",
             flag("grade_rank")}}.dump());
    });
}

bool DemoReportRoutes::setSchoolConfig(DemoServer& server, const std::string& bodyJSON) {
    // With exceptions off, malformed text gives a discarded value, which is_object rejects
    // together with arrays and scalars.
    json body = json::parse(bodyJSON, nullptr, false);
    if (!body.is_object()) return false;
    auto& database = server.database();
    std::string school = body.value("schoolId", "");
    if (school.empty()) school = schoolOfAccount(database, body.value("userId", ""));
    if (school.empty() || !database.queryOne("SELECT id FROM school WHERE id = ?", {school})) return false;
    // Makes sure the updates below have a row to change and leaves an existing one as it is. A new
    // row starts with all flags on, so a first body with only "classRank": false stores 1, 0, 1,
    // 1.
    database.execute(
        "INSERT OR IGNORE INTO school_report_config (school_id, class_avg, class_rank, grade_avg, "
        "grade_rank) VALUES "
        "(?, 1, 1, 1, 1)",
        {school});
    static const std::pair<const char*, const char*> columns[] = {{"classAvg", "class_avg"},
                                                                  {"classRank", "class_rank"},
                                                                  {"gradeAvg", "grade_avg"},
                                                                  {"gradeRank", "grade_rank"}};
    for (const auto& [key, column] : columns) {
        // A flag that is not a JSON boolean, such as 1 or "true", is passed over like a missing
        // one, and the call still returns true.
        if (!body.contains(key) || !body[key].is_boolean()) continue;
        // Column names come from the table above, never from the request.
        database.execute(
            std::string("UPDATE school_report_config SET ") + column + " = ? WHERE school_id = ?",
            {std::int64_t{body[key].get<bool>() ? 1 : 0}, school});
    }
    return true;
}
