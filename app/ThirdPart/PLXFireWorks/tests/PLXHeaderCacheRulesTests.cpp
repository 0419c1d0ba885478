#include <gtest/gtest.h>

#include "Dispatch.h"
#include "NSDate+RFC1123.h"
#include "NSDictionary+PLXAddition.h"
#include "NSObject+PLXAdditions.h"

namespace {
// 1994-11-06 10:00:00 GMT.
const double kTen = 784116000;
std::string http(double date) {
    return *plx_RFC1123String(date);
}
}  // namespace

TEST(PLXHttpDates, ParseTheThreeFormsAndWriteGmt) {
    EXPECT_EQ(plx_dateFromRFC1123("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777.0);
    EXPECT_EQ(plx_dateFromRFC1123("Sunday, 06-Nov-94 08:49:37 GMT"), 784111777.0);
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(plx_dateFromRFC1123("Sun Nov  6 08:49:37 1994"), 784111777.0);  // asctime: local time
    EXPECT_FALSE(plx_dateFromRFC1123("1994-11-06T08:49:37Z"));
    EXPECT_FALSE(plx_dateFromRFC1123(""));
    EXPECT_EQ(plx_RFC1123String(784111777.9), "Sun, 06 Nov 1994 08:49:37 GMT");
}

TEST(PLXHttpCacheRules, DecideWhatIsStoredAndItsExpires) {
    ScopedManualClock clock(kTen + 5);
    struct Case {
        const char* name;
        HTTPHeaderFields headers;
        bool stored;
        std::optional<std::string> expires;  // the Expires written; none: no field expected
    };
    const std::string date = http(kTen);
    const std::vector<Case> cases = {
        {"no cache headers: Date + 180 s", {{"Date", date}}, true, http(kTen + 180)},
        {"no cache headers, no Date: now + 180 s", {}, true, http(kTen + 5 + 180)},
        {"Last-Modified one hour before: 0.2 factor",
         {{"Date", date}, {"Last-Modified", http(kTen - 3600)}},
         true,
         http(kTen + 720)},
        {"Last-Modified ten days before: capped at 86,400 s",
         {{"Date", date}, {"Last-Modified", http(kTen - 10 * 86400)}},
         true,
         http(kTen + 86400)},
        {"Last-Modified unparseable with ETag: 180 s",
         {{"Date", date}, {"Etag", "\"v1\""}},
         true,
         http(kTen + 180)},
        {"Date before Last-Modified",
         {{"Date", date}, {"Last-Modified", http(kTen + 60)}},
         false,
         std::nullopt},
        {"Expires kept even with max-age",
         {{"Date", date}, {"Expires", http(kTen + 50)}, {"Cache-Control", "max-age=9"}},
         true,
         http(kTen + 50)},
        {"Expires already past", {{"Date", date}, {"Expires", http(kTen - 1)}}, false, std::nullopt},
        {"max-age=0", {{"Date", date}, {"Cache-Control", "max-age=0"}}, false, std::nullopt},
        {"max-age kept without Expires",
         {{"Date", date}, {"Cache-Control", "public, max-age = 60"}},
         true,
         std::nullopt},
        {"upper-case MAX-AGE is not seen",
         {{"Date", date}, {"Cache-Control", "MAX-AGE=0"}},
         true,
         http(kTen + 180)},
        {"No-Cache in mixed case", {{"Date", date}, {"Cache-Control", "No-Cache"}}, false, std::nullopt},
        {"no-store", {{"Date", date}, {"cache-control", "private, NO-STORE"}}, false, std::nullopt},
        {"unparseable Date removes Expires",
         {{"Date", "yesterday"}, {"Etag", "x"}, {"Expires", "soon"}},
         true,
         std::nullopt},
        {"Date in RFC 850 form", {{"Date", "Sunday, 06-Nov-94 10:00:00 GMT"}}, true, http(kTen + 180)},
    };
    for (const auto& c : cases) {
        auto stored = plx_headersForCaching(c.headers);
        EXPECT_EQ(stored.has_value(), c.stored) << c.name;
        if (!stored) continue;
        auto expires = plx_objectForInsensitiveKey(*stored, "Expires");
        if (c.expires) {
            EXPECT_EQ(expires, c.expires) << c.name;
        } else if (std::string(c.name).find("removes") != std::string::npos) {
            EXPECT_FALSE(expires) << c.name;
        } else {
            EXPECT_EQ(expires, plx_objectForInsensitiveKey(c.headers, "Expires")) << c.name;
        }
    }
    EXPECT_TRUE(plx_isContentTypeImage({{"content-type", "Image/JPEG"}}));
    EXPECT_EQ(plx_MaxAge({{"Cache-Control", "max-age=-5"}}), "-5");
}

TEST(PLXJsonCheck, MatchesShapes) {
    Value validator{{"code", "NSNumber"}};
    EXPECT_TRUE(plx_checkJson(Value{{"code", 0}}, validator));
    EXPECT_FALSE(plx_checkJson(Value{{"code", 0}}, Value{{"code", "NSString"}}));
    EXPECT_FALSE(plx_checkJson(Value{{"msg", "x"}}, validator));
    EXPECT_TRUE(plx_checkJson(Value{{"code", Value()}}, validator));
    EXPECT_TRUE(
        plx_checkJson(Value::array({Value{{"code", 1}}, Value{{"code", 2}}}), Value::array({validator})));
    EXPECT_FALSE(plx_checkJson(Value::array({Value{{"code", "1"}}}), Value::array({validator})));
}
