/*
 * Checks that messages below the set level are dropped, and that captured lines pass through the
 * custom formatter until a null one brings the built-in layout back.
 */
#include <gtest/gtest.h>

#include "Log.h"

TEST(Log, FormatterLevelsAndCapture) {
    std::vector<std::string> lines;
    Log::setLevel(LogLevel::Info);
    Log::setCapture([&](LogLevel, const std::string& line) { lines.push_back(line); });
    Log::setFormatter([](const LogLine& line) { return "<" + std::string(line.message) + ">"; });
    QLOG_DEBUG("hidden");
    QLOG_INFO("shown");
    QLOG_ERROR("错误");
    Log::setFormatter(nullptr);
    QLOG_WARN("plain");
    // The callback refers to the local `lines`, so it is removed before the test can return.
    Log::setCapture(nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "<shown>");
    EXPECT_EQ(lines[1], "<错误>");
    EXPECT_NE(lines[2].find("[WARNING] plain"), std::string::npos);
}
