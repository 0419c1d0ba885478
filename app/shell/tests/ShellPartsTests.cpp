// The log formatter, the settings file's group and review page, and the application context's two
// queue pools.
#include <gtest/gtest.h>

#include "AppTest.h"
#include "ZBAboutViewController.h"
#include "ZBApplicationContext.h"
#include "ZBEnvManager.h"
#include "ZBLogFormatter.h"
#include "ZBQQGroupService.h"

namespace {

// Checks three parts of the shell that don't depend on each other: the text and level glyphs of a
// log line, the review page and group read from applied settings, and the two queue pools the
// application context hands out. The settings test runs on the AppTest fixture and compares values
// before and after applying; the others are plain tests.
TEST(ZBLogFormatterTest, LineFormatAndGlyphs) {
    ZBLogFormatter formatter;
    // 2018-12-31 is in the week-based year 2019: the line keeps the calendar year.
    LogLine line{LogLevel::Warning, 1546257600.25, "/src/app/shell/ZBAppController.cpp", 42, "hello"};
    std::string text = formatter.formatLogMessage(line);
    // The time is noon UTC, so only the year is compared and the rest of the local time stays
    // open.
    EXPECT_EQ(text.substr(0, 5), "2018-");
    EXPECT_NE(text.find(" Ⓦ/ZBAppController.cpp: [ZBAppController|42]: \"hello\""), std::string::npos)
        << text;
    // 0, with no level bit set, gets the same glyph as 16.
    for (auto [flag, glyph] : std::vector<std::pair<int, std::string>>{
             {1, "Ⓔ"}, {2, "Ⓦ"}, {4, "Ⓘ"}, {8, "Ⓓ"}, {16, "Ⓥ"}, {0, "Ⓥ"}})
        EXPECT_EQ(ZBLogFormatter::levelForLogWithFlag(flag), glyph) << flag;
}

using EnvironmentTest = AppTest;

TEST_F(EnvironmentTest, ConfiguredGroupAndReviewPageComeFromTheSettingsFile) {
    auto& env = ZBEnvManager::sharedInstance();
    // Both values start out empty, which shows that those read further down come from the applied
    // settings.
    EXPECT_EQ(ZBAboutViewController::reviewPageURL(), "");
    EXPECT_EQ(ZBQQGroupService::builtInGroup()->groupNumber().value_or(""), "");
    env.applySettings(*Value::fromJSON(R"({"appReviewURL": "https://apps.example.com/review",
                                           "clients": {"qqGroupNumber": "12345", "qqGroupKey": "ab12"}})"));
    EXPECT_EQ(ZBAboutViewController::reviewPageURL(), "https://apps.example.com/review");
    // Fetched again after the settings were applied, so the test doesn't rely on an earlier group
    // object being updated.
    auto group = ZBQQGroupService::builtInGroup();
    EXPECT_EQ(group->groupNumber().value_or(""), "12345");
    EXPECT_EQ(group->groupKey().value_or(""), "ab12");
}

}  // namespace

TEST(ZBApplicationContext, OwnsTheTwoPools) {
    auto& context = ZBApplicationContext::sharedInstance();
    auto interactive = context.interactiveQueuePool();
    auto background = context.defaultQueuePool();
    ASSERT_TRUE(interactive);
    ASSERT_TRUE(background);
    // A second call returns the same pool, not a new one.
    EXPECT_EQ(interactive, context.interactiveQueuePool());
    EXPECT_EQ(interactive->qos(), 33);
    EXPECT_EQ(background->qos(), 9);
    EXPECT_EQ(interactive->queueNameArr().back(), "zbdatabase_queue");
    // rfind from position 0 tests the prefix only, so whatever follows it in the label is left
    // open.
    EXPECT_EQ(interactive->basicQueue()->label().rfind("zb_interactive_basic_queue_", 0), 0u);
    EXPECT_EQ(background->basicQueue()->label().rfind("zb_default_basic_queue_", 0), 0u);
    EXPECT_LE(interactive->queueNameArr().size(), 32u);
}
