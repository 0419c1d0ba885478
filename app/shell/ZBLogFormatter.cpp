/*
 * Builds the console line for a log record and registers itself with the logging. install hands
 * over a closure that calls formatLogMessage, which joins the date, level glyph, file, stem, line
 * number and text.
 */
#include "ZBLogFormatter.h"

#include <memory>

#include "NSDateFormatter.h"

namespace {
// One formatter for the process; the week-based "YYYY" would be wrong around New Year.
const NSDateFormatter& sharedDateFormatter() {
    // Never deleted, so lines logged while the process shuts down can still be dated.
    static const NSDateFormatter* formatter = new NSDateFormatter("yyyy-MM-dd HH:mm:ss:SSS");
    return *formatter;
}

std::string fileNameOf(std::string_view path) {
    auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
}  // namespace

ZBLogFormatter::ZBLogFormatter() {
    (void)sharedDateFormatter();
}

std::string ZBLogFormatter::levelForLogWithFlag(int flag) {
    // Flags are matched exactly, not as a mask: 3 gives Ⓥ.
    switch (flag) {
        case 1:
            return "Ⓔ";
        case 2:
            return "Ⓦ";
        case 4:
            return "Ⓘ";
        case 8:
            return "Ⓓ";
        default:
            return "Ⓥ";
    }
}

int ZBLogFormatter::flagForLevel(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return 1;
        case LogLevel::Warning:
            return 2;
        case LogLevel::Info:
            return 4;
        case LogLevel::Debug:
            return 8;
        default:
            return 16;
    }
}

std::string ZBLogFormatter::formatLogMessage(const LogLine& message) const {
    // Our log lines carry no function name; the file's stem stands in its place.
    std::string file = fileNameOf(message.file);
    // Cuts at the first dot: "app/shell/ZBToast.cpp" gives the file "ZBToast.cpp" and the stem
    // "ZBToast". A name without a dot stays whole.
    std::string function = file.substr(0, file.find('.'));
    std::string line = sharedDateFormatter().stringFromDate(message.time);
    line += " " + levelForLogWithFlag(flagForLevel(message.level)) + "/" + file + ": [" + function + "|" +
            std::to_string(message.line) + "]: \"";
    line += message.message;
    line += "\"";
    return line;
}

void ZBLogFormatter::install() {
    auto formatter = std::make_shared<ZBLogFormatter>();
    // The closure shares ownership, which keeps the formatter alive after install returns.
    Log::setFormatter([formatter](const LogLine& line) { return formatter->formatLogMessage(line); });
}
