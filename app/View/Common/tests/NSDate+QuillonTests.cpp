/*
 * Checks relative date texts, contact index titles and pinyin conversion, mostly through tables of
 * inputs with their expected texts. The date functions receive only the date and take the present
 * moment from the clock, so each row installs a manual clock set to its own "now" before calling
 * them. The fixture also fixes the default time zone, since words such as today and yesterday
 * depend on where midnight falls. The title and pinyin tests depend on neither and use no fixture.
 */
#include <gtest/gtest.h>

#include "Dispatch.h"
#include "NSCalendar.h"
#include "NSDate+Quillon.h"
#include "NSString+Pinyin.h"
#include "NSTimeZone.h"
#include "ZBContactIndexs.h"

namespace {

class RelativeDateTexts : public ::testing::Test {
protected:
    // Eight hours east of GMT for each test, so the expected clock times and day boundaries don't
    // vary with the machine's own zone. TearDown puts the default back for tests that run later in
    // the same process.
    void SetUp() override { NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(8 * 3600)); }
    void TearDown() override { NSTimeZone::resetDefaultTimeZone(); }
    // Builds a moment from wall-clock fields in the zone set by SetUp, so a row can be read
    // directly against its expected text.
    static NSTimeInterval at(int year, int month, int day, int hour, int minute, int second = 0) {
        NSDateComponents c;
        c.year = year;
        c.month = month;
        c.day = day;
        c.hour = hour;
        c.minute = minute;
        c.second = second;
        return NSCalendar::currentCalendar().dateFromComponents(c);
    }
};

// Each row carries its own "now", because the year-change rows need a present moment in 2025 while
// the others share one in 2024. The three texts stand side by side because the functions part ways
// on the same date: 61 minutes ago is "1小时前" in one, "今天 06:59:00" in the next and "今天" in the
// last.
struct Case {
    const char* what;
    NSTimeInterval now;
    NSTimeInterval date;
    const char* passed;  // smartPassedTime
    const char* detail;  // smartPassedTimeAndDetailTime
    const char* day;     // smartDateDescription
};

TEST_F(RelativeDateTexts, TableUnderFixedClock) {
    const NSTimeInterval now = at(2024, 3, 15, 8, 0);
    // Hours are cut, not rounded: 00:00:05 seen at 08:00 is 7 h 59 min 55 s ago and reads as 7
    // hours. In the row names d is the number of whole 24-hour spans: 9 h gives 0, yet the
    // calendar day differs, so it is yesterday; 36 h gives 1 and is also yesterday, though two
    // dates back; 49 h gives 2. Three days and more fall back to the date, with the year added
    // once it differs from the present one.
    const Case cases[] = {
        {"30 s ago", now, now - 30, "刚刚", "刚刚", "今天"},
        {"exactly now", now, now, "刚刚", "刚刚", "今天"},
        {"59 min ago", now, now - 59 * 60, "59分钟前", "59分钟前", "今天"},
        {"61 min ago, still today", now, now - 61 * 60, "1小时前", "今天 06:59:00", "今天"},
        {"just after midnight", now, at(2024, 3, 15, 0, 0, 5), "7小时前", "今天 00:00:05", "今天"},
        {"yesterday 23:00, 9 h ago (d = 0)", now, at(2024, 3, 14, 23, 0), "昨天", "昨天 23:00", "昨天"},
        {"two dates back at 20:00, 36 h ago (d = 1)", now, at(2024, 3, 13, 20, 0), "昨天", "昨天 20:00",
         "昨天"},
        {"49 h ago (d = 2)", now, at(2024, 3, 13, 7, 0), "2天前", "前天 07:00", "2天前"},
        {"three days ago", now, at(2024, 3, 11, 9, 30), "03月11日", "03月11日 09:30", "03月11日"},
        {"earlier this year", now, at(2024, 1, 1, 0, 0), "01月01日", "01月01日 00:00", "01月01日"},
        {"1 January seen on 2 January next year", at(2025, 1, 2, 8, 0), at(2024, 1, 1, 12, 0),
         "2024年01月01日", "2024年01月01日 12:00", "2024年01月01日"},
        {"new year's eve seen just after midnight", at(2025, 1, 1, 0, 1), at(2024, 12, 31, 23, 59),
         "2024年12月31日", "2024年12月31日 23:59", "2024年12月31日"},
        // Later today: the count goes negative, as the list has always shown it.
        {"2.5 h later today", now, now + 2.5 * 3600, "-2小时前", "今天 10:30:00", "今天"},
        {"10 min later today", now, now + 600, "-10分钟前", "-10分钟前", "今天"},
        // A future moment on another day is never "yesterday".
        {"tomorrow 01:00", now, at(2024, 3, 16, 1, 0), "03月16日", "03月16日 01:00", "03月16日"},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so the next row starts from its own moment and not from
        // this one.
        ScopedManualClock clock(c.now);
        EXPECT_EQ(smartPassedTime(c.date), c.passed) << c.what;
        EXPECT_EQ(smartPassedTimeAndDetailTime(c.date), c.detail) << c.what;
        EXPECT_EQ(smartDateDescription(c.date), c.day) << c.what;
    }
}

TEST(ZBContactIndexsTest, AtThenAlphabetThenHash) {
    const auto titles = ZBContactIndexs::indexes();
    // One "@", 26 letters and one "#" make 28. It must hold before the fixed positions 1 and 26
    // are read.
    ASSERT_EQ(titles.size(), 28u);
    EXPECT_EQ(titles.front(), "@");
    EXPECT_EQ(titles[1], "A");
    EXPECT_EQ(titles[26], "Z");
    EXPECT_EQ(titles.back(), "#");
}

TEST(NSStringPinyinTest, MarksDroppedAndSplitIntoSyllablesAndInitials) {
    struct Row {
        const char* text;
        const char* plain;
        const char* joined;
        const char* initials;
    };
    // The mark on ǜ goes together with its dots, leaving a plain u. A tab separates syllables just
    // as a blank does, but the plain text keeps it, while the joined text drops both.
    const Row rows[] = {
        {"", "", "", ""},
        {"lǜ shī", "lu shi", "lushi", "ls"},
        {"Zhāng  Sān", "Zhang  San", "ZhangSan", "ZS"},  // the empty piece between two blanks adds no initial
        {"wǒ ài\tnǐ", "wo ai\tni", "woaini", "wan"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(pinyin(r.text), r.plain) << r.text;
        EXPECT_EQ(pinyinWithoutBlank(r.text), r.joined) << r.text;
        EXPECT_EQ(pinyinInitialsString(r.text), r.initials) << r.text;
    }
    // Two blanks in a row keep an empty piece between them: "a", "" and "b".
    EXPECT_EQ(pinyinArray("a  b").size(), 3u);
}

TEST(NSStringPinyinTest, ChineseTextBecomesPinyinOtherTextStays) {
    EXPECT_EQ(pinyinWithPhoneticSymbol("中国"), "zhōng guó");
    struct Row {
        const char* text;
        const char* plain;
        const char* initials;
    };
    // Each Chinese character becomes a syllable of its own, while Latin words and digits stay
    // whole and keep their case. "王小明 Li 2" therefore splits into five pieces, and their first
    // characters give "wxmL2".
    const Row rows[] = {
        {"张三", "zhang san", "zs"},
        {"绿色", "lu se", "ls"},
        {"王小明 Li 2", "wang xiao ming Li 2", "wxmL2"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(pinyin(r.text), r.plain) << r.text;
        EXPECT_EQ(pinyinInitialsString(r.text), r.initials) << r.text;
    }
    // Bytes that are not UTF-8 are handed back as they are.
    EXPECT_EQ(pinyin("\xFF\xFE"), "\xFF\xFE");
}

}  // namespace
