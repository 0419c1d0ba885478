// The environment: the settings file over the built-in values, the test set of a development build with
// the switch on, and the app's own facts.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "AppConfig.h"
#include "AppTest.h"
#include "NSFileManager.h"
#include "ZBEnvManager.h"
#include "ZVEnv.h"

namespace {

// The development switch handed in as its owner, the session centre, hands in its own.
class EnvironmentTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ZBEnvManager::sharedInstance().setDevelopmentSwitch([on = development_] { return on->load(); });
    }
    void setIsDevelopment(bool on) { development_->store(on); }

private:
    // Shared with the switch, which the environment keeps after the test.
    std::shared_ptr<std::atomic<bool>> development_ = std::make_shared<std::atomic<bool>>(false);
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
    setIsDevelopment(true);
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

// The avatar store is a deployment address like the hosts: named by the settings file, else on the API
// base; hosts handed in by the launcher (the demo service) take it along with them, in the production set
// and in the test set of a development build alike.
TEST_F(EnvironmentTest, TheAvatarStoreComesFromTheSettingsOrTheAPIBase) {
    struct Case {
        const char* set;
        bool development;  // a development build with the switch on: the test set in force
        void (ZBEnvManager::*setHosts)(ZBEnvManager::Hosts);
    };
    const Case cases[] = {{"production", false, &ZBEnvManager::setProductionHosts},
                          {"test", true, &ZBEnvManager::setTestHosts}};
    const std::string profile = container_ + "/embedded.mobileprovision";
    NSFileManager::defaultManager().writeAtomically(profile,
                                                    std::string("<key>get-task-allow</key>\n  <true/>"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        auto& env = ZBEnvManager::sharedInstance();
        env.resetToDefaults();
        ZVEnv::checkDevelopmentEnv(c.development ? profile : container_ + "/none.mobileprovision");
        setIsDevelopment(c.development);
        env.setEnvironmentParams();
        ASSERT_EQ(env.usesTestValues(), c.development);
        EXPECT_EQ(env.avatarBaseURL(), env.baseURL() + "/avatar");

        const std::string settings = std::string(R"({")") + c.set + R"(": {"baseURL": "http://api.example",
                                          "avatarBaseURL": "http://cdn.example/avatar"}})";
        ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(ZBEnvManager::settingsPath(), settings));
        ASSERT_TRUE(env.loadSettingsFile(ZBEnvManager::settingsPath()));
        env.setEnvironmentParams();
        EXPECT_EQ(env.avatarBaseURL(), "http://cdn.example/avatar");

        (env.*c.setHosts)({"http://127.0.0.1:4321", "http://127.0.0.1:4321/fe", "http://127.0.0.1:4321"});
        env.setEnvironmentParams();
        EXPECT_EQ(env.baseURL(), "http://127.0.0.1:4321");
        EXPECT_EQ(env.avatarBaseURL(), "http://127.0.0.1:4321/avatar");
    }
    ZVEnv::checkDevelopmentEnv(container_ + "/none.mobileprovision");
    setIsDevelopment(false);
}

TEST_F(EnvironmentTest, AppInformation) {
    EXPECT_EQ(AppConfig::version(), "3.2.0");
    EXPECT_EQ(AppConfig::build(), "56");
    EXPECT_EQ(AppConfig::databaseUserVersion(), 240);
    EXPECT_EQ(AppConfig::deviceId().size(), 36u);
}

// The switch is read when the values are set, through what its owner handed in: a switch turned on
// later changes nothing until the next setEnvironmentParams, and the values follow it back off.
TEST_F(EnvironmentTest, TheDevelopmentSwitchIsReadAtEachSetting) {
    auto& env = ZBEnvManager::sharedInstance();
    std::string profile = container_ + "/embedded.mobileprovision";
    NSFileManager::defaultManager().writeAtomically(profile,
                                                    std::string("<key>get-task-allow</key>\n  <true/>"));
    ZVEnv::checkDevelopmentEnv(profile);
    setIsDevelopment(false);
    env.setEnvironmentParams();
    EXPECT_FALSE(env.developmentInEffect());
    EXPECT_EQ(env.cookieAuthName(), "vlt-session-id");
    setIsDevelopment(true);
    EXPECT_TRUE(env.developmentInEffect());
    EXPECT_EQ(env.cookieAuthName(), "vlt-session-id");
    env.setEnvironmentParams();
    EXPECT_EQ(env.cookieAuthName(), "vlt-test-session-id");
    setIsDevelopment(false);
    env.setEnvironmentParams();
    EXPECT_FALSE(env.usesTestValues());
    EXPECT_EQ(env.cookieAuthName(), "vlt-session-id");
    ZVEnv::checkDevelopmentEnv(container_ + "/none.mobileprovision");
}

}  // namespace
