#pragma once
// Compact JSON text of a dictionary (no line breaks or indentation).
//
// Threading: stateless; safe from any thread.
#include <optional>
#include <string>

#include "Value.h"

// nullopt when the value is not a dictionary.
std::optional<std::string> jsonString(const ValueDictionary& dictionary);
