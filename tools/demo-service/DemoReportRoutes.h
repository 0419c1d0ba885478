#pragma once
// DemoReportRoutes: the analysis reports of a student's exams.
//
//   GET /v1/analysis/question-stat?paperId  data: {questionDetails: [{questionType, score, realScore}] per
//                                           type in served order, questionStats: [{questionId, name,
//                                           questionType, classNum, classScore, gradeNum, gradeScore, score,
//                                           realScore}] per question}; an unknown paper gives empty lists.
//   GET /v1/analysis/deep-report?examId     data: {grade: [students per 20-point band], sameLevel: {subject:
//                                           average}, canRaise, gradeMaxScore, classMaxScore}; envelope code
//                                           1 for an exam that is not the account's.
//   GET /v1/config/school                   data: {classAvg, classRank, gradeAvg, gradeRank} of the
//                                           student's school, booleans.
//
// Only the account's own papers and exams are answered; an account without a student gets code 11, one
// without a phone number code 10. The loopback switch POST /__demo/school-config {"schoolId": "1101001"
// (or "userId": "10001"), "classAvg": true, "classRank": false, "gradeAvg": true, "gradeRank": true} sets
// a school's flags (missing ones keep their value). Data: DemoAnalysisData.
#include <string>

class DemoServer;

struct DemoReportRoutes {
    static void add(DemoServer& server);
    // False when neither the school nor the account's school is known or the body is not a JSON object.
    static bool setSchoolConfig(DemoServer& server, const std::string& bodyJSON);
};
