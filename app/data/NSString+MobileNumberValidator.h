#pragma once
// The check of a mainland mobile phone number: "1", one of 30-39, 45, 47, 50-53, 55-59, 70, 76-78,
// 80-89, then eight digits (eleven in all). In the development environment (the caller passes the
// session's development switch) any text beginning with "11111111" passes as well.
//
// Threading: stateless; safe from any thread.
#include <string>

bool isMobileNumber(const std::string& text, bool isDevelopment);
