#pragma once
// The MD5 digest of a text (also the key of the database registry's pool).
//
// Threading: stateless; safe from any thread.
#include <string>

// 32 lower-case hexadecimal digits of the MD5 digest of the text's bytes up to the first zero byte
// (an empty text gives the digest of no bytes).
std::string MD5(const std::string& text);
