#pragma once
// ZBScoreRecordEquality: equality and hash of the score records over every stored property and the row
// `Id`. Numbers compare by value (586 equals 586.0) and hash alike, so a record read back from its row
// equals the record that was written; a missing value equals only a missing value. The full-score refresh
// uses it to tell whether the newest exam changed.
//
// Threading: pure functions; safe from any thread on records no other thread changes.
#include <cstddef>

class ModelObject;
class Value;

class ZBScoreRecordEquality {
public:
    // Same class, same `Id`, and every property (stored ones and attached lists) equal.
    static bool isEqual(const ModelObject& a, const ModelObject& b);
    static std::size_t hash(const ModelObject& record);
    // A hash that agrees with Value equality (numbers by value).
    static std::size_t hashValue(const Value& value);
};
