#pragma once
// ZBWrongQuestionService: the wrong-question book's requests and its reads of the stored questions. It
// refreshes the book's subjects with their semester counts (keeping a subject's new-content mark and
// detail mode while its count is unchanged) and the questions of one subject, marks a question mastered
// or takes it back, posts and deletes the note of a question, and lists the stored questions by semester
// or the mastered ones. Each refresh writes in one transaction; a write that fails leaves the old rows and
// reports a storage failure. An answer whose `data` (or "questions") has the wrong kind stores nothing and
// fails with the server-error text; a missing one changes nothing and succeeds. A subject refresh failing
// with code 1 empties both subject tables. Every value goes into the local statements bound; the note delete
// puts the question id into one percent-encoded path segment.
//
// Threading: start on the main thread; the blocks run on the main queue, after the writes. The reads
// block the caller on the account database's queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBNetWorkError.h"
#include "ZBWQQuestionModel.h"
#include "ZBWQSubjectsModel.h"

class ZBWrongQuestionService {
public:
    using Done = std::function<void()>;
    using Failure = std::function<void(const ZBNetWorkError&)>;
    using QuestionList = std::vector<std::shared_ptr<ZBWQQuestionModel>>;
    using SubjectList = std::vector<std::shared_ptr<ZBWQSubjectsModel>>;

    static constexpr const char* subjectsPath = "/mapi/v1/wrong-info";
    static constexpr const char* questionsPath = "/v1/wrong-items";
    static constexpr const char* markPath = "/v1/wrong-items/mark";
    static constexpr const char* notePath = "/mapi/v1/wrong-info/note";

    static void getSubjectsListSuccess(Done success, Failure failure);
    static void getQuestionListWithSubjectName(const std::string& subject, Done success, Failure failure);
    // The subject's questions (mastered or not) grouped by semester, the semester with the newest exam
    // first, each group in served order; none when there is none. The records are list reads
    // (ZBWQQuestionModel::listColumns): what the list shows, without the exam, answers and note.
    static std::optional<std::vector<QuestionList>> fetchQuestionListWithSubject(const std::string& subject,
                                                                                 bool master);
    // Reads the rest of a list-read question into it: from its own row while that still has the same
    // subject, semester and question id, else from the row that has them now (a refresh since the list
    // read renumbers the rows); a whole record is left as it is. False when no stored row names the
    // question any more (the record then stays a list read).
    static bool completeQuestion(ZBWQQuestionModel& question);
    // The book's stored subjects in stored order.
    static SubjectList fetchStoredSubjects();
    // Clears the subject's new-content mark in its stored row (the record itself keeps its mark). The
    // store's refusal as a storage error; none when written.
    static std::optional<ZBNetWorkError> clearNewContentMark(const ZBWQSubjectsModel& subject);
    // Stores the subject's detail mode (1 practice, 0 review) in its stored row and on the record. The
    // store's refusal as a storage error (the record still takes the mode); none when written.
    static std::optional<ZBNetWorkError> storeMode(ZBWQSubjectsModel& subject, bool practice);
    // The subject's mastered questions in served order; none when there is none.
    static std::optional<QuestionList> fetchRecycleQuestionsWithSubject(const std::string& subject);
    // `master` 1 marks mastered, 0 takes back. On success the stored question takes the sent value, and
    // the subject's not-reviewed count moves by one only when the flag really changed (never below 0).
    static void graspQuestionWithQuestionId(const std::string& questionId, const std::string& subject,
                                            int master, Done success, Failure failure);
    // Uploads the local pictures, then posts the note with their addresses joined by ",".
    static void postNoteWithQuestionId(const std::string& questionId,
                                       const std::vector<std::string>& imageUrls, const std::string& text,
                                       Done success, Failure failure);
    static void deleteNoteWithQuestionId(const std::string& questionId, Done success, Failure failure);
    // What the calls do with an answer's `data` (nullptr when missing): store it, or the error to report.
    static std::optional<ZBNetWorkError> storeSubjects(const Value* data);
    static std::optional<ZBNetWorkError> storeQuestions(const Value* data, const std::string& subject);
    static std::optional<ZBNetWorkError> storeMark(const std::string& questionId, const std::string& subject,
                                                   int master);
    // The path of the note delete: the note path and the id as one percent-encoded segment.
    static std::string notePathForQuestionId(const std::string& questionId);
};
