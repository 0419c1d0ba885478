// Net's small helpers: the URL check every request passes on its way out says what the full parse says.
#include <gtest/gtest.h>

#include "NetSupport.h"

namespace {

TEST(NetSupportTest, HTTPURLCheckAgreesWithTheFullParse) {
    struct Case {
        const char* url;
        netsupport::URLCheck expected;
    };
    using netsupport::URLCheck;
    const Case cases[] = {
        {"http://127.0.0.1:8080/ping", URLCheck::HTTP},
        {"https://example.com", URLCheck::HTTP},
        {"HTTPS://Example.COM/a?b=c#d", URLCheck::HTTP},
        {"http://user:secret@host/path", URLCheck::HTTP},
        {"http://[::1]:443/", URLCheck::HTTP},
        {"http://host?query", URLCheck::HTTP},
        {"ftp://host/file", URLCheck::OtherScheme},
        {"file:///tmp/x", URLCheck::Malformed},  // no host
        {"http://", URLCheck::Malformed},
        {"http://host:80a/", URLCheck::Malformed},
        {"http://host:123456/", URLCheck::Malformed},
        {"http://[::1/", URLCheck::Malformed},
        {"://host/", URLCheck::Malformed},
        {"host/path", URLCheck::Malformed},
        {"", URLCheck::Malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(netsupport::checkHTTPURL(c.url), c.expected);
        auto parts = netsupport::parseURL(c.url);
        const URLCheck fromParse = !parts ? URLCheck::Malformed
                                   : parts->scheme == "http" || parts->scheme == "https"
                                       ? URLCheck::HTTP
                                       : URLCheck::OtherScheme;
        EXPECT_EQ(fromParse, c.expected);
    }
}

}  // namespace
