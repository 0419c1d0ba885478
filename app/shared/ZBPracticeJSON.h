#pragma once
// ZBPracticeJSON: the strict readers the practice content classes map server objects with. A value of the
// wrong kind reads as empty (no text, a null number, an empty list), never as an error: a text is a string, a
// number is an integer or a real (a string is no number), a list is an array and
// an object is a dictionary.
//
// Threading: pure functions, safe from any thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"

namespace ZBPracticeJSON {

std::optional<std::string> text(const Value& value);
// The number, or null.
Value number(const Value& value);
// The elements of an array that are dictionaries; none for anything else.
std::vector<const Value*> objects(const Value& value);

// Each dictionary element of an array mapped by `make`, in order.
template <class T, class Make>
std::vector<std::shared_ptr<T>> mapObjects(const Value& value, Make make) {
    std::vector<std::shared_ptr<T>> result;
    for (const Value* element : objects(value)) result.push_back(make(*element));
    return result;
}

}  // namespace ZBPracticeJSON
