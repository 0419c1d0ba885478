#pragma once
// A fixture for client calls that need a live link to the demo service: a temporary app container, the
// environment pointed at the demo, the demo student's session cookie in the shared
// store, and a client of its own (`client_`) connected with `connect()`. Main thread only.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "DemoServer.h"
#include "DemoServiceFixture.h"
#include "DemoSessions.h"
#include "Dispatch.h"
#include "IMServerCommunicator.h"
#include "LinkTestSupport.h"
#include "NSFileManager.h"
#include "NSHTTPCookieStorage.h"
#include "ZBEnvManager.h"

class DemoLinkFixture : public DemoServiceFixture {
protected:
    static constexpr const char* credential = "demo-link-credential";
    static constexpr const char* student = "10001";

    DemoServer::Options demoOptions() override {
        DemoServer::Options options;
        options.messageCredential = credential;
        return options;
    }
    void SetUp() override {
        DemoServiceFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-link-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        container_ = pattern;
        AppContainer::setRoot(container_);
        auto& env = ZBEnvManager::sharedInstance();
        env.resetToDefaults();
        env.setProductionHosts({demo().baseURL(), demo().baseURL(), demo().baseURL()});
        env.applySettings(Value::dictionary({{"production", linkSettings()}}));
        env.setEnvironmentParams();
        signIn();
        client_ = IMServerCommunicator::create();
        client_->setUser("王小明", student, "device-1");
    }
    // The production set's link settings for the test: plain TCP, as the demo server speaks by default.
    virtual Value linkSettings() { return Value::dictionary({{"messageLinkTLS", false}}); }
    void TearDown() override {
        if (client_) {
            client_->disconnectSocket();
            waitFor([&] { return client_->connectState() == IMConnectStateIdle; });
        }
        client_.reset();
        ZBEnvManager::sharedInstance().resetToDefaults();
        std::error_code ignored;
        std::filesystem::remove_all(container_, ignored);
        DemoServiceFixture::TearDown();
    }
    // The box and the name service answer a signed-in user: a session of the demo student, as after
    // sign-in, in the shared cookie store.
    void signIn() {
        const std::string session = demo().sessions().create(student);
        NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookiesFromResponseHeaderFields(
            {{"Set-Cookie", demo().sessionCookieName() + "=" + session + "; Path=/"}}, demo().baseURL());
    }
    static bool waitFor(const std::function<bool()>& predicate, double timeout = 10) {
        return RunLoop::main().runUntil(predicate, timeout);
    }
    bool connect() {
        BlockLog log;
        return connect(log);
    }
    // Connects with the blocks of `log`; answers whether the link came up.
    bool connect(BlockLog& log, const std::string& cookie = credential) {
        const int successes = log.successCount();
        const std::size_t failures = log.failureList().size();
        client_->connect("token-1", cookie, 2, log.success(), log.failure());
        waitFor([&] { return log.successCount() > successes || log.failureList().size() > failures; });
        return client_->isServerConnected();
    }
    // How many logged requests had this method and path.
    std::size_t logged(const std::string& method, const std::string& path) {
        std::size_t count = 0;
        for (const auto& request : demo().requests())
            count += request.method == method && request.path == path;
        return count;
    }

    std::string container_;
    std::shared_ptr<IMServerCommunicator> client_;
};
