/*
 * Lets an account list its wrong questions, mark them as mastered and keep notes on them. Each
 * handler first returns the answer of bindingRefusal if there is one, and only then uses the
 * request's account id. The two lists are built from DemoAnalysisData::questions on every request,
 * keeping the entries flagged isWrong. The writes check in analysis_question that the account has
 * the question before they touch wrong_mark or wrong_note. Nothing is held between requests
 * outside the database.
 */
#include "DemoWrongBookRoutes.h"

#include <nlohmann/json.hpp>

#include "DemoAnalysisData.h"
#include "DemoDatabase.h"
#include "DemoPictureAddress.h"
#include "DemoRouter.h"
#include "DemoServer.h"

using json = nlohmann::json;

namespace {

// The fields /v1/wrong-items copies from a question. One that a question lacks is left out of its
// item, not sent as null, and fields not listed here, such as isWrong and subject, are dropped.
const char* const itemKeys[] = {"semesterName", "questionId", "examName",    "examTime",    "name",
                                "shortName",    "picture",    "pictureArr",  "master",      "xbAnswer",
                                "xbAnswerArr",  "answer",     "myAnswer",    "myAnswerArr", "type",
                                "score",        "realScore",  "classNum",    "classScore",  "classManfen",
                                "gradeNum",     "gradeScore", "gradeManfen", "noteText",    "notePics"};

// An empty subject asks for the questions of all subjects, which wrong-info relies on. A question
// without isWrong counts as right.
json wrongQuestions(DemoServer& server, const std::string& accountId, const std::string& subject) {
    json wrong = json::array();
    // The entries are moved out of the list being walked, so it must not be read again after the
    // loop.
    for (auto& q : DemoAnalysisData::questions(server, accountId, "", subject, ""))
        if (q.value("isWrong", false)) wrong.push_back(std::move(q));
    return wrong;
}

bool ownsWrongQuestion(DemoServer& server, const std::string& accountId, const std::string& questionId) {
    // json_extract gives 1 for a JSON true, 0 for false and NULL when the field is missing, so
    // only a question stored as wrong yields a row.
    return server.database()
        .queryOne(
            "SELECT question_id FROM analysis_question WHERE account_id = ? AND question_id = ? AND "
            "json_extract(question_json, '$.isWrong')",
            {accountId, questionId})
        .has_value();
}

// Notes are offered on every question of the student's own exams, answered right or not.
bool ownsQuestion(DemoServer& server, const std::string& accountId, const std::string& questionId) {
    return server.database()
        .queryOne("SELECT question_id FROM analysis_question WHERE account_id = ? AND question_id = ?",
                  {accountId, questionId})
        .has_value();
}

// One answer for a question that is not the account's, a bad master value and an oversized note,
// so the client cannot tell these apart.
DemoResponse badParameter() {
    return DemoResponse::envelope(10007, "参数错误");
}

}  // namespace

// The handlers capture the server by reference, so it must outlive the router that keeps them.
void DemoWrongBookRoutes::add(DemoServer& server) {
    auto& router = server.router();
    router.add("GET", "/mapi/v1/wrong-info", [&server](DemoRequest& request) {
        if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
        json subjects = json::array();
        // Subjects in the order they first appear (newest exam first), semesters likewise.
        for (const auto& q : wrongQuestions(server, request.accountId, "")) {
            const std::string subject = q.value("subject", "");
            // The entries sit in an array and are searched, because a json object would sort them
            // by key and lose the order.
            auto entry = std::find_if(subjects.begin(), subjects.end(),
                                      [&](const json& s) { return s["subject"] == subject; });
            if (entry == subjects.end()) {
                subjects.push_back({{"subject", subject}, {"noReview", 0}, {"semesterList", json::array()}});
                // push_back may move the array's storage, so the iterator is taken anew.
                entry = subjects.end() - 1;
            }
            // A question without a master field counts as not mastered. Three wrong questions of
            // one subject, two in one semester (one of them mastered) and one in another, give
            // noReview 2 and wrongNum 2 and 1.
            if (!q.value("master", false)) (*entry)["noReview"] = (*entry)["noReview"].get<int>() + 1;
            json& semesters = (*entry)["semesterList"];
            const std::string semester = q.value("semesterName", "");
            auto term = std::find_if(semesters.begin(), semesters.end(),
                                     [&](const json& s) { return s["name"] == semester; });
            if (term == semesters.end()) {
                semesters.push_back({{"name", semester}, {"wrongNum", 0}});
                term = semesters.end() - 1;
            }
            (*term)["wrongNum"] = (*term)["wrongNum"].get<int>() + 1;
        }
        return DemoResponse::success(subjects.dump());
    });
    router.add("GET", "/v1/wrong-items", [&server](DemoRequest& request) {
        if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
        json questions = json::array();
        const std::string subject = request.paramOr("subject");
        // Without this test a request lacking a subject would get every subject's questions, since
        // wrongQuestions takes "" as no filter.
        if (!subject.empty()) {
            for (const auto& q : wrongQuestions(server, request.accountId, subject)) {
                json item = json::object();
                for (const char* key : itemKeys)
                    if (q.contains(key)) item[key] = q[key];
                questions.push_back(std::move(item));
            }
        }
        DemoAnalysisData::absolutePictures(questions, server.baseURL());
        return DemoResponse::success(json{{"questions", questions}}.dump());
    });
    router.add("POST", "/v1/wrong-items/mark", [&server](DemoRequest& request) {
        if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
        const std::string questionId = request.paramOr("questionId"), master = request.paramOr("master");
        // Only the exact texts "0" and "1" pass; a missing master is refused, not read as 0.
        if (!ownsWrongQuestion(server, request.accountId, questionId) || (master != "0" && master != "1"))
            return badParameter();
        // Taking a mark back stores a row with 0 and does not delete the row.
        server.database().execute(
            "INSERT OR REPLACE INTO wrong_mark (account_id, question_id, master) VALUES (?, ?, ?)",
            {request.accountId, questionId, std::int64_t{master == "1" ? 1 : 0}});
        return DemoResponse::success();
    });
    router.add("POST", "/mapi/v1/wrong-info/note", [&server](DemoRequest& request) {
        if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
        const std::string questionId = request.paramOr("questionId");
        if (!ownsQuestion(server, request.accountId, questionId)) return badParameter();
        const std::string text = request.paramOr("text"), list = request.paramOr("pictures");
        // The sizes are bytes, not characters: 4000 bytes hold about 1333 Chinese characters in
        // UTF-8.
        if (text.size() > 4000 || list.size() > 8000) return badParameter();
        json pictures = json::array();
        std::size_t start = 0;
        // For "u1,u2" the first pass takes "u1" and sets start to 3, the second finds no comma,
        // takes "u2" and ends. For "u1," start equals the size, where substr still is valid and
        // gives "", which is skipped. An empty list stores "[]".
        while (!list.empty() && start <= list.size()) {
            const std::size_t comma = list.find(',', start);
            const std::string address =
                list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // The service's own pictures are kept by path: a later run answers them on its own port.
            if (!address.empty()) pictures.push_back(DemoPictureAddress::kept(address));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // Text and pictures are written together, so a request that leaves one out clears it
        // instead of keeping the earlier value.
        server.database().execute(
            "INSERT OR REPLACE INTO wrong_note (account_id, question_id, text, pictures) VALUES (?, ?, ?, ?)",
            {request.accountId, questionId, text, pictures.dump()});
        return DemoResponse::success();
    });
    // The pattern also matches slashes, so an id that holds one after decoding is captured whole.
    router.add("DELETE", "/mapi/v1/wrong-info/note/(.+)", [&server](DemoRequest& request) {
        if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
        // The service decodes the path before routing: the capture is the id as the app sent it.
        const std::string questionId = request.matches.at(1);
        if (!ownsQuestion(server, request.accountId, questionId)) return badParameter();
        // Deleting a note that does not exist removes no row and still answers success.
        server.database().execute("DELETE FROM wrong_note WHERE account_id = ? AND question_id = ?",
                                  {request.accountId, questionId});
        return DemoResponse::success();
    });
}
