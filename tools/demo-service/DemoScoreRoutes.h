#pragma once
// DemoScoreRoutes: the school's exam results of a student.
//
//   GET /mapi/v1/score/full-score   data: the account's exams, newest first: {examId, time "YYYY-MM-DD
//                                   hh:mm:ss", type 1–6, name, currentClassName, realScore, scoreRate,
//                                   score, classRank, classAvg, gradeRank, gradeAvg, classStudentNum,
//                                   gradeStudentNum, detailList: [{subject, paperId, score, realScore,
//                                   classAvg, gradeAvg, classRank, gradeRank, classMaxScore, gradeMaxScore,
//                                   classNum, gradeNum, commentNum}]}. An account without a student answers
//                                   code 11, one without a phone number code 10.
//   GET /v1/score/rank?examId&score data: [{className "1"…"9", rank}]: the rank the score would have in
//                                   each class of the grade.
//   GET /v1/score/simulation?examId&paperId&value&type&className
//                                   data: [value, class rank, grade rank] of the total `value`.
//
// Ranks come from a seeded list of the other 399 students' totals of each exam (classes "1"–"9", the
// student's own class "2" with 45 students) that agrees with the served ranks: ranking the student's real
// total gives the served class and grade rank. Only the account's own exams are answered.
//
// The loopback switch POST /__demo/full-score {"userId": "10001", "answer": …} sets what an account is
// served: an object with "code" is the whole envelope, anything else the `data`; a null answer restores
// the seeded exams.
#include <string>

class DemoDatabase;
class DemoServer;

struct DemoScoreRoutes {
    static void add(DemoServer& server);
    static void seed(DemoDatabase& database);
    // False when there is no such account or the answer is not JSON.
    static bool setAnswer(DemoServer& server, const std::string& accountId, const std::string& answerJSON);
    // `count` exams of nine subjects each, newest first, as a JSON array (paging tests, the benchmark).
    static std::string generatedExams(int count, int subjects = 9);

    // 王小明 (10001): three exams, newest first.
    static constexpr const char* newestExamId = "E3";
    static constexpr const char* middleExamId = "E2";
    static constexpr const char* oldestExamId = "E1";
    static constexpr const char* newestExamName = "2016年高一下学期期末考试";
    static constexpr const char* commentedPaperId = "P-E3-数学";
    static constexpr const char* ownClassName = "2班";
    // 李华 (10004): eight exams of six subjects.
    static constexpr int longHistoryExamCount = 8;
    static constexpr const char* longHistoryNewestExamId = "L8";
    static constexpr int gradeSize = 400;
    static constexpr int classSize = 45;
};
