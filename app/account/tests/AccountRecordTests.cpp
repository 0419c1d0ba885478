// The account records, the region table and the account-info rules, without the network.
#include <gtest/gtest.h>

#include "ZBAccount.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBLogInAndOutService.h"
#include "ZBRegion.h"

namespace {

TEST(AccountRecordTest, NewRecordsStartWithUsableCollections) {
    ZBAccount account;
    // Read before anything is bound: a new record must hold empty arrays here, not null.
    EXPECT_EQ(account.bindingStudentTestTicket(), Value::emptyArray());
    EXPECT_EQ(account.bindingStudentNumber(), Value::emptyArray());
    EXPECT_TRUE(account.addBindingIdentity(1, "T1"));
    EXPECT_TRUE(account.addBindingIdentity(1, "T1"));  // a second one is listed twice
    EXPECT_TRUE(account.addBindingIdentity(3, "S1"));
    EXPECT_TRUE(account.addBindingIdentity(2, "R1"));
    EXPECT_TRUE(account.addBindingIdentity(2, "R2"));
    // Type 4 is refused through the return value, and the checks below show that "X" ended up in
    // none of the three fields.
    EXPECT_FALSE(account.addBindingIdentity(4, "X"));
    EXPECT_EQ(account.bindingStudentTestTicket(), Value::array({"T1", "T1"}));
    EXPECT_EQ(account.bindingStudentNumber(), Value::array({"S1"}));
    // The roll number is a single text rather than a list, so the second type 2 call replaces "R1"
    // with "R2".
    EXPECT_EQ(account.bindingStudentRollNo(), "R2");
    EXPECT_EQ(ZBAccountPerferenceSetting().userKeyValue(), Value::emptyDictionary());
}

// Compares the names as a vector, so the order of the fields is fixed as well as their presence. A
// field added, renamed or moved in the record needs the same change in this list.
TEST(AccountRecordTest, PropertyDictionaryHasEveryFieldWithNullForUnset) {
    ZBAccount account;
    account.setUserId("10001");
    account.setIsAllowRank(true);
    const std::vector<std::string> expected = {"userId",
                                               "password",
                                               "lastLoginTimestamp",
                                               "isAllowRank",
                                               "isAllowSetAccountName",
                                               "roleType",
                                               "bindingStudentName",
                                               "bindingStudentRollNo",
                                               "bindingStudentTestTicket",
                                               "bindingStudentNumber",
                                               "accountName",
                                               "bindingPhoneNumber",
                                               "bindingEmail",
                                               "avatar",
                                               "nickname",
                                               "gender",
                                               "schoolId",
                                               "schoolName",
                                               "schoolRegionCode",
                                               "learnningStage",
                                               "examYear",
                                               "scienceType",
                                               "examSubject",
                                               "regionCode",
                                               "regionName",
                                               "cookieProperty",
                                               "weakKnowledgePointSubjects"};
    EXPECT_EQ(account.properties(), expected);
    ValueDictionary stored = account.toJson();
    // Only two fields were set, yet the dictionary has as many entries as there are names, so
    // unset fields are written out too instead of being left out.
    EXPECT_EQ(stored.size(), expected.size());
    // The nickname was never set, and its entry is null rather than an empty text.
    EXPECT_TRUE(stored["nickname"].isNull());
    EXPECT_EQ(stored["userId"], Value("10001"));
    EXPECT_EQ(stored["isAllowRank"], Value(true));
    EXPECT_EQ(ZBAccountPerferenceSetting().properties().size(), 10u);
}

// The tag goes in before the first "?" and the query follows it: "a.png?x=1" becomes "a.png", the
// tag, then "?x=1". An address without "?" appears whole on both sides, once before the tag and
// once after the added "?".
TEST(AccountRecordTest, AvatarTagRule) {
    struct Case {
        const char* address;
        const char* tagged;
    };
    for (const Case& c :
         {Case{"http://img/a.png?x=1", "http://img/a.png@base@tag=imgScale&w=100?x=1"},
          Case{"http://img/a.png", "http://img/a.png@base@tag=imgScale&w=100?http://img/a.png"}}) {
        EXPECT_EQ(ZBLogInAndOutService::avatarWithScalingTag(c.address), c.tagged);
    }
}

TEST(AccountRecordTest, RegionTable) {
    EXPECT_EQ(ZBRegion::regionNameWithCode("001011"), std::optional<std::string>("北京"));
    EXPECT_EQ(ZBRegion::regionNameWithCode("001044"), std::optional<std::string>("广东"));
    // The lookup itself reports an unknown code as no value; the fallback to "北京" belongs to the
    // account-info step, tested further down.
    EXPECT_EQ(ZBRegion::regionNameWithCode("999999"), std::nullopt);
    const auto regions = ZBRegion::listAllRegions();
    // An assertion that ends the test, because calling front() on an empty list below would be
    // undefined.
    ASSERT_GE(regions.size(), 34u);
    EXPECT_EQ(regions.front()->code(), "001011");
    EXPECT_EQ(regions.front()->name(), "北京");
}

TEST(AccountRecordTest, AccountInfoRulesForRegionScienceTypeAndClearedFields) {
    ZBAccount account;
    // Every field starts with an old value, so the checks can tell a field that was cleared or
    // replaced from one that was left alone.
    account.setBindingStudentName("王小明");
    account.setNickname("old");
    account.setGender("女");
    account.setScienceType("文科");
    account.setExamSubject(Value::array({"历史"}));

    // No province, no student, no nickname, an unknown gender; scienceType 1 with subjects present.
    ZBLogInAndOutService::fillAccountWithAccountInfo(
        account,
        Value::dictionary({{"gender", 7}, {"scienceType", 1}, {"examSubject", Value::array({"物理"})}}));
    // With no province in the answer, the code and the name both take the first entry of the
    // region table.
    EXPECT_EQ(account.regionCode(), "001011");
    EXPECT_EQ(account.regionName(), "北京");
    EXPECT_EQ(account.bindingStudentName(), "");
    EXPECT_EQ(account.nickname(), "");
    // The getter gives "" for the cleared nickname, while the stored form is null, so clearing
    // means unset and not an empty text.
    EXPECT_TRUE(account.toJson()["nickname"].isNull());
    // Gender 7 matches no known value and keeps the old text, unlike the missing student name and
    // nickname, which are cleared.
    EXPECT_EQ(account.gender(), "女");
    EXPECT_EQ(account.scienceType(), "理科");
    // Type 1 replaces "文科" with "理科" but ignores the subjects sent along with it, so "历史" stays.
    EXPECT_EQ(account.examSubject(), Value::array({"历史"}));

    // A code missing from the table keeps the code and falls back to "北京"; type 3 takes the subjects.
    ZBLogInAndOutService::fillAccountWithAccountInfo(
        account,
        Value::dictionary(
            {{"examProvince", "009999"}, {"scienceType", 3}, {"examSubject", Value::array({"物理"})}}));
    EXPECT_EQ(account.regionCode(), "009999");
    EXPECT_EQ(account.regionName(), "北京");
    // The same subjects as in the first answer now replace "历史", so it is the science type that
    // decides whether they are taken.
    EXPECT_EQ(account.examSubject(), Value::array({"物理"}));
}

TEST(AccountRecordTest, UserIdsFitForFileNames) {
    // Letters of both cases, digits, "_" and "-" are accepted; the failing id is printed because
    // the loop would otherwise hide which one it was.
    for (const char* good : {"10001", "a_b-C9"}) EXPECT_TRUE(ZBAccount::isValidUserId(good)) << good;
    // Each entry breaks the rule in its own way: empty, a path upwards, a separator, a space, the
    // text that Objective-C formatting gives for nil, and 65 characters that would each be fine in
    // a shorter id.
    for (const std::string& bad : {std::string(), std::string("../x"), std::string("a/b"), std::string("a b"),
                                   std::string("(null)"), std::string(65, 'a')}) {
        EXPECT_FALSE(ZBAccount::isValidUserId(bad)) << bad;
    }
}

}  // namespace
