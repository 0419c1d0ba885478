#pragma once
// DemoWrongBookRoutes: the wrong-question book of a student.
//
//   GET /mapi/v1/wrong-info               data: [{subject, noReview (not mastered), semesterList: [{name,
//                                         wrongNum}]}], subjects in the order of the newest exam's papers.
//   GET /v1/wrong-items?subject&index     data: {questions: [{semesterName, questionId, examName, examTime
//                                         "yyyy-MM-dd'T'HH:mm:ss.SSSZ", name, shortName, picture, pictureArr,
//                                         master, xbAnswer, xbAnswerArr, answer, myAnswer, myAnswerArr, type,
//                                         score, realScore, classNum … gradeManfen, noteText, notePics}]}:
//                                         the subject's wrong questions, newest exam first.
//   POST /v1/wrong-items/mark             questionId, subject, master (1 or 0): stored for the account.
//   POST /mapi/v1/wrong-info/note         questionId, pictures ("u1,u2" or ""), text: the account's note.
//   DELETE /mapi/v1/wrong-info/note/{id}  deletes the note (the id is one percent-encoded path segment).
//
// Marks and notes belong to the signed-in account and show in the question detail too. Marks are taken
// on the account's own wrong questions only, notes on any question of its own exams (code 10007
// otherwise); an account without a student gets code 11, one without a phone number code 10. Data:
// DemoAnalysisData.
class DemoServer;

struct DemoWrongBookRoutes {
    static void add(DemoServer& server);
};
