/*
 * Passes the whole text to Value's parser and returns its answer unchanged.
 */
#include "NSString+Json.h"

std::optional<Value> jsonObject(const std::string& text) {
    return Value::fromJSON(text);
}
