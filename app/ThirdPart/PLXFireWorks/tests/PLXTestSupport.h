#pragma once
// Shared helpers of the framework's tests: a temporary app container per test and log capture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Log.h"
#include "NSFileManager.h"

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plx-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Collects the lines written through the app's log while alive.
class LogCapture {
public:
    LogCapture() {
        Log::setCapture([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { Log::setCapture(nullptr); }
    std::size_t countContaining(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& line : lines) n += line.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};
