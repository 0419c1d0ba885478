/*
 * Fetches exams, questions, question details and paper statistics from the server and keeps all
 * but the statistics in the account database. Each store step checks the shape of the answer
 * before it touches a table, then makes its changes through a ZBTableRefresh and returns an error
 * or none. For stored data the success block carries nothing, and callers read the result with the
 * matching `fetch...` method. The question list must be stored before a detail answer, which only
 * updates existing rows. Statistics are summed directly from the answer and handed to the caller
 * as one Value.
 */
#include "ZBQuestionAnalysisService.h"

#include "ZBFireworkAnswer.h"
#include "ZBQASubjectsModel.h"
#include "ZBRecordJSON.h"
#include "ZBReportNumbers.h"
#include "ZBSubjectScoreModel.h"
#include "ZBTableRefresh.h"

using N = ZBReportNumbers;

namespace {

// True for an empty list. Callers test `isArray` first, because this check looks at the elements
// only and does not establish that the value is a list.
bool allObjects(const Value& list) {
    for (const Value& element : list.array())
        if (!element.isDictionary()) return false;
    return true;
}

// The six JSON-text columns of a question element; `all` false writes only the picture list.
void setJSONColumns(ZBQAQuestionModel& question, const Value& element, bool all) {
    question.setPictureArrString(ZBRecordJSON::compactText(element, "pictureArr"));
    // List answers stop here, leaving the remaining five columns to the detail answer. Passing
    // true writes all six, so a text that the answer lacks replaces the one stored before.
    if (!all) return;
    question.setRemarkString(ZBRecordJSON::compactText(element, "remark"));
    question.setRemark2String(ZBRecordJSON::compactText(element, "remark2"));
    question.setMyAnswerString(ZBRecordJSON::compactText(element, "myAnswerArr"));
    question.setXbAnswerArrString(ZBRecordJSON::compactText(element, "xbAnswerArr"));
    question.setNotePicsArrString(ZBRecordJSON::compactText(element, "notePics"));
}

// Keeps null apart from text: a null value becomes none instead of a string. The detail lookup
// depends on this, as it tests `myAnswer` for NULL.
std::optional<std::string> textOf(const Value& element, const char* key) {
    const Value& value = element[key];
    if (value.isNull()) return std::nullopt;
    return value.stringValue();
}

}  // namespace

namespace {
// Runs a store step of an answer and hands its outcome to the caller's blocks.
void finish(const std::optional<ZBNetWorkError>& error, const ZBQuestionAnalysisService::Done& success,
            const ZBQuestionAnalysisService::Failure& failure) {
    // Exactly one of the two outcomes is taken. Either block may be empty, since calling an empty
    // `std::function` would throw.
    if (error) {
        if (failure) failure(*error);
    } else if (success) {
        success();
    }
}
}  // namespace

// The failure block is passed on twice: inside the answer block for storage and shape errors, and
// directly to `send` for the failures it reports itself.
void ZBQuestionAnalysisService::getAnalysisListSuccess(Done success, Failure failure) {
    ZBFireworkAnswer::send(
        listPath, Value(), PLXRequestMethodGET,
        [success, failure](const Value* data) { finish(storeExamList(data), success, failure); }, failure);
}

// Replaces the whole stored exam list. Null data counts as success and changes nothing, whereas an
// empty array is a real answer and clears both tables.
std::optional<ZBNetWorkError> ZBQuestionAnalysisService::storeExamList(const Value* data) {
    if (!data || data->isNull()) return std::nullopt;
    bool wellFormed = data->isArray() && allObjects(*data);
    for (const Value& exam : data->array()) {
        // A missing or null "subjects" is accepted as an exam without papers. Any other value that
        // is not a list of objects rejects the entire answer, so one bad exam keeps the previous
        // list in place.
        const Value* subjects = exam.find("subjects");
        if (subjects && !subjects->isNull() && !(subjects->isArray() && allObjects(*subjects)))
            wellFormed = false;
    }
    if (!wellFormed) return ZBFireworkAnswer::malformedAnswer();
    ZBTableRefresh refresh(ZBQAExamInfoModel::cls());
    // Removals are entered before the writes; the other way round they would take the new rows
    // with them.
    refresh.removeAll(ZBQASubjectsModel::cls()).removeAll(ZBQAExamInfoModel::cls());
    for (const Value& element : data->array()) {
        auto exam = ZBQAExamInfoModel::initWithDictionary(element.dictionary());
        refresh.write(exam);
        for (const Value& paper : element["subjects"].array()) {
            auto subject = ZBQASubjectsModel::initWithDictionary(paper.dictionary());
            // The paper gets the exam's own id because `fetchExamInfosFromDB` finds papers by that
            // column alone.
            subject->setExamId(exam->examId());
            refresh.write(subject);
        }
    }
    if (!refresh.run()) return refresh.storageError();
    return std::nullopt;
}

// Exams come back in descending Id order, papers within each in ascending order. If exams A and B
// were written in that sequence, B is listed first, but the papers of A keep their sequence. None
// means no exam is stored.
std::optional<ZBQuestionAnalysisService::ExamList> ZBQuestionAnalysisService::fetchExamInfosFromDB() {
    auto exams = ZBQAExamInfoModel::listAllObjectsDescOrderby("Id");
    if (exams.empty()) return std::nullopt;
    // The papers live in their own table and are attached here with one query per exam.
    for (auto& exam : exams) {
        exam->setSubjectsArray(ZBQASubjectsModel::excuteQueryWithCriteria(
            "where examId = ? order by Id ASC", {Value(exam->examId().value_or(""))}));
    }
    return exams;
}

void ZBQuestionAnalysisService::getQuestionListWithSubject(const std::string& subject,
                                                           const std::string& examId, Done success,
                                                           Failure failure) {
    // The answer block copies `subject` and `examId`, as the caller's strings may be gone by the
    // time the answer arrives.
    ZBFireworkAnswer::send(
        itemsPath, Value{{"subject", subject}, {"examId", examId}}, PLXRequestMethodGET,
        [subject, examId, success, failure](const Value* data) {
            finish(storeQuestionList(data, subject, examId), success, failure);
        },
        failure);
}

std::optional<ZBNetWorkError> ZBQuestionAnalysisService::storeQuestionList(const Value* data,
                                                                           const std::string& subject,
                                                                           const std::string& examId) {
    if (!data || data->isNull()) return std::nullopt;
    if (!data->isArray() || !allObjects(*data)) return ZBFireworkAnswer::malformedAnswer();
    ZBTableRefresh refresh(ZBQAQuestionModel::cls());
    // Only the rows of this subject and exam are replaced; other papers stay. Details added to
    // these rows by earlier detail answers go with them.
    refresh.remove(ZBQAQuestionModel::cls(), {"subject", "examId"}, {Value(subject), Value(examId)});
    for (const Value& element : data->array()) {
        auto question = ZBQAQuestionModel::initWithDictionary(element.dictionary());
        // Stamped from the request so that the removal above and the later reads, which use the
        // same two values, match these rows whatever the element itself contains.
        question->setSubject(subject);
        question->setExamId(examId);
        setJSONColumns(*question, element, false);
        refresh.write(question);
    }
    if (!refresh.run()) return refresh.storageError();
    return std::nullopt;
}

// With `all` false only questions marked wrong are returned. None then has two possible meanings,
// no stored questions or no wrong ones, and the caller cannot tell them apart.
std::optional<ZBQuestionAnalysisService::QuestionList>
ZBQuestionAnalysisService::fetchQuestionListFromDBWithSubjectName(const std::string& subject,
                                                                  const std::string& examId, bool all) {
    // In the order the questions were served (and written).
    const char* criteria = all ? "where subject = ? and examId = ? order by Id ASC"
                               : "where subject = ? and examId = ? and isWrong = 1 order by Id ASC";
    auto questions = ZBQAQuestionModel::excuteQueryWithCriteria(criteria, {Value(subject), Value(examId)});
    if (questions.empty()) return std::nullopt;
    return questions;
}

// Returns the achieved sum first and the attainable sum second, or an empty array. Two questions
// with 3 of 5 and 4 of 10 points give {7, 15}.
ValueArray ZBQuestionAnalysisService::fetchScoreSummaryWithSubjectName(const std::string& subject,
                                                                       const std::string& examId) {
    auto rows = ZBQAQuestionModel::excuteQueryWithSql(
        "select sum(realScore) as realScore, sum(score) as score from ZBQAQuestionModel where subject = ? "
        "and "
        "examId = ?",
        {Value(subject), Value(examId)});
    if (rows.empty()) return {};
    const Value& real = rows.front()["realScore"];
    const Value& score = rows.front()["score"];
    // SQL `sum` over no rows still yields a row, with NULL in it, so this test and not the one for
    // empty rows catches a paper without stored questions.
    if (real.isNull() || score.isNull()) return {};
    return {real, score};
}

void ZBQuestionAnalysisService::getQuestionDetailInfoWithPaperId(const std::string& paperId,
                                                                 const std::string& questionId, Done success,
                                                                 Failure failure) {
    ZBFireworkAnswer::send(
        questionPath, Value{{"paperId", paperId}, {"questionId", questionId}}, PLXRequestMethodGET,
        [paperId, questionId, success, failure](const Value* data) {
            finish(storeQuestionDetail(data, paperId, questionId), success, failure);
        },
        failure);
}

// Adds details to a question that the list already stored. A question not in the table, like null
// data, ends in success without a write, so success alone does not prove that details are
// available.
std::optional<ZBNetWorkError> ZBQuestionAnalysisService::storeQuestionDetail(const Value* data,
                                                                             const std::string& paperId,
                                                                             const std::string& questionId) {
    if (data && !data->isNull() && !data->isDictionary()) return ZBFireworkAnswer::malformedAnswer();
    auto found = ZBQAQuestionModel::excuteQueryWithCriteria("where paperId = ? and questionId = ?",
                                                            {Value(paperId), Value(questionId)});
    if (!data || !data->isDictionary() || found.empty()) return std::nullopt;
    const Value& d = *data;
    // Only the first match is updated if several rows share the two ids.
    auto question = found.front();
    // These setters take the answer as the full truth: a null text clears the column instead of
    // keeping the older value.
    question->setPicture(textOf(d, "picture"));
    question->setName(textOf(d, "name"));
    question->setAnswer(textOf(d, "answer"));
    question->setMyAnswer(textOf(d, "myAnswer"));
    question->setClassNum(d["classNum"]);
    question->setClassScore(d["classScore"]);
    question->setClassManfen(d["classManfen"]);
    question->setGradeNum(d["gradeNum"]);
    question->setGradeScore(d["gradeScore"]);
    question->setGradeManfen(d["gradeManfen"]);
    question->setNoteText(textOf(d, "noteText"));
    setJSONColumns(*question, d, true);
    // Unlike the columns above, this one is overwritten only when a joined text exists.
    if (auto joined = ZBRecordJSON::joinedTexts(d, "xbAnswer")) question->setXbAnswer(joined);
    question->setType(d["type"].longLongValue());
    ZBTableRefresh refresh(ZBQAQuestionModel::cls());
    // The object came from the database, so its row is updated rather than written as a new one,
    // which would add a duplicate question.
    refresh.update(question);
    if (!refresh.run()) return refresh.storageError();
    return std::nullopt;
}

// A stored question whose `myAnswer` is NULL counts as not found. Null therefore tells the caller
// that details still have to be fetched, even if the question is already in the list.
std::shared_ptr<ZBQAQuestionModel> ZBQuestionAnalysisService::fetchQuestionDetailInfoFromDBWithPaperId(
    const std::string& paperId, const std::string& questionId) {
    auto found = ZBQAQuestionModel::excuteQueryWithCriteria(
        "where paperId = ? and questionId = ? and myAnswer is not NULL", {Value(paperId), Value(questionId)});
    return found.empty() ? nullptr : found.front();
}

void ZBQuestionAnalysisService::getQuestionStatWithPaperId(const std::string& paperId,
                                                           std::function<void(const Value&)> success,
                                                           Failure failure) {
    ZBFireworkAnswer::send(
        questionStatPath, Value{{"paperId", paperId}}, PLXRequestMethodGET,
        [paperId, success, failure](const Value* data) {
            Value summary;
            // The summary is filled only when no error is returned, so the success block never
            // sees a half-built one.
            if (auto error = questionStatSummary(data, paperId, summary)) {
                if (failure) failure(*error);
            } else if (success) {
                success(summary);
            }
        },
        failure);
}

// Sums the lost points per difficulty and picks the advice text. Null data is accepted and gives
// three zero sums with an empty detail list; `summary` is assigned only at the end, so an error
// leaves it untouched.
std::optional<ZBNetWorkError> ZBQuestionAnalysisService::questionStatSummary(const Value* data,
                                                                             const std::string& paperId,
                                                                             Value& summary) {
    const Value empty;
    const Value& d = data ? *data : empty;
    const Value& stats = d["questionStats"];
    if ((!d.isNull() && !d.isDictionary()) || (!stats.isNull() && !(stats.isArray() && allObjects(stats))))
        return ZBFireworkAnswer::malformedAnswer();
    float simple = 0, middle = 0, hard = 0;
    for (const Value& q : stats.array()) {
        const float score = N::single(q["score"]);
        const float real = N::single(q["realScore"]);
        // Points at the sum this question will add to; medium is preset and the switch redirects
        // it for hard and easy ones. A hard question with score 10 and realScore 4 adds 6 to
        // `hard`.
        float* sum = &middle;
        switch (N::difficulty(N::real(q["gradeScore"]), N::real(q["gradeNum"]), N::real(q["score"]))) {
            case ZBQuestionDifficulty::Hard:
                sum = &hard;
                break;
            case ZBQuestionDifficulty::Easy:
                sum = &simple;
                break;
            case ZBQuestionDifficulty::Medium:
                break;
        }
        *sum = (*sum + score) - real;
    }
    // The advice needs one unambiguous score row for the paper. With none or several, null is
    // passed and the advice text stays empty.
    auto rows = ZBSubjectScoreModel::excuteQueryWithCriteria("where paperId = ?", {Value(paperId)});
    const std::string judge =
        statJudge(simple, middle, hard, rows.size() == 1 ? rows.front().get() : nullptr);
    // A statistics answer without "questionDetails" hands on an empty list.
    const Value* details = d.find("questionDetails");
    summary = Value{{"questionDetails", details && !details->isNull() ? *details : Value::emptyArray()},
                    {"simpleLostScore", Value(simple)},
                    {"middleLostScore", Value(middle)},
                    {"hardLostScore", Value(hard)},
                    {"judge", judge}};
    return std::nullopt;
}

// Chooses the advice by rank first and by lost points second, so the sums matter only for a
// `gradeDefeatPercent` from 0.25 up to, but not including, 0.85. Without a row the result is
// empty, without even the closing sentence.
std::string ZBQuestionAnalysisService::statJudge(float simple, float middle, float hard,
                                                 const ZBSubjectScoreModel* row) {
    if (!row) return {};
    const float g = N::single(row->gradeDefeatPercent());
    std::string judge;
    // The comparison is made in double. The float nearest to 0.85 is slightly larger than the
    // double 0.85, so a value of exactly 0.85 lands in this branch.
    if (static_cast<double>(g) >= 0.85) {
        judge = "你的" + row->subject().value_or("") +
                "成绩非常优秀，错的基础题通常是因为不重视或者不细心造成的，你都不会的难题能对的人也不多。";
    } else if (g < 0.25f) {
        judge =
            "你本科成绩比较弱，你要上课认真听讲，理解概念，从基础知识开始多花时间练习，一步一步扎实学习，你的"
            "提升空间很大。";
    } else if (simple > middle && simple > hard) {
        judge =
            "你的简单题失分最多，不要说马虎，很可能是基础知识理解不到位。这部分其实提分最容易，需要重视起来，"
            "上课时认真听讲，"
            "多做一些基础练习。";
    } else if (middle > hard && middle > simple) {
        judge = "你的中等题失分最多，需要在掌握了基础知识后多做练习，把各项题目融汇贯通。";
    } else if (hard > middle && hard > simple) {
        judge =
            "你的难题失分最多，难题的提分比较困难，建议在掌握好基础知识的情况下多练习，多思考，可以尝试使用错"
            "题本之类的提分神器"
            "，举一反三。";
    }
    // Added to whatever was chosen above, so a tie still gives a non-empty text.
    return judge + "你可以使用Veltrasco试题解析或错题本看到每道题的难度和同学的得分率哦，快去试试吧。";
}
