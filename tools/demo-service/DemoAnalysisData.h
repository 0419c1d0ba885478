#pragma once
// DemoAnalysisData: the seeded analysis data of the demo school and what the report, question-analysis
// and wrong-book routes share.
//
// The seed is made from the exams of the score seed (table score_exam, seeded first): for every subject paper
// 12 to 20 questions of three types (选择题, 填空题, 解答题) whose marks add up to the paper's full marks and
// whose student points add up to the paper's score, with class (45) and grade (400) sums that make easy,
// medium and hard questions; per exam a deep report whose 20-point bands add up to 400 with the
// student's own band non-empty (the oldest exam without a rank-gain figure, canRaise −1). Every third
// choice question has two right letters ("AC"; a wrong answer to it names one). Written
// questions carry one or two answer sheets with teacher marks of every kind in both formats (one
// question has the older format only) and top-student answers; the wrong questions fall into two
// semesters, some of them mastered; one wrong question has a note with a picture. Marks and notes are
// stored per account and shown in both the wrong items and the question detail.
//
// Every question examines one knowledge point of its subject (`knowledgePoints`). The answers are the one
// source of the demo student's story: the weak knowledge points (`weakPoints`) are the points of the
// questions the student lost points on in the newest exam, so the improve tab, the improve plan, the
// knowledge list, the practices and the newest exam's wrong questions all agree.
//
// Picture addresses are stored as paths under "/pic/" and made absolute on the service's own address
// per request.
//
// Threading: the functions use DemoDatabase, which is safe from any worker thread.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

class DemoDatabase;
class DemoServer;
class DemoRequest;
class DemoResponse;

struct DemoAnalysisData {
    // A knowledge point as the entrance exam weighs it: how likely it is examined (0 to 1) and the points
    // it carries there (`score`, chance times its points when examined; a whole number).
    struct KnowledgePoint {
        const char* id;
        const char* name;
        double chance;
        double score;
    };
    // A weak knowledge point of an account: what it lost on the point's questions of the newest exam,
    // and its level, the whole tenths of the point's marks it got there (0 to 9).
    struct WeakPoint {
        std::string subject;
        KnowledgePoint point;
        double marks = 0;  // the full marks of the point's questions in the newest exam
        double lost = 0;
        int wrongQuestions = 0;
        double level = 0;
    };

    static void seed(DemoDatabase& database);

    // The six knowledge points of a subject, in the order the questions go round them (six general ones
    // for a subject the demo does not know).
    static const std::vector<KnowledgePoint>& knowledgePoints(const std::string& subject);
    // The account's weak knowledge points, derived from its stored answers: in the newest exam's paper
    // order, each subject's in the order of its knowledge points.
    static std::vector<WeakPoint> weakPoints(DemoDatabase& database, const std::string& accountId);
    // The account's level in each knowledge point the newest exam examines (knowledge id → level): the
    // whole tenths of the point's marks got there (10 when nothing was lost there).
    static std::map<std::string, double> levels(DemoDatabase& database, const std::string& accountId);

    // Code 11 for an account without a student, 10 for one without a phone number; none otherwise.
    static std::optional<DemoResponse> bindingRefusal(DemoServer& server, const DemoRequest& request);
    // The stored questions of an account, in paper and question order, optionally of one exam and subject
    // or one paper; each with its stored mark and note.
    static nlohmann::json questions(DemoServer& server, const std::string& accountId,
                                    const std::string& examId, const std::string& subject,
                                    const std::string& paperId);
    // Every "/pic/..." text of the value made absolute on the service's address.
    static void absolutePictures(nlohmann::json& value, const std::string& baseURL);

    // The semesters of the seeded exams.
    static constexpr const char* firstSemester = "2015-2016学年第一学期";
    static constexpr const char* secondSemester = "2015-2016学年第二学期";
    // The wrong question of 王小明 (10001) that carries the seeded note, and the question shown with the
    // older mark format only.
    static constexpr const char* notedQuestionId = "P-E3-数学-Q15";
    static constexpr const char* olderMarksQuestionId = "P-E3-数学-Q8";
    // The paper whose written questions also show a two-picture sheet with every kind of newer mark, an
    // answer that is the answer banner alone, three top-student answers and a paper not yet uploaded
    // (the first four written questions other than the two above, in that order).
    static constexpr const char* showcasePaperId = "P-E3-数学";
};
