// Cookie rules (domain, path, replacement, Set-Cookie intake), the serializers' encodings, the URL
// cache's freshness and reachability, without a server.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "AFHTTPRequestSerializer.h"
#include "AFHTTPResponseSerializer.h"
#include "AFNetworkReachabilityManager.h"
#include "Dispatch.h"
#include "NSHTTPCookieStorage.h"
#include "NSNotificationCenter.h"
#include "NSURLCache.h"
#include "PropertyList.h"

namespace {

NSHTTPCookie cookie(const std::string& name, const std::string& value, const std::string& domain,
                    const std::string& path = "/") {
    auto c = NSHTTPCookie::cookieWithProperties(Value::dictionary({{NSHTTPCookieName, name},
                                                                   {NSHTTPCookieValue, value},
                                                                   {NSHTTPCookieDomain, domain},
                                                                   {NSHTTPCookiePath, path}}));
    EXPECT_TRUE(c);
    return *c;
}

TEST(NSHTTPCookieTest, DomainAndPathMatching) {
    struct Case {
        std::string domain, path, url;
        bool matches;
    };
    const Case cases[] = {
        {".school.example", "/", "http://school.example/a", true},
        {".school.example", "/", "http://api.school.example/a", true},
        {".school.example", "/", "http://evilschool.example/a", false},
        {"school.example", "/", "http://api.school.example/a", false},  // host-only
        {"school.example", "/", "http://SCHOOL.example/", true},
        {".school.example", "/v1", "http://school.example/v1/user", true},
        {".school.example", "/v1", "http://school.example/v10", false},
        {".school.example", "/v1/", "http://school.example/v1/x", true},
        {"127.0.0.1", "/", "http://127.0.0.1:8080/x", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cookie("n", "v", c.domain, c.path).matchesURL(c.url), c.matches)
            << c.domain << c.path << " " << c.url;
}

TEST(NSHTTPCookieTest, StoreReplacesByNameDomainAndPathAndKeepsOrder) {
    NSHTTPCookieStorage storage;
    storage.setCookie(cookie("region", "001011", ".school.example"));
    storage.setCookie(cookie("vlt-session-id", "one", "api.school.example"));
    storage.setCookie(cookie("region", "002", ".school.example"));           // replaces in place
    storage.setCookie(cookie("region", "other", ".school.example", "/v1"));  // another path: a new cookie
    auto all = storage.cookies();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].value(), "002");
    EXPECT_EQ(all[1].name(), "vlt-session-id");
    EXPECT_EQ(all[2].value(), "other");
    // Longer paths first in the Cookie header.
    auto header =
        NSHTTPCookie::requestHeaderFieldsWithCookies(storage.cookiesForURL("http://api.school.example/v1/x"));
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0].second, "region=other; region=002; vlt-session-id=one");
}

TEST(NSHTTPCookieTest, SetCookieIntake) {
    const std::string url = "http://api.school.example/v1/user/login";
    auto scoped = NSHTTPCookie::cookieWithSetCookie("region=001011; Domain=school.example; Path=/", url);
    ASSERT_TRUE(scoped);
    EXPECT_EQ(scoped->domain(), ".school.example");
    auto hostOnly = NSHTTPCookie::cookieWithSetCookie("sid=x", url);
    ASSERT_TRUE(hostOnly);
    EXPECT_EQ(hostOnly->domain(), "api.school.example");
    EXPECT_EQ(hostOnly->path(), "/v1/user");
    EXPECT_TRUE(hostOnly->isSessionOnly());
    // A server may not set cookies for somebody else's domain.
    EXPECT_FALSE(NSHTTPCookie::cookieWithSetCookie("sid=x; Domain=bank.example", url));
    EXPECT_FALSE(NSHTTPCookie::cookieWithSetCookie("novalue", url));
    auto secure = NSHTTPCookie::cookieWithSetCookie("s=1; Secure; Max-Age=60", url);
    ASSERT_TRUE(secure);
    EXPECT_FALSE(secure->matchesURL("http://api.school.example/v1/user"));
    EXPECT_TRUE(secure->matchesURL("https://api.school.example/v1/user"));
    EXPECT_FALSE(secure->isSessionOnly());

    // An expired Set-Cookie deletes the stored cookie.
    NSHTTPCookieStorage storage;
    storage.setCookiesFromResponseHeaderFields({{"Set-Cookie", "sid=x; Path=/"}}, url);
    ASSERT_EQ(storage.cookies().size(), 1u);
    storage.setCookiesFromResponseHeaderFields(
        {{"Set-Cookie", "sid=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}}, url);
    EXPECT_TRUE(storage.cookies().empty());
}

TEST(NSHTTPCookieTest, PropertiesRoundTripAndIncompleteOnesMakeNoCookie) {
    auto original =
        NSHTTPCookie::cookieWithProperties(Value::dictionary({{NSHTTPCookieName, "vlt-session-id"},
                                                              {NSHTTPCookieValue, "abc"},
                                                              {NSHTTPCookieDomain, ".school.example"},
                                                              {NSHTTPCookiePath, "/"},
                                                              {NSHTTPCookieExpires, 4102444800.0}}));
    ASSERT_TRUE(original);
    auto copy = NSHTTPCookie::cookieWithProperties(original->properties());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isSameCookie(*original));
    EXPECT_EQ(copy->value(), "abc");
    EXPECT_EQ(copy->expiresDate(), original->expiresDate());
    EXPECT_FALSE(NSHTTPCookie::cookieWithProperties(Value()));
    EXPECT_FALSE(NSHTTPCookie::cookieWithProperties(
        Value::dictionary({{NSHTTPCookieName, "n"}, {NSHTTPCookieValue, "v"}})));
    EXPECT_FALSE(NSHTTPCookie::cookieWithProperties(Value::dictionary(
        {{NSHTTPCookieName, "n"}, {NSHTTPCookieValue, "v\r\nX: y"}, {NSHTTPCookieDomain, "a"}})));
    auto fromOrigin = NSHTTPCookie::cookieWithProperties(Value::dictionary(
        {{NSHTTPCookieName, "n"}, {NSHTTPCookieValue, "v"}, {NSHTTPCookieOriginURL, "http://a.example/x"}}));
    ASSERT_TRUE(fromOrigin);
    EXPECT_EQ(fromOrigin->domain(), "a.example");
}

TEST(SerializerTest, PercentEncodingAndQueryShapes) {
    EXPECT_EQ(AFHTTPRequestSerializer::percentEscapedString("a b&c=d+é"), "a%20b%26c%3Dd%2B%C3%A9");
    EXPECT_EQ(AFHTTPRequestSerializer::percentEscapedString("A-z_0.9~"), "A-z_0.9~");
    Value nested = Value::dictionary(
        {{"b", Value::array({1, 2})}, {"a", Value::dictionary({{"x", "y z"}})}, {"c", true}});
    EXPECT_EQ(AFHTTPRequestSerializer::queryStringFromParameters(nested),
              "a%5Bx%5D=y%20z&b%5B%5D=1&b%5B%5D=2&c=1");

    AFHTTPRequestSerializer form;
    form.setValue("utf-8", "Charset");
    form.setTimeoutInterval(180);
    auto get = form.requestWithMethod("GET", "http://h/p?x=1", Value::dictionary({{"k", "v"}}));
    ASSERT_TRUE(get);
    EXPECT_EQ(get->URL(), "http://h/p?x=1&k=v");
    EXPECT_EQ(get->valueForHTTPHeaderField("charset"), "utf-8");
    EXPECT_EQ(get->timeoutInterval(), 180);
    EXPECT_FALSE(form.requestWithMethod("GET", "not a url", Value()));

    auto plist = AFPropertyListRequestSerializer().requestWithMethod("POST", "http://h/p",
                                                                     Value::dictionary({{"k", 5}}));
    ASSERT_TRUE(plist);
    EXPECT_EQ(plist->valueForHTTPHeaderField("Content-Type"), "application/x-plist");
    EXPECT_EQ(PropertyList::fromBytes(plist->HTTPBody()).value_or(Value()), Value::dictionary({{"k", 5}}));
}

TEST(SerializerTest, ResponseSerializersCheckStatusTypeAndBody) {
    NSHTTPURLResponse json("http://h/", 200, "HTTP/1.1", {{"Content-Type", "text/json; charset=utf-8"}});
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    NSError error;
    EXPECT_EQ(AFJSONResponseSerializer().responseObjectForResponse(json, text("5"), &error), Value(5));
    EXPECT_TRUE(error.domain.empty());
    EXPECT_TRUE(AFJSONResponseSerializer().responseObjectForResponse(json, text(" "), &error).isNull());
    EXPECT_TRUE(error.domain.empty());
    NSHTTPURLResponse plistResponse("http://h/", 200, "HTTP/1.1", {{"Content-Type", "application/x-plist"}});
    auto plistValue = AFPropertyListResponseSerializer().responseObjectForResponse(
        plistResponse, text(PropertyList::toXML(Value::dictionary({{"a", "b"}}))), &error);
    EXPECT_EQ(plistValue["a"].string(), "b");
    NSHTTPURLResponse png("http://h/", 200, "HTTP/1.1", {{"Content-Type", "image/png"}});
    EXPECT_EQ(AFImageResponseSerializer().responseObjectForResponse(png, Bytes{1, 2}, &error),
              Value::data(Bytes{1, 2}));
    NSError refused;
    AFImageResponseSerializer().responseObjectForResponse(json, Bytes{1}, &refused);
    EXPECT_EQ(refused.code, NSURLErrorCannotDecodeContentData);
}

TEST(SerializerTest, ContentTypeCheckAgreesWithTheResponsesMIMEType) {
    // The serializer reads the type in place; it must accept exactly the answers whose MIMEType() (the
    // field without parameters and blanks, lower-cased) is in its set, which is compared as configured.
    const std::optional<std::string> fields[] = {
        "application/json",
        "Application/JSON",
        " application/json ; charset=utf-8",
        "application/json;",
        "application/jsonx",
        "application/jso",
        "text/json\t",
        ";application/json",
        "",
        " ",
        std::nullopt,
    };
    const std::set<std::string> typeSets[] = {
        {"application/json", "text/json", "text/javascript"}, {"Application/JSON"}, {""}, {"text/json"}};
    for (const auto& typeSet : typeSets) {
        AFHTTPResponseSerializer serializer;
        serializer.setAcceptableContentTypes(typeSet);
        for (const auto& field : fields) {
            SCOPED_TRACE(field ? "[" + *field + "]" : "no field");
            HTTPHeaderFields headers;
            if (field) headers.emplace_back("content-type", *field);
            NSHTTPURLResponse response("http://h/", 200, "HTTP/1.1", headers);
            NSError error;
            const bool accepted = serializer.validateResponse(response, Bytes{'1'}, &error);
            EXPECT_EQ(accepted, typeSet.count(response.MIMEType()) == 1);
            EXPECT_EQ(error.code, accepted ? 0L : long{NSURLErrorCannotDecodeContentData});
        }
    }
}

TEST(NSURLCacheTest, FreshnessByExpiresAndCapacity) {
    auto entry = [](const std::string& expires, std::size_t size) {
        HTTPHeaderFields headers;
        if (!expires.empty()) headers.emplace_back("Expires", expires);
        return NSCachedURLResponse(NSHTTPURLResponse("http://h/", 200, "HTTP/1.1", headers),
                                   Bytes(size, 'x'));
    };
    const double now = 1704067200;  // Mon, 01 Jan 2024 00:00:00 GMT
    EXPECT_TRUE(NSURLCache::isFresh(entry("Mon, 01 Jan 2024 00:00:01 GMT", 1), now));
    EXPECT_FALSE(NSURLCache::isFresh(entry("Mon, 01 Jan 2024 00:00:00 GMT", 1), now));
    EXPECT_TRUE(NSURLCache::isFresh(entry("Monday, 01-Jan-24 00:10:00 GMT", 1), now));
    EXPECT_FALSE(NSURLCache::isFresh(entry("", 1), now));
    EXPECT_FALSE(NSURLCache::isFresh(entry("2024-01-02T00:00:00Z", 1), now));

    NSURLCache cache(3000);
    cache.storeCachedResponse(entry("", 1000), NSURLRequest("http://h/1"));
    cache.storeCachedResponse(entry("", 1000), NSURLRequest("http://h/2"));
    cache.storeCachedResponse(entry("", 1000), NSURLRequest("http://h/3"));  // the oldest goes
    EXPECT_FALSE(cache.cachedResponseForRequest(NSURLRequest("http://h/1")));
    EXPECT_TRUE(cache.cachedResponseForRequest(NSURLRequest("http://h/3")));
    EXPECT_LE(cache.currentMemoryUsage(), 3000u);
    cache.removeAllCachedResponses();
    EXPECT_EQ(cache.currentMemoryUsage(), 0u);
}

TEST(ReachabilityTest, LoopbackIsWiFiAndForcedChangesAreReported) {
    auto& reachability = AFNetworkReachabilityManager::sharedManager();
    std::vector<int> blockStatuses, notified;
    reachability.setReachabilityStatusChangeBlock(
        [&](AFNetworkReachabilityStatus s) { blockStatuses.push_back(static_cast<int>(s)); });
    auto token = NSNotificationCenter::defaultCenter().addObserver(
        nullptr, AFNetworkingReachabilityDidChangeNotification, [&](const NSNotification& n) {
            notified.push_back(n.userInfo[AFNetworkingReachabilityNotificationStatusItem].intValue());
        });
    reachability.startMonitoring();
    RunLoop::main().runUntil([&] { return blockStatuses.size() == 1; }, 2);
    reachability.forceStatus(AFNetworkReachabilityStatus::NotReachable);
    RunLoop::main().runUntil([&] { return blockStatuses.size() == 2; }, 2);
    EXPECT_FALSE(reachability.isReachable());
    reachability.forceStatus(std::nullopt);
    RunLoop::main().runUntil([&] { return blockStatuses.size() == 3; }, 2);
    EXPECT_TRUE(reachability.isReachableViaWiFi());
    EXPECT_EQ(blockStatuses, (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(notified, blockStatuses);
    reachability.stopMonitoring();
    reachability.setReachabilityStatusChangeBlock(nullptr);
    NSNotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace
