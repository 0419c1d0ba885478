#pragma once
// DemoPracticeRoutes: the practice side of the service: weak knowledge points, subject packages, self
// practices ("specifics") and teacher tutorings ("mentorings") with their problems, analyses and answers.
//
//   GET  /v1/practices/weak-knowledges        [{subject: name, knowledges: [{id, name, level, chance,
//   score}]}] GET  /v1/practices/package-status         [{subject: code}] GET  /v1/practices/specifics/list
//   [{practiceId, time ms, subject code, content, weakKnowledgeNumber,
//                                               submitStatus, correctStatus, totalCount, rightCount}], newest
//                                               first
//   GET  /v1/practices/mentorings/list        the same keys (no weakKnowledgeNumber) plus teacherId,
//   teacherName,
//                                               teacherAvatar, deadline ms
//   POST /v1/practices/specifics              subject=code, deviceType=2 → a new practice object with
//                                               "questions": [problem]
//   GET  /v1/practices/{specifics|mentorings}/{id}/questions   [problem]: {knowledgeId, knowledgeName,
//        questionId (digits), difficulty 1-5, levelBefore, levelAfter, type, questionObj}
//   GET  …/{id}/analyses?withObjs=1|0          [analysis]: the same head, "questionAnswerObj" (with
//   withObjs=1),
//                                               score and answers [{type, value}] once submitted
//   POST …/{id}/response  submissions=<JSON array, one object {id, startTime, duration, score, answers} per
//                                               problem of the practice>
//
// The service checks what the app checks too and more: a session, a bound student, that the practice
// belongs to the account (the sample practice `samplePracticeId` is readable by every student and takes no
// answers), one unsubmitted self practice per subject, weak knowledge points to practise from, a tutoring's
// deadline, a single submission, and a submission naming exactly the practice's problems. Refusals carry a
// code above 9999 and their text. Choice answers are graded here by their letters; a self practice keeps
// the student's own grade of a free answer (1, 0.5 or 0), a tutoring's free answers wait for the teacher
// (-1). A problem's level is the student's in the newest exam (DemoAnalysisData::level; 2 for a point it
// does not examine), and a knowledge point answered at least half right rises by 2 levels, to at most 10.
// A self practice counts and names the weak points among its problems.
//
// Stem pictures are in the picture store (DemoPictureRoutes), "/pic/practice/…" made absolute on the
// service's address.
//
// Threading: routes are added before the server starts; handlers run on worker threads and keep their
// state in the database only.
class DemoDatabase;
class DemoServer;

struct DemoPracticeRoutes {
    static void add(DemoServer& server);
    static void seed(DemoDatabase& database);

    // The sample practice of the app, 数学, submitted and graded.
    static constexpr const char* samplePracticeId = "574e8c7600001c8f3f66e0f3";
    // 王小明's (10001) seeded practices: an unsubmitted 数学 practice holding every problem type, a submitted
    // and graded 物理 practice, a new 数学 tutoring and a corrected 化学 tutoring (in another month).
    static constexpr const char* openPracticeId = "5a1c0e0000000000000000a1";
    static constexpr const char* gradedPracticeId = "5a1c0e0000000000000000a2";
    static constexpr const char* newTutorId = "5a1c0e0000000000000000b1";
    static constexpr const char* correctedTutorId = "5a1c0e0000000000000000b2";
    static constexpr long long openPracticeTime = 1488700800000;    // 2017-03-05 16:00 +08:00
    static constexpr long long gradedPracticeTime = 1487559600000;  // 2017-02-20 11:00 +08:00
    static constexpr long long newTutorTime = 1488787200000;        // 2017-03-06 16:00 +08:00
    static constexpr long long correctedTutorTime = 1485396000000;  // 2017-01-26 10:00 +08:00
    static constexpr long long newTutorDeadline = 4102416000000;    // 2100-01-01
    static constexpr int openPracticeProblemCount = 12;

    // Refusal codes.
    static constexpr int notFoundCode = 20001;
    static constexpr int openPracticeCode = 20002;
    static constexpr int nothingToPractiseCode = 20003;
    static constexpr int deadlineCode = 20004;
    static constexpr int submittedCode = 20005;
    static constexpr int badSubmissionCode = 20006;
};
