// The wrong-question list of a subject and its recycle bin: semester sections, rows that follow
// mastering and recovering, measured picture heights (also on a store that refuses them), the bin's help
// and its recover button.
#include <gtest/gtest.h>

#include "DemoAnalysisData.h"
#include "RemoteImageCache.h"
#include "UIColor.h"
#include "URLEncode.h"
#include "UnwritableStore.h"
#include "WrongBookTestSupport.h"
#include "ZBWrongQuestionDetailViewController.h"
#include "ZBWrongQuestionListViewController.h"
#include "ZBWrongQuestionMasterListViewController.h"

namespace {

class ListAndBinTest : public WrongBookFixture {
protected:
    void SetUp() override {
        WrongBookFixture::SetUp();
        storeBook();
        math_ = subject("数学");
        ASSERT_TRUE(math_);
    }
    std::shared_ptr<ZBWrongQuestionListViewController> openList() {
        auto list = push(std::make_shared<ZBWrongQuestionListViewController>(math_));
        settleUntil([&] { return requestsTo(ZBWrongQuestionService::questionsPath) >= 2; });
        waitUntilNothingInFlight();  // the demo logs a request before it answers
        passTime(0.3);
        return list;
    }
    std::shared_ptr<ZBWrongQuestionMasterListViewController> openBin(
        const std::shared_ptr<ZBWQSubjectsModel>& s) {
        auto bin = push(std::make_shared<ZBWrongQuestionMasterListViewController>(s));
        passTime(0.5);
        return bin;
    }
    static long unmastered(const std::string& semester) {
        return ZBWQQuestionModel::countWithCriteria("where subject = ? and semesterName = ? and master = 0",
                                                    {Value("数学"), Value(semester)});
    }
    // Masters every question of the semester in the stored rows, as the pager's mark does.
    static void masterSemester(const std::string& semester) {
        auto rows = ZBWQQuestionModel::excuteQueryWithCriteria(
            "where subject = ? and semesterName = ? and master = 0", {Value("数学"), Value(semester)});
        for (const auto& row : rows)
            ASSERT_FALSE(ZBWrongQuestionService::storeMark(row->questionId().value_or(""), "数学", 1));
    }
    std::shared_ptr<ZBWQSubjectsModel> math_;
};

TEST_F(ListAndBinTest, SemestersNewestFirstWithUnmasteredQuestionsOnlyFollowingMasteringAndRecovering) {
    auto list = openList();
    const std::string newer = DemoAnalysisData::secondSemester, older = DemoAnalysisData::firstSemester;
    ASSERT_EQ(list->dataSource().size(), 2u);
    EXPECT_EQ(list->titleLabel()->text(), "数学错题本");
    EXPECT_TRUE(showsText(newer + "  " + std::to_string(unmastered(newer)) + "道错题"));
    EXPECT_EQ(ZBWrongQuestionListViewController::headerText(list->dataSource()[1]),
              older + "  " + std::to_string(unmastered(older)) + "道错题");
    for (const auto& semester : list->dataSource())
        for (const auto& q : semester) EXPECT_FALSE(q->master()) << q->questionId().value_or("");

    // Mastered meanwhile (in the pager): coming back drops the rows and the emptied section.
    auto cover = push(std::make_shared<ZBViewController>());
    masterSemester(older);
    back();
    ASSERT_EQ(list->dataSource().size(), 1u);
    EXPECT_FALSE(showsText(older + "  " + std::to_string(unmastered(older)) + "道错题"));

    // Recovered in the bin: the question is back in its section, the counts follow.
    const long before = subject("数学")->noReviewCount().longLongValue();
    ASSERT_TRUE(driver_.tap(list->rightBarButton()));
    passTime(0.5);
    driver_.tapText("我知道了");
    passTime(0.5);
    auto bin = top<ZBWrongQuestionMasterListViewController>();
    ASSERT_TRUE(bin);
    const auto rows = bin->tableView()->numberOfRowsInSection(0);
    ASSERT_GT(rows, 0);
    auto recovered = bin->questionAt(0);
    demo().clearRequests();
    ASSERT_TRUE(driver_.tapText(ZBWrongQuestionMasterCell::resumeTitle));
    settleUntil([&] { return bin->tableView()->numberOfRowsInSection(0) == rows - 1; });
    ASSERT_EQ(requestsTo(ZBWrongQuestionService::markPath), 1u);
    for (const auto& request : demo().requests())
        if (request.path == ZBWrongQuestionService::markPath) {
            EXPECT_NE(request.body.find("master=0"), std::string::npos) << request.body;
        }
    EXPECT_FALSE(question(recovered->questionId().value_or(""))->master());
    EXPECT_EQ(subject("数学")->noReviewCount().longLongValue(), before + 1);
    back();
    ASSERT_EQ(list->dataSource().size(), 2u);
    const std::string semester = recovered->semesterName().value_or("");
    bool shown = false;
    for (const auto& section : list->dataSource()) {
        if (section.front()->semesterName() != semester) continue;
        shown = std::any_of(section.begin(), section.end(),
                            [&](const auto& q) { return q->questionId() == recovered->questionId(); });
        EXPECT_EQ(static_cast<long>(section.size()), unmastered(semester));
    }
    EXPECT_TRUE(shown);
}

// A measured height the store refuses (a read-only container) leaves the stored row as it was and is
// logged once with the database's reason; the row still takes the height it measured.
TEST_F(ListAndBinTest, AMeasuredHeightTheStoreRefusesIsLoggedAndTheRowKept) {
    const auto first = ZBWrongQuestionService::fetchQuestionListWithSubject("数学", false)->front().front();
    ASSERT_GT(first->Id(), 0);
    auto cell = std::make_shared<ZBWrongQuestionListCell>(UITableViewCellStyle::Default,
                                                          ZBWrongQuestionListCell::reuseIdentifier);
    cell->setContentWithModel(first, NSIndexPath::indexPathForRow(0, 0));
    const std::vector<std::string> tables{ZBWQQuestionModel::tableName()};
    const auto before = UnwritableStore::rowsOf(ZBWQQuestionModel::cls(), tables);
    {
        UnwritableStore store(ZBWQQuestionModel::cls());
        cell->reloadSectionWithSize(CGSizeMake(600, 300));
        EXPECT_EQ(store.reasonsLogged(), 1);
    }
    EXPECT_EQ(UnwritableStore::rowsOf(ZBWQQuestionModel::cls(), tables), before);
    EXPECT_DOUBLE_EQ(ZBWrongQuestionListCell::rowHeight(*first), 228.5);
}

TEST_F(ListAndBinTest, MeasuredPictureHeightsAreStoredAndAVanishedRowIsNotReloaded) {
    // The first question's picture is 600 × 300: on a 375 pt screen 173.5 pt high, a row of 228.5.
    const auto semester = ZBWrongQuestionService::fetchQuestionListWithSubject("数学", false)->front();
    const auto first = semester.front();
    const std::string url = first->pictureArr()->front();
    // The second row's pictures never arrive, so it keeps its waiting block.
    if (auto pictures = semester.at(1)->pictureArr())
        for (const std::string& address : *pictures)
            if (auto at = address.find("/pic/"); at != std::string::npos) failHTTP(address.substr(at), 404);
    RemoteImageCache::sharedImageCache().storeImage(
        UIImage::imageWithColor(UIColor::colorWithRGB(200, 200, 200), CGSizeMake(600, 300)),
        URLEncode::encodeURL(url), false);
    auto list = openList();
    ASSERT_TRUE(
        settleUntil([&] { return question(first->questionId().value_or(""))->cellImageHeight() > 0; }));
    EXPECT_DOUBLE_EQ(question(first->questionId().value_or(""))->cellImageHeight(), 173.5);
    EXPECT_DOUBLE_EQ(list->heightForRowAtIndexPath(*list->tableView(), NSIndexPath::indexPathForRow(0, 0)),
                     228.5);
    // A row without a picture waits for the school, 145 pt high.
    EXPECT_DOUBLE_EQ(list->heightForRowAtIndexPath(*list->tableView(), NSIndexPath::indexPathForRow(1, 0)),
                     145);

    // Everything mastered while a picture was on its way: the late reload of a row that is gone is skipped.
    for (const char* semester : {DemoAnalysisData::secondSemester, DemoAnalysisData::firstSemester})
        masterSemester(semester);
    list->getLocalData();
    list->reloadSectionWithIndexPath(NSIndexPath::indexPathForRow(2, 1), false);
    passTime(0.2);
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
    EXPECT_TRUE(showsText(ZBWrongQuestionListViewController::emptyText));
}

TEST_F(ListAndBinTest, ARowOpensThePagerOnTheWholeQuestionThoughTheListReadOnlyItsRow) {
    math_->setIsPractice(Value(0));  // review: the page shows the answers and the note at once
    auto list = openList();
    const std::string id = DemoAnalysisData::notedQuestionId;
    std::optional<NSIndexPath> at;
    for (std::size_t s = 0; s < list->dataSource().size(); ++s)
        for (std::size_t r = 0; r < list->dataSource()[s].size(); ++r)
            if (list->dataSource()[s][r]->questionId() == id)
                at = NSIndexPath::indexPathForRow(static_cast<long>(r), static_cast<long>(s));
    ASSERT_TRUE(at);
    const auto listed = list->dataSource()[at->section][at->row];
    const auto whole = question(id);
    ASSERT_TRUE(whole->noteText().has_value() && !whole->noteText()->empty());
    // The list read what its row shows, not the exam, the answers or the note.
    EXPECT_TRUE(listed->isListRead());
    EXPECT_FALSE(listed->examName());
    EXPECT_FALSE(listed->noteText());

    list->tableView()->scrollToRowAtIndexPath(*at, UITableViewScrollPosition::Top, false);
    settle();
    ASSERT_TRUE(driver_.tap(list->tableView()->cellForRowAtIndexPath(*at)));
    passTime(0.5);
    auto pager = top<ZBWrongQuestionDetailViewController>();
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->currentQuestionModel(), listed);
    EXPECT_FALSE(listed->isListRead());
    EXPECT_EQ(Value(listed->toJson()), Value(whole->toJson()));
    EXPECT_TRUE(driver_.scrollToText(*whole->noteText()));

    // The page stepped to is read whole when it shows.
    const auto& semester = list->dataSource()[at->section];
    const std::size_t next = (static_cast<std::size_t>(at->row) + 1) % semester.size();
    pager->setCurrentIndex(next);
    settle();
    EXPECT_FALSE(semester[next]->isListRead());
    EXPECT_EQ(Value(semester[next]->toJson()),
              Value(question(semester[next]->questionId().value_or(""))->toJson()));
}

// Scrolled so that the newer semester's header is pinned over its rows, a tap on the header opens no
// question (the row under it stays shut); a tap on a row below the header opens that row's question.
TEST_F(ListAndBinTest, APinnedSemesterHeaderTakesItsTapAndTheRowsBelowItOpen) {
    auto list = openList();
    auto table = list->tableView();
    ASSERT_GE(table->numberOfRowsInSection(0), 3);
    const CGRect covered = table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0));
    table->setContentOffset({0, covered.origin.y + 5});
    ASSERT_LE(table->contentOffset().y, table->maximumContentOffset().y);
    settle();
    auto header = table->headerViewForSection(0);
    ASSERT_TRUE(header);
    ASSERT_TRUE(driver_.isVisible(*header));
    const auto under = table->indexPathForRowAtPoint(header->center());
    ASSERT_TRUE(under) << "the header lies over a row";
    ASSERT_TRUE(showsText(std::string(DemoAnalysisData::secondSemester) + "  " +
                          std::to_string(unmastered(DemoAnalysisData::secondSemester)) + "道错题"));

    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(driver_.tap(header));
        passTime(0.5);
        EXPECT_EQ(top<ZBWrongQuestionListViewController>(), list) << "tap " << tap;
    }

    const auto below = NSIndexPath::indexPathForRow(under->row + 1, 0);
    ASSERT_TRUE(driver_.tap(table->cellForRowAtIndexPath(below)));
    passTime(0.5);
    auto pager = top<ZBWrongQuestionDetailViewController>();
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->currentQuestionModel(), list->dataSource()[0][below.row]);
}

TEST_F(ListAndBinTest, TheBinsHelpOpensOnceAnAccountAndAFailedRecoverKeepsTheRow) {
    auto bin = openBin(math_);
    EXPECT_EQ(bin->titleLabel()->text(), "数学错题回收站");
    EXPECT_TRUE(showsText(ZBWrongQuestionMasterListViewController::helpTitle));
    ASSERT_TRUE(driver_.tapText("我知道了"));
    passTime(0.5);
    back();
    // Another subject's bin, later: no help by itself; the help button still shows it.
    auto other = openBin(subject("英语"));
    EXPECT_FALSE(showsText(ZBWrongQuestionMasterListViewController::helpTitle));
    ASSERT_TRUE(driver_.tap(other->rightBarButton()));
    passTime(0.5);
    EXPECT_TRUE(showsText(ZBWrongQuestionMasterListViewController::helpTitle));
    ASSERT_TRUE(driver_.tapText("我知道了"));
    passTime(0.5);
    back();

    failHTTP(ZBWrongQuestionService::markPath);
    bin = openBin(math_);
    const auto rows = bin->tableView()->numberOfRowsInSection(0);
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(driver_.tapText(ZBWrongQuestionMasterCell::resumeTitle));
    settleUntil([&] { return requestsTo(ZBWrongQuestionService::markPath) >= 1; });
    waitUntilNothingInFlight();  // the demo logs a request before it answers
    passTime(0.3);
    EXPECT_EQ(bin->tableView()->numberOfRowsInSection(0), rows);
    EXPECT_TRUE(toastContains("服务器吓cry了"));
    EXPECT_TRUE(bin->questionAt(0)->master());
}

TEST_F(ListAndBinTest, AnEmptyBinShowsItsBlankText) {
    // Every question of 数学 back in the book.
    const auto mastered = ZBWrongQuestionService::fetchRecycleQuestionsWithSubject("数学");
    ASSERT_TRUE(mastered);
    for (const auto& q : *mastered)
        ASSERT_FALSE(ZBWrongQuestionService::storeMark(q->questionId().value_or(""), "数学", 0));
    auto bin = openBin(math_);
    driver_.tapText("我知道了");
    passTime(0.5);
    EXPECT_EQ(bin->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(bin->tableView()->emptyDataSet().isVisible());
    EXPECT_TRUE(showsText("还没有标记过错题哦!"));
}

}  // namespace
