/*
 * Turns parts of a server element into column text and column text back into lists. The reading
 * side goes through parsed, which admits only arrays and objects, and the list views then narrow
 * that to arrays. No state is kept, so calls need no order.
 */
#include "ZBRecordJSON.h"

std::optional<std::string> ZBRecordJSON::compactText(const Value& element, const std::string& key) {
    const Value* value = element.find(key);
    if (!value) return std::nullopt;
    return value->toJSON();
}

std::optional<Value> ZBRecordJSON::parsed(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    auto value = Value::fromJSON(*text);
    // Valid JSON that is a bare value, such as 12, is refused here as well.
    if (!value || !(value->isArray() || value->isDictionary())) return std::nullopt;
    return value;
}

namespace {
std::vector<std::string> texts(const Value& array) {
    std::vector<std::string> result;
    for (const Value& item : array.array())
        if (item.isString()) result.push_back(item.string());
    return result;
}
}  // namespace

std::optional<std::vector<std::string>> ZBRecordJSON::stringList(const std::optional<std::string>& text) {
    auto value = parsed(text);
    // The text "[]" passes and gives an empty list, which callers can tell from none.
    if (!value || !value->isArray()) return std::nullopt;
    return texts(*value);
}

std::optional<std::vector<std::vector<std::string>>> ZBRecordJSON::stringLists(
    const std::optional<std::string>& text) {
    auto value = parsed(text);
    if (!value || !value->isArray()) return std::nullopt;
    std::vector<std::vector<std::string>> result;
    for (const Value& item : value->array())
        if (item.isArray()) result.push_back(texts(item));
    return result;
}

std::optional<std::string> ZBRecordJSON::joinedTexts(const Value& element, const std::string& key) {
    const Value& list = element[key];
    if (!list.isArray() || list.array().empty()) return std::nullopt;
    std::string joined;
    for (std::size_t i = 0; i < list.array().size(); ++i) {
        if (i) joined += ",";
        // Nothing is skipped here, unlike in the list views: each element adds its stringValue, so
        // ["A","B"] gives "A,B".
        joined += list.array()[i].stringValue();
    }
    return joined;
}
