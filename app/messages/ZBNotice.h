#pragma once
// ZBNotice: one stored notice, counted for the unread badge.
// A stored record of the account database (table "ZBNotice"); its behaviour comes with its feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBNotice : public ZBModelClass<ZBNotice> {
public:
    static const ClassInfo& staticClassInfo();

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
