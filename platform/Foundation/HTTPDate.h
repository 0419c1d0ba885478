#pragma once
// The three date forms of HTTP (RFC 9110 §5.6.7), always GMT and in the C locale whatever the device:
//   RFC 1123 "Sun, 06 Nov 1994 08:49:37 GMT" (the one to write),
//   RFC 850  "Sunday, 06-Nov-94 08:49:37 GMT" (two-digit years 70-99 are 19xx, 00-69 are 20xx),
//   asctime  "Sun Nov  6 08:49:37 1994".
//
// Threading: stateless, safe from any thread.
#include <optional>
#include <string>
#include <string_view>

#include "NSDate.h"

enum class HTTPDateForm { RFC1123, RFC850, Asctime };

std::string httpDateString(NSTimeInterval date, HTTPDateForm form = HTTPDateForm::RFC1123);
// Any of the three forms (surrounding white space allowed); nullopt for anything else or a
// date that does not exist.
std::optional<NSTimeInterval> httpDateFromString(std::string_view text);
