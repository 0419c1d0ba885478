#pragma once
// Shared set-up of the request-policy tests: a demo service, the environment pointing at it, a signed-in
// test session with its login record, and helpers that wait on the main run loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoPasswords.h"
#include "DemoServer.h"
#include "DemoServiceFixture.h"
#include "Dispatch.h"
#include "NSHTTPCookieStorage.h"
#include "PLXFireworkAdapter.h"
#include "TestSession.h"
#include "ZBEnvManager.h"
#include "ZBNetworkUtil.h"

class RequestPolicyFixture : public DemoServiceFixture {
protected:
    void SetUp() override {
        DemoServiceFixture::SetUp();
        pointEnvironmentAtDemo();
        NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
        account = TestSession::install();
        setLoginRecord("13800000001", DemoPasswords::md5Hex("123456"));
        account->setNetworkState(2);
        ZBNetworkUtil::configNetWorkAdapater();
    }

    void TearDown() override {
        account->uninstall();
        DemoServiceFixture::TearDown();
    }

    // Every host of the environment is the demo service (again after it was restarted on a new port).
    void pointEnvironmentAtDemo() {
        ZBEnvManager::Hosts hosts{demo().baseURL(), demo().baseURL(), demo().baseURL()};
        ZBEnvManager::sharedInstance().setProductionHosts(hosts);
        ZBEnvManager::sharedInstance().setTestHosts(hosts);
        ZBEnvManager::sharedInstance().setEnvironmentParams();
    }

    void setLoginRecord(const std::string& loginName, const std::string& passwordDigest) {
        account->setLoginRecord(loginName, passwordDigest);
    }

    std::size_t countRequests(const std::string& method, const std::string& path) {
        std::size_t n = 0;
        for (const auto& request : demo().requests()) n += request.method == method && request.path == path;
        return n;
    }

    static bool waitFor(const std::function<bool()>& predicate, double seconds = 10) {
        return RunLoop::main().runUntil(predicate, seconds);
    }

    // An answer of exactly this body: "/test/respond?contentType=application/json&body=..." (encoded).
    static std::string respondPath(const std::string& body);

    std::shared_ptr<TestSession> account;  // the signed-in session
};

inline std::string RequestPolicyFixture::respondPath(const std::string& body) {
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : body) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += digits[c >> 4];
            encoded += digits[c & 15];
        }
    }
    return "/test/respond?contentType=application%2Fjson&body=" + encoded;
}
