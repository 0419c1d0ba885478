#pragma once
// Logging (spdlog behind it, kept out of this header). Levels as the app's own logging uses them.
// A line formatter can be installed (the app shell installs the app's own); the default writes
// "time [level] message". Safe from any thread.
#include <functional>
#include <string>
#include <string_view>

enum class LogLevel { Verbose, Debug, Info, Warning, Error, Off };

struct LogLine {
    LogLevel level;
    double time;  // wall-clock seconds since 1970
    std::string_view file;
    int line;
    std::string_view message;
};

namespace Log {
void setLevel(LogLevel level);
LogLevel level();
// Replaces the line formatter; nullptr restores the default.
void setFormatter(std::function<std::string(const LogLine&)> formatter);
// Tests may capture lines (called after formatting, before the console sink). nullptr removes it.
void setCapture(std::function<void(LogLevel, const std::string&)> capture);
void write(LogLevel level, std::string_view message, std::string_view file = {}, int line = 0);
}  // namespace Log

#define QLOG(level, message) ::Log::write(level, (message), __FILE__, __LINE__)
#define QLOG_DEBUG(message) QLOG(LogLevel::Debug, message)
#define QLOG_INFO(message) QLOG(LogLevel::Info, message)
#define QLOG_WARN(message) QLOG(LogLevel::Warning, message)
#define QLOG_ERROR(message) QLOG(LogLevel::Error, message)
