/*
 * Pins down how Value behaves as a JSON-like variant: lookup, equality, copying, lenient
 * conversion between types, and reading and writing JSON. Many tests send text through fromJSON
 * and back through toJSON, because the integer or real kind of a number has to survive that trip
 * even though equality ignores it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Value.h"

TEST(Value, MissingKeyIsNotNull) {
    Value v = Value::fromJSON(R"({"a":null})").value();
    ASSERT_NE(v.find("a"), nullptr);
    EXPECT_TRUE(v.find("a")->isNull());
    EXPECT_EQ(v.find("b"), nullptr);
    // Indexing by an absent key also gives a null Value, so only find or contains can tell it from
    // a stored null.
    EXPECT_TRUE(v["b"].isNull());
    EXPECT_TRUE(v.contains("a"));
    EXPECT_FALSE(v.contains("b"));
}

TEST(Value, NumbersCompareByValue) {
    EXPECT_EQ(Value(586), Value(586.0));
    EXPECT_EQ(Value(586.0), Value(586LL));
    EXPECT_NE(Value(586), Value(586.5));
    EXPECT_NE(Value(586), Value("586"));
    EXPECT_NE(Value(), Value(0));
    EXPECT_EQ(Value::fromJSON("586").value(), Value::fromJSON("586.0").value());
}

TEST(Value, IntegerAndRealStayApart) {
    Value i = Value::fromJSON("586").value();
    Value r = Value::fromJSON("586.0").value();
    EXPECT_TRUE(i.isInteger());
    EXPECT_TRUE(r.isReal());
    EXPECT_EQ(i.toJSON(), "586");
    EXPECT_EQ(r.toJSON(), "586.0");
    EXPECT_EQ(Value(85.3).stringValue(), "85.3");
    // stringValue drops the .0 of a whole real, which toJSON keeps.
    EXPECT_EQ(Value(434.0).stringValue(), "434");
}

TEST(Value, JSONRoundTripWithChineseText) {
    const std::string text =
        R"({"code":0,"data":{"empty":{},"list":[1,2.5,"语文",true,null]},"msg":"考分模块进入绑定，通知拉取数据"})";
    std::optional<Value> v = Value::fromJSON(text);
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["msg"].string(), "考分模块进入绑定，通知拉取数据");
    EXPECT_EQ((*v)["data"]["list"][2].string(), "语文");
    EXPECT_EQ(v->toJSON(), text);  // compact, keys already in order
    EXPECT_EQ(Value::fromJSON(v->toJSON()).value(), *v);
}

TEST(Value, FragmentsAndEscapes) {
    EXPECT_EQ(Value::fromJSON(R"("a\"b\n")").value().string(), "a\"b\n");
    // Byte 1 has no short escape in JSON, so it needs the four-digit form.
    EXPECT_EQ(Value("a\"b\n\x01").toJSON(), R"("a\"b\n\u0001")");
    EXPECT_TRUE(Value::fromJSON("null").value().isNull());
    EXPECT_EQ(Value::fromJSON("true").value(), Value(true));
}

TEST(Value, MalformedJSONGivesAnError) {
    // The last case is a complete array followed by stray text, which must fail as a whole.
    for (const char* bad : {"", "{", "{\"a\":}", "[1,2", "{'a':1}", "nul", "[1] x"}) {
        std::string error;
        EXPECT_FALSE(Value::fromJSON(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(Value, CopyOnWrite) {
    Value a = Value::dictionary({{"k", 1}});
    Value b = a;
    // Both chained changes must reach b alone, although b began as a copy of a.
    b.set("k", 2).set("j", 3);
    EXPECT_EQ(a["k"], Value(1));
    EXPECT_FALSE(a.contains("j"));
    EXPECT_EQ(b["k"], Value(2));
    Value list = Value::array({1, 2});
    Value copy = list;
    copy.append(3);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[0], Value(1));
}

TEST(Value, LenientReaders) {
    EXPECT_EQ(Value("12").intValue(), 12);
    // The leading space is skipped, reading stops at the x, and the fraction is cut toward zero,
    // so the result is -7 and not -8.
    EXPECT_EQ(Value(" -7.9x").intValue(), -7);
    EXPECT_DOUBLE_EQ(Value("2.5").doubleValue(), 2.5);
    EXPECT_EQ(Value(12).stringValue(), "12");
    EXPECT_EQ(Value().stringValue(), "");
    EXPECT_EQ(Value().intValue(), 0);
    EXPECT_TRUE(Value("YES").boolValue());
    EXPECT_TRUE(Value("1").boolValue());
    EXPECT_FALSE(Value("0").boolValue());
    EXPECT_EQ(Value::array({1, "a"}).description(), R"([1,"a"])");
}

TEST(Value, DataIsWrittenAsBase64) {
    EXPECT_EQ(Value::data({'a', 'b', 'c'}).toJSON(), "\"YWJj\"");
}

TEST(Value, RealsAreWrittenShortestAndStayReal) {
    struct Case {
        double value;
        const char* json;
    };
    for (const Case& c : {Case{586.0, "586.0"}, Case{85.3, "85.3"}, Case{0.1, "0.1"}, Case{-7.5, "-7.5"},
                          Case{1e20, "1e+20"}, Case{0.6760828625235404, "0.6760828625235404"}}) {
        EXPECT_EQ(Value(c.value).toJSON(), c.json);
        // 1e+20 has no decimal point, so the exponent alone must mark it as a real.
        Value back = Value::fromJSON(c.json).value();
        EXPECT_TRUE(back.isReal()) << c.json;
        EXPECT_EQ(back.doubleValue(), c.value);
    }
    // JSON has no way to write NaN, so null takes its place.
    EXPECT_EQ(Value(std::nan("")).toJSON(), "null");
    // The smallest 64-bit integer is spelled as a subtraction because 9223372036854775808 by
    // itself does not fit in a long long.
    EXPECT_EQ(Value(-9223372036854775807LL - 1).toJSON(), "-9223372036854775808");
    // This is 2^64 - 1, beyond the signed 64-bit range, so it becomes a real.
    EXPECT_TRUE(Value::fromJSON("18446744073709551615").value().isReal());
}

TEST(Value, ArrayIndexing) {
    Value list = Value::array({"a", "b"});
    EXPECT_EQ(list[0], Value("a"));
    EXPECT_EQ(list[1u], Value("b"));
    EXPECT_TRUE(list[2].isNull());
    // Indexes past either end give null.
    EXPECT_TRUE(list[-1].isNull());
    EXPECT_TRUE(Value::emptyArray().isArray());
    EXPECT_TRUE(Value::dictionary({}).isDictionary());
}
