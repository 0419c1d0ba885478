#pragma once
// Compact JSON text of an array (no line breaks or indentation).
//
// Threading: stateless; safe from any thread.
#include <optional>
#include <string>

#include "Value.h"

std::optional<std::string> jsonString(const ValueArray& array);
