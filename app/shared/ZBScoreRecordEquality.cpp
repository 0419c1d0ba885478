/*
 * Compares and hashes records by walking the property list their class describes, so a new
 * property takes part without a change here. Both functions read the same properties plus the row
 * Id, which keeps equal records on equal hashes; a change to one must be matched in the other.
 * `hashValue` descends into arrays and dictionaries, and `combine` folds the parts into one
 * number.
 */
#include "ZBScoreRecordEquality.h"

#include <functional>
#include <string>

#include "ModelObject.h"

namespace {

const std::string kBaseName = "ModelObject";

// The result depends on the order of the calls, so lists with the same items in another order
// normally hash differently.
std::size_t combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

bool ZBScoreRecordEquality::isEqual(const ModelObject& a, const ModelObject& b) {
    // The class check comes first because the loop reads both records through the properties of
    // `a`.
    if (&a.classInfo() != &b.classInfo() || a.Id() != b.Id()) return false;
    for (const PropertyInfo* property : a.classInfo().properties(true, kBaseName)) {
        if (property->get(a) != property->get(b)) return false;
    }
    return true;
}

std::size_t ZBScoreRecordEquality::hash(const ModelObject& record) {
    std::size_t seed = std::hash<long long>()(record.Id());
    for (const PropertyInfo* property : record.classInfo().properties(true, kBaseName)) {
        seed = combine(seed, hashValue(property->get(record)));
    }
    return seed;
}

std::size_t ZBScoreRecordEquality::hashValue(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
            return 0;
        // Booleans and integers also go through double, so true hashes like 1. Adding 0.0 turns
        // -0.0 into 0.0.
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
            // 586 and 586.0 are equal, so they must hash alike.
            return std::hash<double>()(value.doubleValue() + 0.0);
        case Value::Type::Text:
            return std::hash<std::string>()(value.string());
        case Value::Type::Data:
            return std::hash<std::string>()(std::string(value.bytes().begin(), value.bytes().end()));
        case Value::Type::Array: {
            // Arrays start from 1 and dictionaries from 2, so an empty array, an empty dictionary
            // and null (0) get different hashes.
            std::size_t seed = 1;
            for (const Value& item : value.array()) seed = combine(seed, hashValue(item));
            return seed;
        }
        case Value::Type::Dictionary: {
            std::size_t seed = 2;
            for (const auto& [key, item] : value.dictionary()) {
                seed = combine(combine(seed, std::hash<std::string>()(key)), hashValue(item));
            }
            return seed;
        }
    }
    return 0;
}
