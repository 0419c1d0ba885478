#pragma once
// DemoTeacherRoutes: the teachers of the student's class and their comments on the student's exams.
//
//   GET  /v1/teachers/{id}                         {name, avatar (absolute), subject, phone, commentCount,
//                                                  thankCount}; only a teacher of the signed-in student
//   GET  /v1/exams/{exam}/comments                 [{commentId, time ms, subject, teacherId, teacherName,
//                                                  teacherAvatar, content, thank 0|1}], oldest first;
//                                                  code 1 (msg "暂无评语") when the exam has none
//   POST /v1/exams/{exam}/comments/{comment}/thank marks the comment thanked and counts it for the teacher
//                                                  once; every tap is answered with success
//
// The seed gives 王小明's (10001) class two teachers — the 数学 teacher who also set the practice seed's
// tutorings and an 英语 teacher — and two comments on his newest exam, the second already thanked.
//
// Threading: routes are added before the server starts; handlers run on worker threads and keep their
// state in the database only.
class DemoDatabase;
class DemoServer;

struct DemoTeacherRoutes {
    static void add(DemoServer& server);
    static void seed(DemoDatabase& database);

    static constexpr const char* mathTeacherId = "T-1001";
    static constexpr const char* mathTeacherName = "赵老师";
    static constexpr const char* mathTeacherPhone = "13800001001";
    static constexpr long long mathTeacherThanks = 12;
    static constexpr const char* englishTeacherId = "T-1002";
    static constexpr const char* englishTeacherName = "钱老师";
    static constexpr const char* englishTeacherPhone = "13800001002";
    static constexpr long long englishTeacherThanks = 5;
    // The comments on the newest exam (DemoScoreRoutes::newestExamId), in server order.
    static constexpr const char* mathCommentId = "C-E3-1";
    static constexpr const char* englishCommentId = "C-E3-2";  // thanked
    static constexpr const char* mathComment =
        "函数与导数部分失分较多，建议把错题本里的导数题再做一遍，每天坚持练两道综合题。";
    static constexpr const char* englishComment = "完形填空进步明显，阅读理解还要加强精读训练，继续加油！";
    static constexpr int notFoundCode = 20101;
};
