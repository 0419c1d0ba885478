/*
 * Builds a request path from the given ids, sends the request and hands the outcome to a success
 * or a failure callback, either of which may be empty. The teacher and thank calls go through
 * ZBFireworkAnswer::send. The comments call drives PLXFirework itself, because it has to look at
 * the code of a failed answer before deciding which callback to run.
 */
#include "ZBTeacherService.h"

#include "PLXFirework.h"
#include "ZBFireworkAnswer.h"
#include "ZBNetworkUtil.h"
#include "ZBPracticeService.h"
#include "ZBTeacherInfo.h"

namespace {

// The error of an argument check: no code, the given message.
ZBNetWorkError refusal(const char* message) {
    ZBNetWorkError error;
    error.setMsg(message);
    return error;
}

}  // namespace

void ZBTeacherService::getTeacherInfoWithTeacherId(const std::string& teacherId,
                                                   std::function<void(const TeacherList&, bool)> success,
                                                   Failure failure) {
    // An empty id or one that is no plain token gives no path.
    auto path = ZBPracticeService::pathWithId(teacherPrefix, teacherId, "");
    if (!path) {
        if (failure) failure(refusal(emptyTeacherIdMessage));
        return;
    }
    ZBFireworkAnswer::send(
        *path, Value(), PLXRequestMethodGET,
        [success](const Value* data) {
            TeacherList teachers;
            // An answer without a dictionary is still a success, with an empty list, so callers
            // must check the list before they read its first entry.
            if (data && data->isDictionary()) teachers.push_back(ZBTeacherInfo::modelWithJSON(*data));
            if (success) success(teachers, false);
        },
        failure);
}

void ZBTeacherService::getExamCommentsWithExamId(const std::string& examId,
                                                 std::function<void(const Value& comments, bool)> success,
                                                 Failure failure) {
    auto path = ZBPracticeService::pathWithId(examPrefix, examId, "/comments");
    if (!path) {
        if (failure) failure(refusal(emptyExamIdMessage));
        return;
    }
    auto firework = PLXFirework::create(*path, Value(), PLXRequestMethodGET);
    firework->setSuccessBlock(
        [success, failure](const std::shared_ptr<PLXFirework>& answered) {
            const Value& response = answered->responseJSONObject();
            // A request that succeeded can still carry a failure in its body, so this check comes
            // before the data is handed on; otherwise the caller would take such an answer for
            // comments.
            if (auto error = ZBFireworkAnswer::bindingFailure(response)) {
                if (failure) failure(*error);
                return;
            }
            if (success) success(response["data"], false);
        },
        [success, failure](const std::shared_ptr<PLXFirework>& answered) {
            const Value& code = answered->responseJSONObject()["code"];
            // The code may come as a number or as text, so 1 and "1" both count as no comments. A
            // value of another kind goes on to the failure callback.
            if ((code.isNumber() || code.isString()) && code.longLongValue() == noCommentsCode) {
                if (success) success(Value(), false);
                return;
            }
            if (failure) failure(ZBNetworkUtil::filtedErrorWithOriginalResponse(answered));
        });
    // Started only now, when both blocks are in place to receive the answer.
    firework->resume();
}

void ZBTeacherService::thankWithExamId(const std::string& examId, const std::string& commentId,
                                       std::function<void()> success, Failure failure) {
    std::optional<std::string> path;
    // Built in two steps, the first result serving as the prefix of the second: exam "12" and
    // comment "7" give "/v1/exams/12/comments/7/thank". If either id is refused the path stays
    // empty and nothing is sent.
    if (auto exam = ZBPracticeService::pathWithId(examPrefix, examId, "/comments/"))
        path = ZBPracticeService::pathWithId(*exam, commentId, "/thank");
    if (!path) {
        if (failure) failure(refusal(emptyThankIdsMessage));
        return;
    }
    ZBFireworkAnswer::send(
        *path, Value(), PLXRequestMethodPOST,
        [success](const Value*) {
            if (success) success();
        },
        failure);
}
