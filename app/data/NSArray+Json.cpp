/*
 * Serializes an array by wrapping it in a temporary Value for toJSON.
 */
#include "NSArray+Json.h"

std::optional<std::string> jsonString(const ValueArray& array) {
    return Value(array).toJSON();
}
