#pragma once
// ZBRecordJSON: the JSON-text columns of the question records. A server array is stored as its compact
// JSON text (no column at all when the key is missing), and read back on every call: a missing, empty
// or malformed text, or one of another kind than the view expects, gives none; elements of the wrong
// kind are skipped. Also the top-student answer texts, joined by "," when there is at least one.
//
// Threading: pure functions, safe from any thread.
#include <optional>
#include <string>
#include <vector>

#include "Value.h"

struct ZBRecordJSON {
    // The compact JSON text of `element[key]`; none when the key is missing.
    static std::optional<std::string> compactText(const Value& element, const std::string& key);
    // The text parsed as JSON when it is an array or an object; none otherwise.
    static std::optional<Value> parsed(const std::optional<std::string>& text);
    // An array of texts (["u1","u2"]).
    static std::optional<std::vector<std::string>> stringList(const std::optional<std::string>& text);
    // An array of arrays of texts ([["u1"],["u2","u3"]]).
    static std::optional<std::vector<std::vector<std::string>>> stringLists(
        const std::optional<std::string>& text);
    // The texts of `element[key]` joined by ","; none when it is not an array of at least one element.
    static std::optional<std::string> joinedTexts(const Value& element, const std::string& key);
};
