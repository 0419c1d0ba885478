#pragma once
// The lenient field readers of the teacher records: a text is a string (a number is printed, so a
// numeric id still reads), an integer is a number or a numeric text, anything else is empty or 0.
//
// Threading: pure functions, safe from any thread.
#include <string>

#include "Value.h"

namespace ZBTeacherRecordFields {
std::string text(const Value& object, const char* key);
long long integer(const Value& object, const char* key);
}  // namespace ZBTeacherRecordFields
