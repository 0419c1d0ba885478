/*
 * Checks that a value tree survives archiving and unarchiving with its kinds intact, and that
 * bytes which are not one whole archive are refused. Unarchiving returns an empty optional on
 * failure and, when given a string, fills in an error text.
 */
#include <gtest/gtest.h>

#include "NSKeyedArchiver.h"

TEST(NSKeyedArchiver, RoundTripKeepsEveryKind) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it would come back as ...992 if
    // integers passed through one. 586 beside 586.0 shows that integers and reals stay apart.
    Value record = Value::dictionary({
        {"name", "vlt-session-id"},
        {"value", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {"expires", 1714550400.25},
        {"version", 0},
        {"big", 9007199254740993LL},
        {"secure", true},
        {"null", Value()},
        {"data", Value::data({0, 1, 2, 255})},
        {"nested", Value::array({586, 586.0, "语文", Value::emptyDictionary()})},
    });
    Bytes archive = NSKeyedArchiver::archivedDataWithRootObject(record);
    std::optional<Value> back = NSKeyedUnarchiver::unarchiveObjectWithData(archive);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
    EXPECT_TRUE((*back)["version"].isInteger());
    EXPECT_TRUE((*back)["expires"].isReal());
    EXPECT_TRUE((*back)["nested"][1].isReal());
    EXPECT_EQ((*back)["big"].longLongValue(), 9007199254740993LL);
    EXPECT_TRUE((*back)["data"].isData());
    // find tells a stored null from a key that is absent.
    ASSERT_NE(back->find("null"), nullptr);
}

TEST(NSKeyedArchiver, DamagedArchivesAreRefused) {
    Bytes archive = NSKeyedArchiver::archivedDataWithRootObject(Value::dictionary({{"k", "value"}}));
    // Every proper prefix is tried, starting with no bytes at all.
    for (std::size_t cut = 0; cut < archive.size(); ++cut) {
        Bytes truncated(archive.begin(), archive.begin() + static_cast<long>(cut));
        std::string error;
        EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData(truncated, &error)) << cut;
        EXPECT_FALSE(error.empty());
    }
    // A single surplus byte after a complete archive is refused too.
    Bytes extra = archive;
    extra.push_back(0);
    EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData(extra));
    EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData(Bytes{'{', '}'}));
}
