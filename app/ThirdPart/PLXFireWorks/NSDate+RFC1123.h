#pragma once
// HTTP dates: parsing the three forms a server may send (RFC 1123, RFC 850, asctime) and writing the
// RFC 1123 form in GMT. Dates are seconds since 1970.
//
// Threading: stateless, safe from any thread.
#include <optional>
#include <string>

// "Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT" or "Sun Nov  6 08:49:37 1994" (local
// time). GMT and UTC mean UTC; the device's own zone names mean local time. None for any other text.
std::optional<double> plx_dateFromRFC1123(const std::string& text);
// "Sun, 06 Nov 1994 08:49:37 GMT" (whole seconds); none when the date cannot be formatted.
std::optional<std::string> plx_RFC1123String(double date);
