// The notice store: which synced messages become notices and how they read back from the table, the
// re-delivery of an id, where the history pull starts (greatest version by value, else the version
// kept at the last clearing), and writes the store refuses.
#include <gtest/gtest.h>

#include "AppTest.h"
#include "AuthorizationCenter.h"
#include "UnwritableStore.h"
#include "ZBDataBaseUtility.h"
#include "ZBIMService.h"
#include "ZBNotice.h"
#include "ZBNoticeService.h"

namespace {

QueryMsgData message(const std::string& msgId, const std::string& content, const std::string& extend = "",
                     const std::string& version = "1") {
    QueryMsgData data;
    data.msgId = msgId;
    data.msgContent = content;
    data.extend = extend;
    data.version = version;
    data.isRead = true;  // the box's own flag is not used
    return data;
}

std::string generalNotice(const std::string& body = "期中考试成绩已发布") {
    return R"({"body":")" + body +
           R"(","time_stamp":"1768438800","type":"1","url":"http://other/x","mode":"0","data":"http://fe/#/notice/3"})";
}

class NoticeStoreTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        signInLocally(DemoAccounts::student.userId);
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(DemoAccounts::student.userId, false));
    }
    static std::shared_ptr<ZBNotice> stored(const std::string& noticeId) {
        auto rows = ZBNotice::findObjectsByProperty("noticeId", Value(noticeId));
        return rows.empty() ? nullptr : rows.front();
    }
};

TEST_F(NoticeStoreTest, FilterStoresGeneralAndTutoringNoticesOnly) {
    const std::string longBody(10000, 'x');
    // Bodies that make a content of exactly the largest a notice holds, and of one byte more.
    const std::string largestBody(ZBIMService::maxNoticeContentBytes - generalNotice("").size(), 'x');
    struct Case {
        std::string name, content, extend;
        bool handedOn;  // what the filter answers
        bool stored;
        std::string url = {}, title = {}, timestamp = {}, mode = {};
    } cases[] = {
        {"general: the page is its data", generalNotice(), "", true, true, "http://fe/#/notice/3",
         "期中考试成绩已发布", "1768438800", "0"},
        {"tutoring keeps its own url",
         R"({"body":"数学练习","time_stamp":"1","url":"http://t/1","mode":"5","data":"tutor-1"})", "", true,
         true, "http://t/1", "数学练习", "1", "5"},
        {"another mode", R"({"body":"维护","mode":"3"})", "", true, false},
        {"no mode", R"({"body":"无"})", "", true, false},
        {"mode given as a number",
         R"({"body":"数字","time_stamp":1768438800,"mode":0,"data":"http://fe/#/n"})", "", true, true,
         "http://fe/#/n", "数字", "1768438800", "0"},
        {"keys of the wrong type read as empty",
         R"({"body":["a"],"time_stamp":{"s":1},"mode":"0","data":"http://fe/#/w","type":true})", "", true,
         true, "http://fe/#/w", "", "", "0"},
        {"content not JSON", "not json", "", true, false},
        {"content a JSON array", R"([{"mode":"0"}])", "", true, false},
        {"for the device only", generalNotice(), R"({"accept_device":1})", false, false},
        {"for the device, as 1.0", generalNotice(), R"({"accept_device":1.0})", false, false},
        {"accept_device 0", generalNotice(), R"({"accept_device":0})", true, true, "http://fe/#/notice/3",
         "期中考试成绩已发布", "1768438800", "0"},
        {"extension without the key", generalNotice(), "{}", true, true, "http://fe/#/notice/3",
         "期中考试成绩已发布", "1768438800", "0"},
        {"extension not JSON", generalNotice(), "{oops", false, false},
        {"extension not an object", generalNotice(), "[1]", true, true, "http://fe/#/notice/3",
         "期中考试成绩已发布", "1768438800", "0"},
        {"accept_device as text", generalNotice(), R"({"accept_device":"1"})", true, true,
         "http://fe/#/notice/3", "期中考试成绩已发布", "1768438800", "0"},
        {"a ten-thousand-character body", generalNotice(longBody), "", true, true, "http://fe/#/notice/3",
         longBody, "1768438800", "0"},
        {"content of exactly the largest a notice holds", generalNotice(largestBody), "", true, true,
         "http://fe/#/notice/3", largestBody, "1768438800", "0"},
        {"content one byte beyond what a notice holds", generalNotice(largestBody + "x"), "", true, false},
        {"content far beyond what a notice holds",
         generalNotice(std::string(ZBIMService::maxNoticeContentBytes, 'x')), "", true, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "m" + std::to_string(++index);
        EXPECT_EQ(ZBIMService::filterMessageWithArray({message(id, c.content, c.extend, "7")}), c.handedOn);
        auto notice = stored(id);
        ASSERT_EQ(notice != nullptr, c.stored);
        if (!notice) continue;
        EXPECT_EQ(notice->url().value_or("<none>"), c.url);
        EXPECT_EQ(notice->title().value_or("<none>"), c.title);
        EXPECT_EQ(notice->timestamp().value_or("<none>"), c.timestamp);
        EXPECT_EQ(notice->mode().value_or("<none>"), c.mode);
        EXPECT_EQ(notice->version().value_or("<none>"), "7");
        EXPECT_FALSE(notice->isRead());
    }
    EXPECT_FALSE(ZBIMService::filterMessageWithArray({}));
}

TEST_F(NoticeStoreTest, ARedeliveredIdReplacesItsRowUnreadAgain) {
    ASSERT_TRUE(ZBIMService::filterMessageWithArray({message("n1", generalNotice("旧"), "", "5")}));
    auto first = stored("n1");
    ASSERT_TRUE(first);
    first->setIsRead(true);
    ASSERT_TRUE(first->update());
    // One sync carrying the id twice keeps the list's first (the filter walks from the end).
    ASSERT_TRUE(ZBIMService::filterMessageWithArray(
        {message("n1", generalNotice("新"), "", "6"), message("n1", generalNotice("更早"), "", "4")}));
    auto rows = ZBNotice::findObjectsByProperty("noticeId", Value("n1"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0]->isRead());
    EXPECT_EQ(rows[0]->title(), "新");
    EXPECT_NE(rows[0]->Id(), first->Id());
}

TEST_F(NoticeStoreTest, TheCentreListsGeneralNoticesNewestFirstByTimeValue) {
    auto at = [](const std::string& title, const std::string& time, const char* mode = "0") {
        return R"({"body":")" + title + R"(","time_stamp":")" + time + R"(","mode":")" + mode +
               R"(","data":"http://fe/#/n"})";
    };
    // Stored oldest last and with times of different lengths, so neither the row order nor the text
    // order gives the right list; the tutoring notice is not in it at all.
    ASSERT_TRUE(ZBIMService::filterMessageWithArray(
        {message("a", at("九", "9")), message("b", at("一百", "100")), message("c", at("辅导", "500", "5")),
         message("d", at("十", "10")), message("e", at("二十", "20"))}));
    std::vector<std::string> titles;
    for (const auto& notice : ZBNoticeService::noticeCenterNotices())
        titles.push_back(notice->title().value_or(""));
    EXPECT_EQ(titles, (std::vector<std::string>{"一百", "二十", "十", "九"}));
}

TEST_F(NoticeStoreTest, PullStartsAfterTheGreatestVersionByValue) {
    // Empty table, nothing cleared yet.
    EXPECT_EQ(ZBNotice::latestVersion(), "");
    EXPECT_EQ(ZBNotice::pullVersion(), "");
    // Cleared before at 120: the pull starts there while the table is empty.
    AuthorizationCenter::defaultCenter().setNoticeLatestVersion("120");
    EXPECT_EQ(ZBNotice::pullVersion(), "120");
    // Versions of different lengths compare by value ("9" is not above "10").
    ASSERT_TRUE(ZBIMService::filterMessageWithArray({message("a", generalNotice(), "", "9"),
                                                     message("b", generalNotice(), "", "130"),
                                                     message("c", generalNotice(), "", "10")}));
    EXPECT_EQ(ZBNotice::latestVersion(), "130");
    EXPECT_EQ(ZBNotice::pullVersion(), "130");
    // The lookups have their indexes, also on a database that was set up before they existed.
    ZBNotice::excuteUpdateWithSql("DROP INDEX ZBNoticeVersionIndex");
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(DemoAccounts::student.userId, false));
    auto indexes = ZBNotice::excuteQueryWithSql(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'ZBNotice' ORDER BY name");
    std::vector<std::string> names;
    for (const auto& row : indexes) names.push_back(row.at("name").stringValue());
    EXPECT_EQ(names, (std::vector<std::string>{"ZBNoticeCentreIndex", "ZBNoticeIndex",
                                               "ZBNoticeModeReadIndex", "ZBNoticeVersionIndex"}));
}

// A sync the store cannot take (a read-only container, a full disk) stores none of its notices, so the next
// pull still starts before them; the refusal is told to the caller and logged once with its reason, and
// the stored notices stay as they were.
TEST_F(NoticeStoreTest, ASyncTheStoreRefusesStoresNoneOfItAndKeepsWhereThePullStarts) {
    ASSERT_TRUE(ZBIMService::filterMessageWithArray(
        {message("s1", generalNotice("已存"), "", "5"), message("s2", generalNotice("也存"), "", "6")}));
    const auto before = UnwritableStore::rowsOf(ZBNotice::cls(), {ZBNotice::tableName()});
    // Several notices, together more than the file has room for.
    std::vector<QueryMsgData> sync;
    for (int i = 0; i < 8; ++i)
        sync.push_back(message("n" + std::to_string(i), generalNotice(std::string(30000, 'a' + i)), "",
                               std::to_string(10 + i)));
    for (const auto kind : {UnwritableStore::Kind::ReadOnly, UnwritableStore::Kind::Full}) {
        SCOPED_TRACE(kind == UnwritableStore::Kind::ReadOnly ? "read-only" : "full");
        UnwritableStore store(ZBNotice::cls(), kind);
        bool refused = false;
        EXPECT_TRUE(ZBIMService::filterMessageWithArray(sync, &refused));
        EXPECT_TRUE(refused);
        EXPECT_EQ(store.reasonsLogged(), 1);
        store.release();
        EXPECT_EQ(UnwritableStore::rowsOf(ZBNotice::cls(), {ZBNotice::tableName()}), before);
        EXPECT_EQ(ZBNotice::pullVersion(), "6");
    }
    bool refused = false;
    EXPECT_TRUE(ZBIMService::filterMessageWithArray(sync, &refused));
    EXPECT_FALSE(refused);
    EXPECT_EQ(ZBNotice::pullVersion(), "17");
}

// Marking a notice read and clearing them all on a store that refuses the change (a read-only container):
// the rows stay as they were, each refusal is logged once with the database's reason and comes back as the
// storage failure for the screen to tell.
TEST_F(NoticeStoreTest, MarkingReadAndClearingTheStoreRefusesKeepTheRowsAndAreLogged) {
    ASSERT_TRUE(ZBIMService::filterMessageWithArray(
        {message("s1", generalNotice("已存"), "", "5"), message("s2", generalNotice("也存"), "", "6")}));
    const auto before = UnwritableStore::rowsOf(ZBNotice::cls(), {ZBNotice::tableName()});
    auto notice = stored("s1");
    ASSERT_TRUE(notice);
    {
        UnwritableStore store(ZBNotice::cls());
        store.expectToldAsStorage(ZBNoticeService::markRead(*notice));
        const auto cleared = ZBNoticeService::clearAll();
        ASSERT_TRUE(cleared);
        EXPECT_EQ(cleared->localizedDescription(), "存储空间不足或不可写，请检查后重试");
        EXPECT_EQ(store.reasonsLogged(), 2);
    }
    EXPECT_EQ(UnwritableStore::rowsOf(ZBNotice::cls(), {ZBNotice::tableName()}), before);
    EXPECT_FALSE(ZBNoticeService::markRead(*notice));
    EXPECT_TRUE(stored("s1")->isRead());
    EXPECT_FALSE(stored("s2")->isRead());
    EXPECT_FALSE(ZBNoticeService::clearAll());
    EXPECT_EQ(ZBNotice::count(), 0);
}

}  // namespace
