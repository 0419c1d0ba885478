#pragma once
// ZBTeacherService: the teacher calls — a teacher's information, the teachers' comments on an exam and a
// thank for one comment. Nothing is stored or cached. Comments answered with code 1 mean the exam has
// none: success with a null list. Ids go into the paths as one percent-encoded segment; an empty id (or
// one that is no plain token) fails at once, on the calling thread, with nothing sent.
//
// Threading: start on the main thread; the blocks of a sent request run on the main queue.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBNetWorkError.h"

class ZBTeacherInfo;

class ZBTeacherService {
public:
    using Failure = std::function<void(const ZBNetWorkError&)>;
    using TeacherList = std::vector<std::shared_ptr<ZBTeacherInfo>>;

    static constexpr const char* teacherPrefix = "/v1/teachers/";
    static constexpr const char* examPrefix = "/v1/exams/";
    static constexpr long long noCommentsCode = 1;
    static constexpr const char* emptyTeacherIdMessage = "teacherId为空";
    static constexpr const char* emptyExamIdMessage = "examId为空";
    static constexpr const char* emptyThankIdsMessage = "examId, commentId不能为空";

    // One teacher built from `data`; an empty list when `data` is no object.
    static void getTeacherInfoWithTeacherId(const std::string& teacherId,
                                            std::function<void(const TeacherList&, bool)> success,
                                            Failure failure);
    // The comment objects as they came (an array, or anything else the server sent); null for code 1.
    static void getExamCommentsWithExamId(const std::string& examId,
                                          std::function<void(const Value& comments, bool)> success,
                                          Failure failure);
    static void thankWithExamId(const std::string& examId, const std::string& commentId,
                                std::function<void()> success, Failure failure);
};
