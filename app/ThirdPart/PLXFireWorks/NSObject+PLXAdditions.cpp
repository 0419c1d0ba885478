/*
 * Compares a JSON tree with a validator tree by walking both together: containers recurse, and a
 * leaf is tested against the kind its validator names.
 */
#include "NSObject+PLXAdditions.h"

namespace {
bool isKind(const Value& value, const std::string& kind) {
    if (kind == "NSObject") return true;
    if (kind == "NSString") return value.isString();
    if (kind == "NSNumber") return value.isNumber();
    if (kind == "NSArray") return value.isArray();
    if (kind == "NSDictionary") return value.isDictionary();
    if (kind == "NSNull") return value.isNull();
    if (kind == "NSData") return value.isData();
    // An unknown kind name matches nothing.
    return false;
}
}  // namespace

bool plx_checkJson(const Value& json, const Value& validator) {
    if (json.isDictionary() && validator.isDictionary()) {
        for (const auto& [key, expected] : validator.dictionary()) {
            const Value* value = json.find(key);
            if (!value) return false;
            // A container recurses even when its validator is a leaf name: [1] under "NSArray"
            // reaches the last line, where isKind accepts it.
            if (value->isDictionary() || value->isArray()) {
                if (!plx_checkJson(*value, expected)) return false;
            } else if (!value->isNull() && !isKind(*value, expected.stringValue())) {
                return false;
            }
        }
        return true;
    }
    if (json.isArray() && validator.isArray()) {
        if (validator.empty()) return true;
        for (const auto& element : json.array()) {
            // Null gets no pass here, unlike in a dictionary: [null] fails against ["NSString"].
            if (!plx_checkJson(element, validator[0])) return false;
        }
        return true;
    }
    return isKind(json, validator.stringValue());
}
