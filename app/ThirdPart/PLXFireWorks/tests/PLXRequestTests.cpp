#include <gtest/gtest.h>

#include "NSString+PLXAdditions.h"
#include "PLXFireworkAdapter.h"
#include "PLXRequest.h"
#include "PLXTestSupport.h"
#include "PLXUrlParamterAdapter.h"

namespace {
class PLXRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        adapter().setBaseUrl("http://base.test");
        adapter().setCDNUrl("");
    }
    void TearDown() override {
        adapter().setBaseUrl("");
        adapter().setCDNUrl("");
    }
    static PLXFireworkAdapter& adapter() { return PLXFireworkAdapter::sharedInstance(); }
};
}  // namespace

TEST_F(PLXRequestTest, NewRequestHasItsDefaults) {
    PLXRequest request("/x");
    EXPECT_EQ(request.httpMethod(), PLXRequestMethodGET);
    EXPECT_TRUE(request.parameters().isNull());
    EXPECT_EQ(request.cachePattern(), PLXCachePatternNone);
    EXPECT_TRUE(request.changedObserveKeyPaths().empty());
    EXPECT_TRUE(request.httpHeaders().empty());
    request.setTimeoutInterval(30);
    request.setAllowsCellularAccess(false);  // the default value still counts as set
    EXPECT_EQ(request.changedObserveKeyPaths(),
              (std::set<std::string>{"timeoutInterval", "allowsCellularAccess"}));
}

TEST_F(PLXRequestTest, UrlIsBuiltFromBaseOrCdnAndFixedOnceRead) {
    PLXRequest plain("/x");
    EXPECT_EQ(plain.urlString(), "http://base.test/x");
    adapter().setBaseUrl("http://other.test/");
    EXPECT_EQ(plain.urlString(), "http://base.test/x");  // fixed at its first read
    EXPECT_EQ(PLXRequest("/x").urlString(), "http://other.test//x");
    adapter().setCDNUrl("http://cdn.test");
    EXPECT_EQ(PLXRequest("/x").urlString(), "http://cdn.test/x");
    EXPECT_EQ(PLXRequest("https://abs.test/y").urlString(), "https://abs.test/y");
}

TEST_F(PLXRequestTest, IdentityTellsRequestsApartAndIsStable) {
    auto make = [](Value parameters, PLXRequestMethod method = PLXRequestMethodGET) {
        return PLXRequest("/v1/a", std::move(parameters), method);
    };
    PLXRequest a = make(Value{{"a", 1}, {"b", "x"}});
    PLXRequest same = make(Value{{"b", "x"}, {"a", 1}});
    EXPECT_EQ(a.hash(), same.hash());
    EXPECT_TRUE(a.isEqualToRequest(same));
    // Values that the old concatenation made ambiguous now differ.
    struct Pair {
        Value left, right;
    };
    std::vector<Pair> distinct = {
        {Value{{"a", 1}}, Value{{"a", 2}}},
        {Value{{"a", "1&b=2"}}, Value{{"a", "1"}, {"b", "2"}}},
        {Value{{"a", "x"}}, Value()},
        {Value{{"ab", "c"}}, Value{{"a", "bc"}}},
    };
    for (const auto& pair : distinct) {
        EXPECT_NE(make(pair.left).hash(), make(pair.right).hash())
            << pair.left.toJSON() << " vs " << pair.right.toJSON();
    }
    EXPECT_NE(make(Value()).hash(), make(Value(), PLXRequestMethodPOST).hash());
    PLXRequest headerA = make(Value());
    headerA.setHeaderField(Value{{"ab", "c"}});
    PLXRequest headerB = make(Value());
    headerB.setHeaderField(Value{{"a", "bc"}});
    EXPECT_NE(headerA.hash(), headerB.hash());
    // The same text hashes the same in every run: the stored cache keys depend on it.
    EXPECT_EQ(PLXRequest("http://h.test/p").hash(), 0xd4b2b7e7f58c4a28ull)
        << std::hex << PLXRequest("http://h.test/p").hash();
}

TEST_F(PLXRequestTest, HeaderFieldsAreAddedAllOrNothing) {
    LogCapture log;
    PLXRequest request("/x");
    EXPECT_TRUE(request.setHeaderField(Value{{"A", "1"}}));
    EXPECT_FALSE(request.setHeaderField(Value{{"B", "2"}, {"C", 3}}));
    EXPECT_EQ(request.httpHeaders(), (PLXHeaderFields{{"A", "1"}}));
    EXPECT_EQ(log.countContaining(
                  "PLXNetWork Error: class of key/value in headerFieldValueDictionary should be NSString."),
              1u);
}

TEST_F(PLXRequestTest, BasicAuthenticationSetsOneStandardFieldAndNeverLogsTheSecret) {
    LogCapture log;
    PLXRequest request("/x");
    // RFC 7617's example.
    ASSERT_TRUE(request.setAuthenticationHeaderFieldWithUserName("Aladdin", "open sesame"));
    EXPECT_EQ(request.httpHeaders(),
              (PLXHeaderFields{{"Authorization", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="}}));
    // UTF-8 and a ":" in the password go through; the field is replaced, not added to.
    ASSERT_TRUE(request.setAuthenticationHeaderFieldWithUserName("学生", "a:b"));
    EXPECT_EQ(request.httpHeaders().at("Authorization"),
              "Basic " + plx_Base64EncodedStringFromString("学生:a:b"));
    EXPECT_EQ(request.httpHeaders().size(), 1u);

    const std::pair<std::string, std::string> refused[] = {
        {"user:name", "secret-1"}, {"user\r\nX-Injected: 1", "secret-2"}, {"user", "secret\n3"}};
    for (const auto& [user, password] : refused) {
        PLXRequest other("/y");
        EXPECT_FALSE(other.setAuthenticationHeaderFieldWithUserName(user, password)) << user;
        EXPECT_TRUE(other.httpHeaders().empty());
    }
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("sesame"), std::string::npos) << line;
    }
    EXPECT_EQ(log.countContaining("cannot be sent by Basic authentication"), 3u);
}

TEST(PLXStringAdditions, QueryBuildingEncodesKeysAndValues) {
    EXPECT_EQ(plx_urlParametersStringFromParameters(Value()), "");
    EXPECT_EQ(plx_urlParametersStringFromParameters(Value{{"a", 1}}), "&a=1");
    EXPECT_EQ(plx_urlParametersStringFromParameters(Value{{"q", "x y&z=+"}, {"k k", "中"}}),
              "&k%20k=%E4%B8%AD&q=x%20y%26z%3D%2B");
    EXPECT_EQ(plx_urlStringWithOriginUrlString("http://h/p", Value{{"a", 1}}), "http://h/p?a=1");
    EXPECT_EQ(plx_urlStringWithOriginUrlString("http://h/p?x=2", Value{{"a", 1}}), "http://h/p?x=2&a=1");
    EXPECT_EQ(plx_urlStringWithOriginUrlString("http://h/p", Value::emptyDictionary()), "http://h/p");
    EXPECT_EQ(plx_urlEncodedStringFromString("a b?#;&=+"), "a%20b%3F%23%3B&=+");
    EXPECT_EQ(plx_md5StringFromString("123456"), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(plx_Base64EncodedStringFromString("ab"), "YWI=");
}

TEST_F(PLXRequestTest, ParameterAdapterAppendsToEveryUrl) {
    PLXUrlParamterAdapter adapter(Value{{"a", 1}});
    EXPECT_EQ(adapter.adaptedUrl("http://h/p"), "http://h/p?a=1");
    EXPECT_EQ(adapter.adaptedUrl("http://h/p?x=1"), "http://h/p?x=1&a=1");
}
