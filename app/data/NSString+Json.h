#pragma once
// JSON reading of a text: the value it holds (top-level fragments such as a bare number allowed).
//
// Threading: stateless; safe from any thread.
#include <optional>
#include <string>

#include "Value.h"

// nullopt when the text is not JSON.
std::optional<Value> jsonObject(const std::string& text);
