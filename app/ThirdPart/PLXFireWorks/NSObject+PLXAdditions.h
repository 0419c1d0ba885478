#pragma once
// The JSON shape check of the response validation. A validator is a JSON tree whose leaves name the
// expected kind: "NSString", "NSNumber", "NSArray", "NSDictionary", "NSNull", "NSData" or "NSObject"
// (anything). Dictionaries are checked key by key (a missing key fails, a null value passes); an array
// validator's first element checks every element.
//
// Threading: stateless, safe from any thread.
#include "Value.h"

bool plx_checkJson(const Value& json, const Value& validator);
