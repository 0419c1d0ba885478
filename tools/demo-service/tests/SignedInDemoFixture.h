#pragma once
// A demo-service fixture whose tests talk HTTP to it as the demo student, signed in through the real
// sign-in route: `client()` is a client with the fixture's bounds, `cookie_` the session cookie to send.
#include <httplib.h>

#include <string>

#include "DemoPasswords.h"
#include "DemoServiceFixture.h"

class SignedInDemoFixture : public DemoServiceFixture {
protected:
    void SetUp() override {
        DemoServiceFixture::SetUp();
        auto signIn =
            client().Post("/v1/user/user-session", httplib::Params{{"account", "13800000001"},
                                                                   {"pass", DemoPasswords::md5Hex("123456")},
                                                                   {"deviceType", "2"}});
        ASSERT_TRUE(signIn);
        const std::string setCookie = signIn->get_header_value("Set-Cookie");
        cookie_ = setCookie.substr(0, setCookie.find(';'));
        ASSERT_FALSE(cookie_.empty());
    }

    httplib::Client client() {
        httplib::Client client("127.0.0.1", demo().httpPort());
        client.set_connection_timeout(clientTimeoutSeconds);
        client.set_read_timeout(clientTimeoutSeconds);
        return client;
    }

    std::string cookie_;
};
