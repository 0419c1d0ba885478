#pragma once
// Keyed archiving of property lists (Value trees, usually dictionaries) to bytes and back, as the
// platform's NSKeyedArchiver / NSKeyedUnarchiver are used by the account records and the cache.
// The format is our own: a tagged binary that keeps every kind exactly (integer versus real, data,
// null, text with any bytes). Dates are Values holding epoch seconds (reals).
//
// Layout: "QKA1", then one value: a tag byte (0 null, 1 false, 2 true, 3 integer: 8 bytes little endian,
// 4 real: 8 bytes IEEE little endian, 5 text / 6 data: length then bytes, 7 array: count then values,
// 8 dictionary: count then key (length, bytes) and value pairs); lengths and counts are LEB128.
//
// Threading: stateless, safe from any thread.
#include <optional>
#include <string>

#include "Value.h"

class NSKeyedArchiver {
public:
    static Bytes archivedDataWithRootObject(const Value& root);
};

class NSKeyedUnarchiver {
public:
    // nullopt (and a reason in `error`) for bytes that are not a whole archive.
    static std::optional<Value> unarchiveObjectWithData(const Bytes& data, std::string* error = nullptr);
};
