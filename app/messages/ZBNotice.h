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

    const std::optional<std::string>& noticeId() const { return noticeId_; }
    void setNoticeId(std::optional<std::string> value) { noticeId_ = std::move(value); }
    const std::optional<std::string>& version() const { return version_; }
    void setVersion(std::optional<std::string> value) { version_ = std::move(value); }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> value) { title_ = std::move(value); }
    const std::optional<std::string>& type() const { return type_; }
    void setType(std::optional<std::string> value) { type_ = std::move(value); }
    const std::optional<std::string>& url() const { return url_; }
    void setUrl(std::optional<std::string> value) { url_ = std::move(value); }
    const std::optional<std::string>& timestamp() const { return timestamp_; }
    void setTimestamp(std::optional<std::string> value) { timestamp_ = std::move(value); }
    const std::optional<std::string>& mode() const { return mode_; }
    void setMode(std::optional<std::string> value) { mode_ = std::move(value); }
    const std::optional<std::string>& data() const { return data_; }
    void setData(std::optional<std::string> value) { data_ = std::move(value); }
    bool isRead() const { return isRead_; }
    void setIsRead(bool value) { isRead_ = value; }

private:
    std::optional<std::string> noticeId_;
    std::optional<std::string> version_;
    std::optional<std::string> title_;
    std::optional<std::string> type_;
    std::optional<std::string> url_;
    std::optional<std::string> timestamp_;
    std::optional<std::string> mode_;
    std::optional<std::string> data_;
    bool isRead_ = false;
};
