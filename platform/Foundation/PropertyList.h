#pragma once
// Property lists (the app's resource tables such as ZBErrors.plist) read into Value, through libplist
// (kept out of this header). XML and binary property lists are both read; XML is written.
//
// Kinds: dict → dictionary, array → array, string → text, integer → integer, real → real,
// true/false → bool, data → data, date → real (epoch seconds), uid → integer.
//
// Threading: stateless, safe from any thread.
#include <optional>
#include <string>

#include "Value.h"

namespace PropertyList {
// nullopt (and a reason in `error`) when the bytes are not a property list.
std::optional<Value> fromBytes(const void* data, std::size_t size, std::string* error = nullptr);
std::optional<Value> fromBytes(const Bytes& bytes, std::string* error = nullptr);
std::optional<Value> fromFile(const std::string& path, std::string* error = nullptr);
// An XML property list of `value` (null Values, which plists cannot hold, are left out).
std::string toXML(const Value& value);
}  // namespace PropertyList
