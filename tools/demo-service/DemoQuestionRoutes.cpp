/*
 * Answers three GET routes over a student's exam data: the exams with their papers, the questions
 * of one paper, and a single question. Each handler first asks bindingRefusal and returns its
 * answer, if there is one, before reading any data. The exam list runs its own SQL, while the
 * other two take questions from DemoAnalysisData::questions, cut them to the keys their route
 * sends and make the picture addresses absolute last. The handlers hold the server by reference,
 * so it must outlive them.
 */
#include "DemoQuestionRoutes.h"

#include <nlohmann/json.hpp>

#include "DemoAnalysisData.h"
#include "DemoDatabase.h"
#include "DemoRouter.h"
#include "DemoServer.h"

using json = nlohmann::json;

namespace {

// myAnswer is missing here on purpose: the items handler adds it for type 2 only, and listing it
// would send it for the other types too.
const char* const listKeys[] = {"paperId",    "questionId",  "name",       "score",       "realScore",
                                "isWrong",    "picture",     "pictureArr", "answer",      "type",
                                "knowledge",  "classNum",    "classScore", "classManfen", "gradeNum",
                                "gradeScore", "gradeManfen", "noteText"};
const char* const detailKeys[] = {"picture",    "name",        "answer",      "myAnswer",    "noteText",
                                  "notePics",   "classNum",    "classScore",  "classManfen", "gradeNum",
                                  "gradeScore", "gradeManfen", "type",        "remark",      "remark2",
                                  "pictureArr", "myAnswerArr", "xbAnswerArr", "xbAnswer"};

// A key the question lacks is left out of the result, not sent as null. The contains test must
// stay, because operator[] on a const json object does not check for a missing key.
json pick(const json& question, const char* const* keys, std::size_t count) {
    json picked = json::object();
    for (std::size_t i = 0; i < count; ++i)
        if (question.contains(keys[i])) picked[keys[i]] = question[keys[i]];
    return picked;
}

}  // namespace

void DemoQuestionRoutes::add(DemoServer& server) {
    auto& router = server.router();
    router.add("GET", "/v1/analysis/list", [&server](DemoRequest& request) {
        if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
        json exams = json::array();
        auto& database = server.database();
        for (const auto& exam : database.query(
                 "SELECT exam_id, time, type FROM analysis_exam WHERE account_id = ? ORDER BY position",
                 {request.accountId})) {
            const std::string examId = DemoDatabase::text(exam, "exam_id");
            json subjects = json::array();
            // One row per paper, its realScore summed over its questions: 3 and 4.5 give 7.5.
            // Ordering by min(rowid) puts papers in the order their first question was stored. The
            // subject is not grouped, so all questions of a paper must share it.
            for (const auto& paper : database.query(
                     "SELECT paper_id, subject, sum(json_extract(question_json, '$.realScore')) AS real FROM "
                     "analysis_question WHERE account_id = ? AND exam_id = ? GROUP BY paper_id ORDER BY "
                     "min(rowid)",
                     {request.accountId, examId})) {
                subjects.push_back({{"subject", DemoDatabase::text(paper, "subject")},
                                    {"paperId", DemoDatabase::text(paper, "paper_id")},
                                    {"realScore", std::atof(DemoDatabase::text(paper, "real").c_str())},
                                    {"visible", 1}});
            }
            exams.push_back({{"examId", examId},
                             {"time", DemoDatabase::text(exam, "time")},
                             {"type", DemoDatabase::integer(exam, "type")},
                             {"subject", "全科"},
                             {"subjects", subjects}});
        }
        return DemoResponse::success(exams.dump());
    });
    router.add("GET", "/mapi/v1/analysis/items", [&server](DemoRequest& request) {
        if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
        const std::string subject = request.paramOr("subject"), examId = request.paramOr("examId");
        json items = json::array();
        // A missing parameter gives a successful empty array. It must not reach the query, since
        // the question route uses empty strings there for filters it leaves out.
        if (!subject.empty() && !examId.empty()) {
            for (const auto& q :
                 DemoAnalysisData::questions(server, request.accountId, examId, subject, "")) {
                json item = pick(q, listKeys, std::size(listKeys));
                if (q.value("type", 0) == 2) item["myAnswer"] = q["myAnswer"];
                items.push_back(std::move(item));
            }
        }
        DemoAnalysisData::absolutePictures(items, server.baseURL());
        return DemoResponse::success(items.dump());
    });
    router.add("GET", "/v1/analysis/question", [&server](DemoRequest& request) {
        if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
        const std::string paperId = request.paramOr("paperId"), questionId = request.paramOr("questionId");
        // The search covers this account's questions only, so another student's questionId falls
        // through to the envelope with code 1.
        for (const auto& q : DemoAnalysisData::questions(server, request.accountId, "", "", paperId)) {
            if (q.value("questionId", "") != questionId) continue;
            json detail = pick(q, detailKeys, std::size(detailKeys));
            DemoAnalysisData::absolutePictures(detail, server.baseURL());
            return DemoResponse::success(detail.dump());
        }
        return DemoResponse::envelope(1, "没有这道题");
    });
}
