/*
 * Keeps the student's wrong-question book in local tables in step with the server. The answer to a
 * list request or a mastered mark goes to a store method, which checks what it needs, queues its
 * changes on one ZBTableRefresh and runs them; finish then reports the outcome to the caller.
 * Reads for the screens use only the tables. Questions from fetchQuestionListWithSubject are
 * partly filled and need completeQuestion before their answers or note are used. Notes are sent to
 * the server without changing the stored rows.
 */
#include "ZBWrongQuestionService.h"

#include <algorithm>
#include <map>

#include "URLEncode.h"
#include "ZBFireworkAnswer.h"
#include "ZBImageService.h"
#include "ZBRecordJSON.h"
#include "ZBTableRefresh.h"
#include "ZBWQExamInfoModel.h"
#include "ZBWQSubjectsModel.h"

namespace {

// True for an empty list. The value must already be known to be an array, which the callers test
// first.
bool allObjects(const Value& list) {
    return std::all_of(list.array().begin(), list.array().end(),
                       [](const Value& v) { return v.isDictionary(); });
}

// Judges the whole answer before storeSubjects queues any removal, so one bad element rejects the
// answer and leaves the old rows in place. A missing or null semesterList is accepted; another
// non-array, or an array holding something other than objects, is not.
bool wellFormedSubjects(const Value& data) {
    if (!data.isArray() || !allObjects(data)) return false;
    for (const Value& subject : data.array()) {
        const Value* semesters = subject.find("semesterList");
        if (semesters && !semesters->isNull() && !(semesters->isArray() && allObjects(*semesters)))
            return false;
    }
    return true;
}

// An empty `error` means the store step succeeded. The store call is evaluated as an argument, so
// the tables are already written when `success` runs. Either callback may be empty.
void finish(const std::optional<ZBNetWorkError>& error, const ZBWrongQuestionService::Done& success,
            const ZBWrongQuestionService::Failure& failure) {
    if (error) {
        if (failure) failure(*error);
    } else if (success) {
        success();
    }
}

}  // namespace

void ZBWrongQuestionService::getSubjectsListSuccess(Done success, Failure failure) {
    ZBFireworkAnswer::send(
        subjectsPath, Value(), PLXRequestMethodGET,
        [success, failure](const Value* data) { finish(storeSubjects(data), success, failure); },
        [failure](const ZBNetWorkError& error) {
            // The "no data" code means that the book is empty, so the stored subjects and
            // semesters go too. Other errors leave the tables as they were, and the caller's
            // `failure` is told in both cases.
            if (error.hasErrorCode(ZBNetWorkError::noDataCode)) {
                ZBTableRefresh(ZBWQSubjectsModel::cls())
                    .removeAll(ZBWQSubjectsModel::cls())
                    .removeAll(ZBWQExamInfoModel::cls())
                    .run();
            }
            if (failure) failure(error);
        });
}

// Replaces all stored subjects and semesters with the answer's, carrying over the local flags
// where a subject's count is unchanged. A missing or null answer counts as success and changes
// nothing, while an empty array clears both tables.
std::optional<ZBNetWorkError> ZBWrongQuestionService::storeSubjects(const Value* data) {
    if (!data || data->isNull()) return std::nullopt;
    if (!wellFormedSubjects(*data)) return ZBFireworkAnswer::malformedAnswer();
    // Read before the refresh removes the rows: `showFlag` and `isPractice` are taken from these
    // old records below.
    std::map<std::string, std::shared_ptr<ZBWQSubjectsModel>> before;
    for (auto& stored : ZBWQSubjectsModel::listAllObjects())
        before[stored->subjectName().value_or("")] = stored;

    ZBTableRefresh refresh(ZBWQSubjectsModel::cls());
    refresh.removeAll(ZBWQSubjectsModel::cls()).removeAll(ZBWQExamInfoModel::cls());
    for (const Value& element : data->array()) {
        auto subject = ZBWQSubjectsModel::initWithDictionary(element.dictionary());
        long long sum = 0;
        for (const Value& entry : element["semesterList"].array()) {
            auto semester = ZBWQExamInfoModel::initWithDictionary(entry.dictionary());
            // The link between a semester row and its subject, set here from the enclosing
            // element.
            semester->setSubjectName(subject->subjectName());
            refresh.write(semester);
            sum += semester->wrongNum().longLongValue();
        }
        // The subject's total is the sum over its semesters: counts of 3 and 5 store 8. It has to
        // be set before the comparison below, which uses it to detect a change.
        subject->setWrongNum(sum);
        auto old = before.find(subject->subjectName().value_or(""));
        // An unchanged total keeps the new-content mark and the chosen mode. A new subject, or one
        // whose total went from 8 to 9, gets the mark again and loses its stored mode.
        if (!before.empty() && old != before.end() && old->second->wrongNum() == subject->wrongNum()) {
            subject->setShowFlag(old->second->showFlag());
            subject->setIsPractice(old->second->isPractice());
        } else {
            subject->setShowFlag(true);
            subject->setIsPractice(Value());
        }
        refresh.write(subject);
    }
    if (!refresh.run()) return refresh.storageError();
    return std::nullopt;
}

void ZBWrongQuestionService::getQuestionListWithSubjectName(const std::string& subject, Done success,
                                                            Failure failure) {
    ZBFireworkAnswer::send(
        questionsPath, Value{{"subject", subject}, {"index", -1}}, PLXRequestMethodGET,
        [subject, success, failure](const Value* data) {
            finish(storeQuestions(data, subject), success, failure);
        },
        failure);
}

// Replaces the stored questions of one subject and leaves those of other subjects alone. All
// checks come before the removal is queued, so a malformed answer costs no rows.
std::optional<ZBNetWorkError> ZBWrongQuestionService::storeQuestions(const Value* data,
                                                                     const std::string& subject) {
    if (data && !data->isNull() && !data->isDictionary()) return ZBFireworkAnswer::malformedAnswer();
    const Value* questions = data ? data->find("questions") : nullptr;
    // Without a `questions` value the old rows stay and the call succeeds. An empty array goes on
    // instead, and removes the subject's rows without writing new ones.
    if (!questions || questions->isNull()) return std::nullopt;
    if (!questions->isArray() || !allObjects(*questions)) return ZBFireworkAnswer::malformedAnswer();
    ZBTableRefresh refresh(ZBWQQuestionModel::cls());
    refresh.remove(ZBWQQuestionModel::cls(), {"subject"}, {Value(subject)});
    for (const Value& element : questions->array()) {
        auto question = ZBWQQuestionModel::initWithDictionary(element.dictionary());
        // Stored under the requested name, the same one the removal above matches, so the next
        // refresh finds these rows again.
        question->setSubject(subject);
        // Kept as a column of its own because list reads order semesters by it and do not load
        // `examTime`.
        question->setTimestamp(ZBWQQuestionModel::timestampOfExamTime(question->examTime()));
        question->setPictureArrString(ZBRecordJSON::compactText(element, "pictureArr"));
        question->setMyAnswerString(ZBRecordJSON::compactText(element, "myAnswerArr"));
        question->setXbAnswerArrString(ZBRecordJSON::compactText(element, "xbAnswerArr"));
        question->setNotePicsArrString(ZBRecordJSON::compactText(element, "notePics"));
        // The key-by-key mapping put the array's text there; only a non-empty list sets it.
        question->setXbAnswer(ZBRecordJSON::joinedTexts(element, "xbAnswer"));
        refresh.write(question);
    }
    if (!refresh.run()) return refresh.storageError();
    return std::nullopt;
}

std::optional<std::vector<ZBWrongQuestionService::QuestionList>>
ZBWrongQuestionService::fetchQuestionListWithSubject(const std::string& subject, bool master) {
    // One read, put in served order here (sorting the short list of records costs less than having the
    // database sort whole rows) and cut into semesters; the semester with the newest exam among its
    // questions comes first (ties by name, a missing name first).
    auto questions = ZBWQQuestionModel::excuteQueryWithColumns(ZBWQQuestionModel::listColumns(),
                                                               "where subject = ? and master = ?",
                                                               {Value(subject), Value(master ? 1 : 0)});
    if (questions.empty()) return std::nullopt;
    std::sort(questions.begin(), questions.end(),
              [](const auto& a, const auto& b) { return a->Id() < b->Id(); });
    struct Semester {
        long long newest;
        QuestionList questions;
    };
    std::vector<Semester> semesters;
    // Maps a semester name to its position in `semesters`; questions without a name share the
    // empty key and so form one group.
    std::map<std::optional<std::string>, std::size_t> index;
    for (auto& question : questions) {
        question->setListRead(true);
        // The size passed is the position a new group will get; for a known name emplace adds
        // nothing and returns the old position. Rows 1 (A, time 100), 2 (B, 300) and 3 (A, 200)
        // give A at 0 with newest 200 and B at 1 with newest 300, so the result is B with row 2,
        // then A with rows 1 and 3.
        auto [at, added] = index.emplace(question->semesterName(), semesters.size());
        if (added) semesters.push_back({question->timestamp(), {}});
        Semester& semester = semesters[at->second];
        semester.newest = std::max(semester.newest, question->timestamp());
        semester.questions.push_back(std::move(question));
    }
    std::stable_sort(semesters.begin(), semesters.end(), [](const Semester& a, const Semester& b) {
        if (a.newest != b.newest) return a.newest > b.newest;
        // front() is valid because a group gets its first question in the same pass that creates
        // it.
        return a.questions.front()->semesterName() < b.questions.front()->semesterName();
    });
    std::vector<QuestionList> groups;
    groups.reserve(semesters.size());
    for (Semester& semester : semesters) groups.push_back(std::move(semester.questions));
    return groups;
}

// Fills a list-read question in place from its full row. Returns true at once for a question that
// is already complete, and false, with the question untouched, when no row names it any more.
bool ZBWrongQuestionService::completeQuestion(ZBWQQuestionModel& question) {
    if (!question.isListRead()) return true;
    // The row it was read from while that row still names it (an id can come in two exams of a
    // semester), else the row that names it now.
    auto text = [](const std::optional<std::string>& value) { return value ? Value(*value) : Value(); };
    // `is` also matches NULL, which `=` would not, so a question without a semester name is still
    // found. `Id = ?` is 1 for the original row and sorts first: with rows 12 and 40, Id 40 picks
    // row 40, while a vanished Id 41 falls back to row 12.
    const auto rows = ZBWQQuestionModel::excuteQueryWithCriteria(
        "where subject is ? and semesterName is ? and questionId is ? order by Id = ? desc, Id limit 1",
        {text(question.subject()), text(question.semesterName()), text(question.questionId()),
         Value(question.Id())});
    if (rows.empty()) return false;
    // Copies the whole record, including its list-read flag, which is false by default, so a
    // second call returns early.
    question = *rows.front();
    return true;
}

// Gives the mastered questions as one flat list in Id order. Whole rows are read here, so these
// records need no completeQuestion.
std::optional<ZBWrongQuestionService::QuestionList> ZBWrongQuestionService::fetchRecycleQuestionsWithSubject(
    const std::string& subject) {
    auto questions = ZBWQQuestionModel::excuteQueryWithCriteria(
        "where subject = ? and master = 1 order by Id ASC", {Value(subject)});
    if (questions.empty()) return std::nullopt;
    return questions;
}

void ZBWrongQuestionService::graspQuestionWithQuestionId(const std::string& questionId,
                                                         const std::string& subject, int master, Done success,
                                                         Failure failure) {
    ZBFireworkAnswer::send(
        markPath, Value{{"questionId", questionId}, {"subject", subject}, {"master", master}},
        PLXRequestMethodPOST,
        [questionId, subject, master, success, failure](const Value*) {
            finish(storeMark(questionId, subject, master), success, failure);
        },
        failure);
}

// Applies a mark the server has accepted to the first stored row with this id and subject, and
// adjusts the subject's count in the same refresh. A question that is not stored counts as
// success.
std::optional<ZBNetWorkError> ZBWrongQuestionService::storeMark(const std::string& questionId,
                                                                const std::string& subject, int master) {
    auto found = ZBWQQuestionModel::excuteQueryWithCriteria("where questionId = ? and subject = ?",
                                                            {Value(questionId), Value(subject)});
    if (found.empty()) return std::nullopt;
    auto question = found.front();
    const bool mastered = master != 0;
    // Compared before setMaster overwrites the old value. Repeating the same mark must not move
    // the subject's count a second time.
    const bool changed = question->master() != mastered;
    question->setMaster(mastered);
    ZBTableRefresh refresh(ZBWQQuestionModel::cls());
    refresh.update(question);
    if (changed) {
        auto subjects = ZBWQSubjectsModel::excuteQueryWithCriteria("where subjectName = ?",
                                                                   {Value(question->subject().value_or(""))});
        if (!subjects.empty()) {
            auto row = subjects.front();
            // Mastering takes one off and unmastering adds one: 3 becomes 2 or 4. The next line
            // holds the result at 0 when the stored count was already 0.
            const long long count = row->noReviewCount().longLongValue() + (mastered ? -1 : 1);
            row->setNoReviewCount(std::max(0LL, count));
            refresh.update(row);
        }
    }
    if (!refresh.run()) return refresh.storageError();
    return std::nullopt;
}

void ZBWrongQuestionService::postNoteWithQuestionId(const std::string& questionId,
                                                    const std::vector<std::string>& imageUrls,
                                                    const std::string& text, Done success, Failure failure) {
    // The pictures go up first because the note request carries their uploaded addresses; if the
    // upload reports failure, no note is sent.
    ZBImageService::uploadImagesWithLocalImageUrls(
        imageUrls,
        [questionId, text, success, failure](const std::vector<std::string>& uploaded) {
            std::string pictures;
            // Joined with commas and none in front: two addresses a and b give "a,b", and no
            // pictures give an empty text.
            for (std::size_t i = 0; i < uploaded.size(); ++i) pictures += (i ? "," : "") + uploaded[i];
            ZBFireworkAnswer::send(
                notePath, Value{{"questionId", questionId}, {"pictures", pictures}, {"text", text}},
                PLXRequestMethodPOST,
                [success](const Value*) {
                    if (success) success();
                },
                failure);
        },
        failure);
}

void ZBWrongQuestionService::deleteNoteWithQuestionId(const std::string& questionId, Done success,
                                                      Failure failure) {
    ZBFireworkAnswer::send(
        notePathForQuestionId(questionId), Value(), PLXRequestMethodDELETE,
        [success](const Value*) {
            if (success) success();
        },
        failure);
}

std::string ZBWrongQuestionService::notePathForQuestionId(const std::string& questionId) {
    // One segment: "/", "?", "#" and dots are escaped, so the id cannot reach another path.
    std::string segment;
    // The encoder leaves dots alone, so they are replaced here: the id "1.5/2" becomes
    // "1%2E5%2F2".
    for (char c : URLEncode::encodeURLComponent(questionId))
        segment += c == '.' ? std::string("%2E") : std::string(1, c);
    return std::string(notePath) + "/" + segment;
}

ZBWrongQuestionService::SubjectList ZBWrongQuestionService::fetchStoredSubjects() {
    return ZBWQSubjectsModel::listAllObjects();
}

// Writes the one column and leaves the passed record's own `showFlag` as it was.
std::optional<ZBNetWorkError> ZBWrongQuestionService::clearNewContentMark(const ZBWQSubjectsModel& subject) {
    return ZBTableRefresh::writeColumn(subject, "showFlag", Value(false));
}

// Sets the mode in the caller's record as well as in its column, as 1 for practice and 0
// otherwise. A null value is what storeSubjects leaves when no mode is carried over.
std::optional<ZBNetWorkError> ZBWrongQuestionService::storeMode(ZBWQSubjectsModel& subject, bool practice) {
    const Value stored(practice ? 1 : 0);
    subject.setIsPractice(stored);
    return ZBTableRefresh::writeColumn(subject, "isPractice", stored);
}
