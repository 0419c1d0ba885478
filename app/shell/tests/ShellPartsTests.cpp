// The log formatter, the environment's settings file and app information.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppConfig.h"
#include "AppTest.h"
#include "AuthorizationCenter.h"
#include "NSFileManager.h"
#include "ZBEnvManager.h"
#include "ZBLogFormatter.h"
#include "ZVEnv.h"

namespace {

TEST(ZBLogFormatterTest, LineFormatAndGlyphs) {
    ZBLogFormatter formatter;
    // 2018-12-31 is in the week-based year 2019: the line keeps the calendar year.
    LogLine line{LogLevel::Warning, 1546257600.25, "/src/app/shell/ZBAppController.cpp", 42, "hello"};
    std::string text = formatter.formatLogMessage(line);
    EXPECT_EQ(text.substr(0, 5), "2018-");
    EXPECT_NE(text.find(" Ⓦ/ZBAppController.cpp: [ZBAppController|42]: \"hello\""), std::string::npos)
        << text;
    for (auto [flag, glyph] : std::vector<std::pair<int, std::string>>{
             {1, "Ⓔ"}, {2, "Ⓦ"}, {4, "Ⓘ"}, {8, "Ⓓ"}, {16, "Ⓥ"}, {0, "Ⓥ"}})
        EXPECT_EQ(ZBLogFormatter::levelForLogWithFlag(flag), glyph) << flag;
}

class EnvironmentTest : public AppTest {
protected:
    void TearDown() override {
        ZBEnvManager::sharedInstance().resetToDefaults();
        AuthorizationCenter::defaultCenter().setIsDevelopment(false);
        AppTest::TearDown();
    }
};

TEST_F(EnvironmentTest, SettingsFileReplacesDefaultsAndTheTestSetNeedsADevelopmentBuild) {
    auto& env = ZBEnvManager::sharedInstance();
    std::string settings = R"({"production": {"baseURL": "http://api.example", "PING_INTERVAL": 61},
                               "test": {"feBaseURL": "http://fe.test.example"},
                               "clients": {"wechatAppId": "wx1234567890abcdef"}})";
    ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(ZBEnvManager::settingsPath(), settings));
    ASSERT_TRUE(env.loadSettingsFile(ZBEnvManager::settingsPath()));
    env.setEnvironmentParams();
    EXPECT_EQ(env.baseURL(), "http://api.example");
    EXPECT_EQ(env.PING_INTERVAL(), 61);
    EXPECT_EQ(env.cookieAuthName(), "vlt-session-id");
    EXPECT_EQ(env.IMAGE_DOWNLOAD_URI(), "/nameservice/downloadImage");
    EXPECT_EQ(env.clientCredentials().wechatAppId, "wx1234567890abcdef");

    // The switch alone (store build) keeps production values.
    AuthorizationCenter::defaultCenter().setIsDevelopment(true);
    env.setEnvironmentParams();
    EXPECT_FALSE(env.usesTestValues());
    // A development build with the switch on: the test set.
    std::string profile = container_ + "/embedded.mobileprovision";
    NSFileManager::defaultManager().writeAtomically(profile,
                                                    std::string("<key>get-task-allow</key>\n  <true/>"));
    ZVEnv::checkDevelopmentEnv(profile);
    env.setEnvironmentParams();
    EXPECT_TRUE(env.usesTestValues());
    EXPECT_EQ(env.feBaseURL(), "http://fe.test.example");
    EXPECT_EQ(env.IM_CONN_TIMEOUT(), 500);
    EXPECT_EQ(env.PING_INTERVAL(), 50);
    EXPECT_EQ(env.cookieAuthName(), "vlt-test-session-id");
    EXPECT_EQ(AppConfig::appVersionWithBuild(), AppConfig::version() + "." + AppConfig::build() + "(测试)");
}

TEST_F(EnvironmentTest, AppInformation) {
    EXPECT_EQ(AppConfig::version(), "3.2.0");
    EXPECT_EQ(AppConfig::build(), "56");
    EXPECT_EQ(AppConfig::databaseUserVersion(), 240);
    EXPECT_EQ(AppConfig::deviceId().size(), 36u);
}

}  // namespace
