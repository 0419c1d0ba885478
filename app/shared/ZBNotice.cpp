/*
 * Turns notice JSON into records and works out the version a history pull starts from. Each
 * property is looked up under its mapped JSON key and reduced to text, so an absent key reads as
 * empty. The start version comes from the stored rows, and from the authorization centre only when
 * they give none.
 */
#include "ZBNotice.h"

#include "AuthorizationCenter.h"

const ClassInfo& ZBNotice::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBNotice, &ZBModel::staticClassInfo(), ZB_NOTICE_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBNotice::staticClassInfo());
}  // namespace

namespace {

// Notice JSON values are text; numbers count by their decimal text, anything else as empty.
std::string textOf(const Value* value) {
    if (!value) return {};
    if (value->isString()) return value->string();
    if (value->isInteger() || value->isReal()) return value->stringValue();
    return {};
}

}  // namespace

std::map<std::string, std::string> ZBNotice::modelCustomPropertyMapper() const {
    return {{"timestamp", "time_stamp"}, {"title", "body"}};
}

std::shared_ptr<ZBNotice> ZBNotice::noticeWithContent(const std::string& content) {
    auto json = Value::fromJSON(content);
    if (!json || !json->isDictionary()) return nullptr;
    auto notice = object();
    const auto mapper = notice->modelCustomPropertyMapper();
    auto keyOf = [&](const std::string& property) {
        auto mapped = mapper.find(property);
        // A property without a mapping is its own key: "title" is read from "body", but "url" from
        // "url".
        return mapped == mapper.end() ? property : mapped->second;
    };
    auto read = [&](const std::string& property) { return textOf(json->find(keyOf(property))); };
    notice->setTitle(read("title"));
    notice->setType(read("type"));
    notice->setUrl(read("url"));
    notice->setTimestamp(read("timestamp"));
    notice->setMode(read("mode"));
    notice->setData(read("data"));
    // The notice id, version and read flag are not taken from the JSON; they are still as object()
    // left them.
    return notice;
}

std::string ZBNotice::latestVersion() {
    // As text "9" would sort above "10"; the cast compares them as numbers.
    auto rows = excuteQueryWithCriteria("order by CAST(version AS INTEGER) desc limit 1");
    if (rows.empty() || !rows.front()->version()) return {};
    return *rows.front()->version();
}

std::string ZBNotice::pullVersion() {
    std::string latest = latestVersion();
    if (!latest.empty()) return latest;
    auto cleared = AuthorizationCenter::defaultCenter().noticeLatestVersion();
    return cleared ? *cleared : std::string();
}
