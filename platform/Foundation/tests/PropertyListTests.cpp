/*
 * Exercises PropertyList in both directions: XML is parsed into a Value from a file and from
 * memory, and a Value is written as XML and parsed again. The fixture points AppContainer at a
 * fresh temporary folder before each test and deletes it afterwards, so the file written by the
 * first test does not outlive it. Malformed bytes and an absent file must give an empty result
 * instead of a Value.
 */
#include "PropertyList.h"
#include "TestSupport.h"

namespace {
const char kErrors[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>9901</key>
	<dict>
		<key>description</key>
		<string>登录失效</string>
		<key>hintMessage</key>
		<string>请重新登录</string>
	</dict>
	<key>list</key>
	<array>
		<integer>586</integer>
		<integer>-3</integer>
		<real>85.3</real>
		<true/>
		<false/>
		<data>AAH/</data>
		<date>2001-01-01T00:00:10Z</date>
	</array>
</dict>
</plist>
)";
}

using PropertyListTest = TemporaryContainerTest;

TEST_F(PropertyListTest, ReadsASmallXMLPropertyList) {
    std::string path = AppContainer::documentsPath() + "/ZBErrors.plist";
    ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(path, std::string(kErrors)));
    std::string error;
    std::optional<Value> v = PropertyList::fromFile(path, &error);
    ASSERT_TRUE(v) << error;
    EXPECT_EQ((*v)["9901"]["description"].string(), "登录失效");
    EXPECT_EQ((*v)["9901"]["hintMessage"].string(), "请重新登录");
    const Value& list = (*v)["list"];
    ASSERT_EQ(list.size(), 7u);
    EXPECT_TRUE(list[0].isInteger());
    EXPECT_EQ(list[0], Value(586));
    EXPECT_EQ(list[1], Value(-3));
    EXPECT_TRUE(list[2].isReal());
    EXPECT_EQ(list[2], Value(85.3));
    EXPECT_EQ(list[3], Value(true));
    EXPECT_EQ(list[4], Value(false));
    // Base64 AAH/ is the sextets 0, 0, 7, 63, which regroup into the bytes 0, 1, 255.
    EXPECT_EQ(list[5].bytes(), (Bytes{0, 1, 255}));
    // A date reads as seconds since 1970: 978307200 for the start of 2001, plus 10.
    EXPECT_DOUBLE_EQ(list[6].doubleValue(), 978307210.0);
}

TEST_F(PropertyListTest, WritesXMLThatReadsBack) {
    Value v = Value::dictionary({{"a", Value::array({1, 2.5, "文"})}, {"b", true}});
    std::string xml = PropertyList::toXML(v);
    EXPECT_NE(xml.find("<key>a</key>"), std::string::npos);
    EXPECT_EQ(PropertyList::fromBytes(xml.data(), xml.size()).value(), v);
}

TEST_F(PropertyListTest, GarbageIsAnError) {
    std::string error;
    // 18 is the length of the text without its terminating zero.
    EXPECT_FALSE(PropertyList::fromBytes(std::string_view("not a plist at all").data(), 18, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(PropertyList::fromFile(AppContainer::documentsPath() + "/missing.plist"));
}
