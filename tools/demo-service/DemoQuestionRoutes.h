#pragma once
// DemoQuestionRoutes: the question analysis of a student's exams.
//
//   GET /v1/analysis/list                     data: the account's exams, newest first: [{examId, time, type,
//                                             subject "全科", subjects: [{subject, paperId, realScore,
//                                             visible 1}]}].
//   GET /mapi/v1/analysis/items?subject&examId data: the questions of that paper, in order: [{paperId,
//                                             questionId, name, score, realScore, isWrong, picture,
//                                             pictureArr, answer, myAnswer (choice questions), type (1
//                                             written, 2 choice), knowledge, classNum … gradeManfen,
//                                             noteText}].
//   GET /v1/analysis/question?paperId&questionId data: one question with picture, name, answer, myAnswer,
//                                             noteText, notePics, the statistics, type, remark, remark2 (one
//                                             question has the older marks only), pictureArr, myAnswerArr,
//                                             xbAnswerArr, xbAnswer; envelope code 1 for a question that is
//                                             not the account's.
//
// Picture addresses are absolute, on the service's own address under /pic/. An account without a student
// gets code 11, one without a phone number code 10. Data: DemoAnalysisData.
class DemoServer;

struct DemoQuestionRoutes {
    static void add(DemoServer& server);
};
