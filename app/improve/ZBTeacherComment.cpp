/*
 * Turns one JSON object into a comment record, reading each field on its own, so a bad field does
 * not spoil the others and the caller gets an object back, never null.
 */
#include "ZBTeacherComment.h"

#include "ZBTeacherRecordFields.h"

using namespace ZBTeacherRecordFields;

std::shared_ptr<ZBTeacherComment> ZBTeacherComment::modelWithJSON(const Value& object) {
    auto comment = std::make_shared<ZBTeacherComment>();
    comment->commentId = text(object, "commentId");
    comment->time = integer(object, "time");
    comment->subject = text(object, "subject");
    comment->teacherId = text(object, "teacherId");
    comment->teacherName = text(object, "teacherName");
    comment->teacherAvatar = text(object, "teacherAvatar");
    comment->content = text(object, "content");
    comment->thank = integer(object, "thank");
    return comment;
}
