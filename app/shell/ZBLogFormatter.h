#pragma once
// ZBLogFormatter: the app's console line. "<date> <glyph>/<file>: [<function>|<line>]: "<message>"",
// the date as "yyyy-MM-dd HH:mm:ss:SSS" in the local zone (calendar year), the glyph by level: error Ⓔ,
// warning Ⓦ, info Ⓘ, debug Ⓓ, anything else Ⓥ. install() makes it the formatter of the app's logging.
//
// Threading: safe from any thread (the shared date formatter is made once and only read).
#include <string>

#include "Log.h"

class ZBLogFormatter {
public:
    ZBLogFormatter();
    std::string formatLogMessage(const LogLine& message) const;
    // The logging framework's flags: 1 error, 2 warning, 4 info, 8 debug, others verbose.
    static std::string levelForLogWithFlag(int flag);
    static int flagForLevel(LogLevel level);
    // Installs a formatter of this kind for every line of the process.
    static void install();
};
