#pragma once
// DemoServiceFixture: a GoogleTest fixture that runs a fresh demo service for each test.
//
// SetUp starts a DemoServiceRunner (temporary folder with the data file, free loopback port); TearDown
// stops it and removes the folder. Override `demoOptions()` to change the options (the data path is
// filled in, and the request log and fault switches are on). Use from the test's thread; the server
// itself runs on its own threads.
//
//   class MyTest : public DemoServiceFixture {};
//   TEST_F(MyTest, SignsIn) { auto url = demo().baseURL(); ... }

#include <gtest/gtest.h>

#include <string>

#include "DemoServiceRunner.h"
#include "DemoSessions.h"

class DemoServiceFixture : public ::testing::Test {
protected:
    // How long a test's HTTP client waits to connect and for each answer: a bound for a service that has
    // hung, not a check of its speed. A reset reseeds the whole database, which takes seconds in a
    // sanitizer build on a loaded machine.
    static constexpr int clientTimeoutSeconds = 60;

    virtual DemoServer::Options demoOptions() { return {}; }

    void SetUp() override { ASSERT_TRUE(runner_.start(demoOptions())) << runner_.lastError(); }
    void TearDown() override { runner_.stop(); }

    DemoServer& demo() { return runner_.server(); }
    // A Set-Cookie value of a new session of the account, as a sign-in answers it; for clients that need a
    // signed-in user without going through the sign-in.
    std::string signedInSetCookie(const std::string& accountId = "10001") {
        return demo().sessionCookieName() + "=" + demo().sessions().create(accountId) + "; Path=/";
    }
    std::string dataPath() const { return runner_.dataPath(); }

    // Stops the running service (if any) and starts a new one on the same data file.
    void restartDemo(bool reset = false) { ASSERT_TRUE(runner_.restart(reset)) << runner_.lastError(); }

private:
    DemoServiceRunner runner_;
};
