/*
 * Checks the kind of each server value before passing it on, without converting between kinds.
 */
#include "ZBPracticeJSON.h"

namespace ZBPracticeJSON {

std::optional<std::string> text(const Value& value) {
    if (value.isString()) return value.string();
    return std::nullopt;
}

Value number(const Value& value) {
    return value.isInteger() || value.isReal() ? value : Value();
}

std::vector<const Value*> objects(const Value& value) {
    std::vector<const Value*> result;
    for (const Value& element : value.array()) {
        // These are pointers to the elements, not copies, so the result must not outlive the array
        // it was read from.
        if (element.isDictionary()) result.push_back(&element);
    }
    return result;
}

}  // namespace ZBPracticeJSON
