#pragma once
// ZBNotice: one stored notice of the account database (table "ZBNotice", unique by `noticeId`): a
// general notice (mode "0", listed by the notice centre, `url` its page) or a tutoring notice (mode "5",
// counted for the improve tab). Made from a message-box message whose content is notice JSON
// ({"body", "time_stamp", "type", "url", "mode", "data"}, every value read as text).
//
// Versions are message-box versions in decimal text; the greatest is found by integer value, so a pull
// never restarts below what was stored or cleared.
//
// Threading: a plain value object; the class-side queries block their caller on the account
// database's queue (any thread but that queue).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_NOTICE_FIELDS(FIELD)       \
    FIELD(Text, noticeId, NoticeId)   \
    FIELD(Text, version, Version)     \
    FIELD(Text, title, Title)         \
    FIELD(Text, type, Type)           \
    FIELD(Text, url, Url)             \
    FIELD(Text, timestamp, Timestamp) \
    FIELD(Text, mode, Mode)           \
    FIELD(Text, data, Data)           \
    FIELD(Flag, isRead, IsRead)

class ZBNotice : public ZBModelClass<ZBNotice> {
public:
    static const ClassInfo& staticClassInfo();

    // Property name → notice JSON key, for the two that differ.
    std::map<std::string, std::string> modelCustomPropertyMapper() const override;
    // A notice from notice JSON: each property from its key as text (a number gives its decimal text;
    // an array, object, bool or null gives ""). None when the content is not a JSON object.
    static std::shared_ptr<ZBNotice> noticeWithContent(const std::string& content);
    // The greatest stored version by value, or "".
    static std::string latestVersion();
    // Where the history pull starts: latestVersion, else the version stored when the notices were
    // last cleared, else "".
    static std::string pullVersion();

    ZB_RECORD_ACCESSORS(ZB_NOTICE_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_NOTICE_FIELDS)
};
