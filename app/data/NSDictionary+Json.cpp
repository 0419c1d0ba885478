/*
 * Wraps the dictionary in a Value and returns that value's JSON text.
 */
#include "NSDictionary+Json.h"

std::optional<std::string> jsonString(const ValueDictionary& dictionary) {
    return Value(dictionary).toJSON();
}
