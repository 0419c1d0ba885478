// The lookup tables, each as a table of cases.
#include <gtest/gtest.h>

#include "ZBUtility.h"

namespace {

// Each pair is checked in both directions, so codes and names must stay exact inverses from 0 to
// 10.
TEST(ZBUtility, SubjectCodesAndNames) {
    const std::vector<std::pair<long long, std::string>> cases = {
        {0, "全部"}, {1, "语文"}, {2, "数学"}, {3, "英语"}, {4, "物理"}, {5, "化学"},
        {6, "生物"}, {7, "政治"}, {8, "历史"}, {9, "地理"}, {10, "其他"}};
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(ZBUtility::getSubjectName(code), name);
        EXPECT_EQ(ZBUtility::getSubjectTypeWithSubjectName(name), code);
    }
    // Codes outside the table share the name of code 10, and unknown names map back to 10. An
    // unknown code therefore does not survive a round trip: 11 becomes 10.
    EXPECT_EQ(ZBUtility::getSubjectName(11), "其他");
    EXPECT_EQ(ZBUtility::getSubjectName(-1), "其他");
    EXPECT_EQ(ZBUtility::getSubjectTypeWithSubjectName("理科"), 10);
    EXPECT_EQ(ZBUtility::getSubjectTypeWithSubjectName(""), 10);
}

TEST(ZBUtility, SubjectIcons) {
    // One subject with its icon from each of the three lookups.
    struct Case {
        std::string subject, analysis, practice, wrongQuestion;
    };
    // 理科 and 文科 have icons of their own in the first two lookups but share the fallback in the
    // third. The last row ends in a space: names must match exactly, so it gets the fallback in
    // all three.
    const std::vector<Case> cases = {
        {"语文", "analytic_yuwen_icon", "raise_icon_chinese", "mistake_icon_yuwen_normal"},
        {"数学", "analytic_shuxue_icon", "raise_icon_match", "mistake_icon_shuxue_normal"},
        {"地理", "analytic_dili_icon", "raise_icon_geography", "mistake_icon_dili_normal"},
        {"理科", "analytic_like_icon", "raise_icon_li", "mistake_icon_qita_normal"},
        {"文科", "analytic_wenke_icon", "raise_icon_wen", "mistake_icon_qita_normal"},
        {"政治", "analytic_zhengzhi_icon", "raise_icon_politics", "mistake_icon_zhengzhi_normal"},
        {"其他", "analytic_weizhi_icon", "raise_icon_others", "mistake_icon_qita_normal"},
        {"数学 ", "analytic_weizhi_icon", "raise_icon_others", "mistake_icon_qita_normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        EXPECT_EQ(ZBUtility::getSubjectImageNameWithSubjectName(c.subject), c.analysis);
        EXPECT_EQ(ZBUtility::getPracticeSubjectImageNameWithSubjectName(c.subject), c.practice);
        EXPECT_EQ(ZBUtility::getWQCollectionViewSubjectImage(c.subject), c.wrongQuestion);
    }
}

TEST(ZBUtility, ExamTypeNames) {
    // Only 1 to 6 are exam types; the codes on either side of that range yield an empty text.
    const std::vector<std::pair<long long, std::string>> cases = {
        {1, "期中考试"}, {2, "期末考试"}, {3, "月考"}, {4, "竞赛"}, {5, "普通考试"},
        {6, "联考"},     {0, ""},         {7, ""},     {-1, ""}};
    for (const auto& [code, name] : cases) EXPECT_EQ(ZBUtility::getExamTypeString(code), name) << code;
}

TEST(ZBUtility, ExamLevels) {
    // Each lower bound is exclusive: 0.81 is A but 0.8 is already B, and the same holds at 0.6,
    // 0.4 and 0.2. Level E takes the rest, negative shares included.
    const std::vector<std::pair<double, std::string>> cases = {
        {1.0, "A档"}, {0.81, "A档"}, {0.8, "B档"}, {0.61, "B档"}, {0.6, "C档"}, {0.41, "C档"},
        {0.4, "D档"}, {0.21, "D档"}, {0.2, "E档"}, {0.0, "E档"},  {-1, "E档"}};
    for (const auto& [share, level] : cases) EXPECT_EQ(ZBUtility::getExamLevel(share), level) << share;
}

TEST(ZBUtility, Medals) {
    // Here the upper bounds are inclusive, and zero or less earns nothing. The bounds need care
    // with types: 0.05f is slightly greater than the double 0.05, so comparing it with a double
    // bound would push it into the next medal.
    const std::vector<std::pair<float, std::optional<std::string>>> score = {
        {0.0f, std::nullopt},     {-0.1f, std::nullopt},    {0.01f, "shen_big_icon"},
        {0.05f, "shen_big_icon"}, {0.06f, "ba_big_icon"},   {0.15f, "ba_big_icon"},
        {0.3f, "you_big_icon"},   {0.5f, "liang_big_icon"}, {0.51f, std::nullopt}};
    for (const auto& [fraction, image] : score)
        EXPECT_EQ(ZBUtility::getScoreMedalImage(fraction), image) << fraction;
    // The bands are 5 to 9, 10 to 14 and 15 upwards. Fractions between two bands, such as 9.5,
    // earn no medal instead of being rounded.
    const std::vector<std::pair<float, std::optional<std::string>>> progress = {
        {4.9f, std::nullopt}, {5, "copper_icon"},  {9, "copper_icon"},    {9.5f, std::nullopt},
        {10, "silver_icon"},  {14, "silver_icon"}, {14.5f, std::nullopt}, {15, "gold_icon"},
        {40, "gold_icon"},    {-6, std::nullopt}};
    for (const auto& [gain, image] : progress)
        EXPECT_EQ(ZBUtility::getProgressMedalImage(gain), image) << gain;
}

TEST(ZBUtility, CollegeTypesAndExamSubjects) {
    const std::vector<std::pair<std::string, std::string>> types = {
        {"综合", "10"}, {"财经", "11"}, {"理工", "12"}, {"农林", "13"}, {"民族", "14"}, {"师范", "15"},
        {"体育", "16"}, {"医药", "17"}, {"艺术", "18"}, {"语言", "19"}, {"政法", "20"}};
    std::vector<std::string> names;
    // A missing name makes at() throw and so fails the test. The names are collected in table
    // order because the array is compared with its order below.
    for (const auto& [name, code] : types) {
        EXPECT_EQ(ZBUtility::getAllCollegeTypeIndexs().at(name), code);
        names.push_back(name);
    }
    // With every listed name found, equal sizes rule out extra entries.
    EXPECT_EQ(ZBUtility::getAllCollegeTypeIndexs().size(), types.size());
    EXPECT_EQ(ZBUtility::getAllCollegeTypeArray(), names);
    // The order counts here, and history comes before politics, the reverse of their subject
    // codes.
    EXPECT_EQ(
        ZBUtility::examSubjectIndexs(),
        (std::vector<std::string>{"语文", "数学", "英语", "物理", "化学", "生物", "历史", "政治", "地理"}));
}

TEST(ZBUtility, RoundingAccountNamesAndIds) {
    // 2.25 is exact in binary, so this is a true tie: it rounds away from zero, to 2.3 and to -2.3
    // for the negative. The cast brings the result back to float precision for the comparison.
    EXPECT_FLOAT_EQ(static_cast<float>(ZBUtility::numberWithFloat(2.25f).doubleValue()), 2.3f);
    EXPECT_FLOAT_EQ(static_cast<float>(ZBUtility::numberWithFloat(-2.25f).doubleValue()), -2.3f);
    EXPECT_FLOAT_EQ(static_cast<float>(ZBUtility::numberWithFloat(2.24f).doubleValue()), 2.2f);
    EXPECT_TRUE(ZBUtility::isDistributeAccout("school-0001"));
    EXPECT_FALSE(ZBUtility::isDistributeAccout("student0001"));
    const std::string uuid = ZBUtility::getUUID();
    // 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_NE(uuid, ZBUtility::getUUID());
}

}  // namespace
