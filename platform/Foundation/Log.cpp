/*
 * Filters log messages by level, formats them, and sends each finished line to an optional capture
 * callback and then to stderr through spdlog. Several threads may write at once: the level is an
 * atomic, and the two callbacks are shared pointers copied under the mutex. The settings live in
 * one State, made at the first call that needs it, so no setup is required before logging.
 */
#include "Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>

namespace {

using Formatter = std::function<std::string(const LogLine&)>;
using Capture = std::function<void(LogLevel, const std::string&)>;

struct State {
    std::atomic<LogLevel> level{LogLevel::Info};
    std::mutex mutex;
    // Shared, so that a write still running a callback keeps it alive while a setter replaces it.
    // Null means the default format, or no capture.
    std::shared_ptr<const Formatter> formatter;
    std::shared_ptr<const Capture> capture;
    std::shared_ptr<spdlog::logger> console;

    State() {
        // The line arrives fully formatted; spdlog only colours it by level and writes it.
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        sink->set_pattern("%^%v%$");
        console = std::make_shared<spdlog::logger>("quillon", sink);
        // Lets every level through, since write has already filtered by State::level; a second
        // threshold here would hide lines.
        console->set_level(spdlog::level::trace);
        console->flush_on(spdlog::level::warn);
    }
};

State& state() {
    static State* s = new State();  // never destroyed: logging stays usable during static destruction
    return *s;
}

spdlog::level::level_enum spdlogLevel(LogLevel level) {
    switch (level) {
        case LogLevel::Verbose:
            return spdlog::level::trace;
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Off:
            return spdlog::level::off;
    }
    return spdlog::level::info;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Verbose:
            return "VERBOSE";
        case LogLevel::Debug:
            return "DEBUG";
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
        case LogLevel::Off:
            return "OFF";
    }
    return "";
}

// "2024-05-01 08:30:00.123 [INFO] message" in local time.
std::string defaultFormat(const LogLine& line) {
    double whole = std::floor(line.time);
    auto seconds = static_cast<std::time_t>(whole);
    // Cut, not rounded, so the value stays within 0 to 999: .9996 gives 999 rather than a fourth
    // digit.
    int millis = static_cast<int>((line.time - whole) * 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char stamp[48];
    std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::snprintf(stamp + n, sizeof stamp - n, ".%03d", millis);
    std::string text = stamp;
    text += " [";
    text += levelName(line.level);
    text += "] ";
    text.append(line.message);
    return text;
}

}  // namespace

namespace Log {

void setLevel(LogLevel level) {
    state().level.store(level);
}
LogLevel level() {
    return state().level.load();
}

void setFormatter(std::function<std::string(const LogLine&)> formatter) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.formatter = formatter ? std::make_shared<const Formatter>(std::move(formatter)) : nullptr;
}

void setCapture(std::function<void(LogLevel, const std::string&)> capture) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.capture = capture ? std::make_shared<const Capture>(std::move(capture)) : nullptr;
}

void write(LogLevel level, std::string_view message, std::string_view file, int line) {
    State& s = state();
    // Compares enumerators, so it depends on LogLevel listing them from least to most severe.
    // Checked before the lock and the formatting, which keeps a filtered message cheap.
    if (level == LogLevel::Off || level < s.level.load()) return;
    std::shared_ptr<const Formatter> formatter;
    std::shared_ptr<const Capture> capture;
    {
        // Held just for the copies. The callbacks run after it is released, so one that calls
        // setFormatter or setCapture does not deadlock on this mutex.
        std::lock_guard<std::mutex> lock(s.mutex);
        formatter = s.formatter;
        capture = s.capture;
    }
    double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    LogLine logLine{level, now, file, line, message};
    std::string text = formatter ? (*formatter)(logLine) : defaultFormat(logLine);
    if (capture) (*capture)(level, text);
    // The text is passed as an argument because braces in it would otherwise be read as format
    // fields.
    s.console->log(spdlogLevel(level), "{}", text);
}

}  // namespace Log
