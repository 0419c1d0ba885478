// Net's small helpers: the URL check every request passes on its way out says what the full parse says;
// a library that cannot be opened is reported, not the end of the program.
#include <dlfcn.h>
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

TEST(NetSupportTest, LibraryThatCannotBeUsedIsReportedWithWhichAndWhy) {
    std::string failure;
    EXPECT_EQ(netsupport::openLibrary("libquillon-no-such-library.so.0", "network", failure), nullptr);
    EXPECT_NE(failure.find("network library libquillon-no-such-library.so.0"), std::string::npos) << failure;
    EXPECT_NE(failure.find("cannot open shared object file"), std::string::npos) << failure;

    failure.clear();
    void* c = netsupport::openLibrary("libc.so.6", "TLS", failure);
    ASSERT_NE(c, nullptr) << failure;
    EXPECT_EQ(failure, "");
    EXPECT_NE(netsupport::librarySymbol(c, "strlen", "libc.so.6", "TLS", failure), nullptr);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(netsupport::librarySymbol(c, "quillon_no_such_function", "libc.so.6", "TLS", failure), nullptr);
    EXPECT_NE(failure.find("TLS library libc.so.6"), std::string::npos) << failure;
    EXPECT_NE(failure.find("quillon_no_such_function"), std::string::npos) << failure;
    dlclose(c);
}

}  // namespace
