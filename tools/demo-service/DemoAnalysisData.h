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
// Picture addresses are stored as paths under "/pic/" and made absolute on the service's own address
// per request.
//
// Threading: the functions use DemoDatabase, which is safe from any worker thread.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

class DemoDatabase;
class DemoServer;
class DemoRequest;
class DemoResponse;

struct DemoAnalysisData {
    static void seed(DemoDatabase& database);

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
