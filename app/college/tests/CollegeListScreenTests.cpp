// The college list against the demo service: the first load, the filter menus, the load-more pages, the
// two segments by tap and by swipe, following and unfollowing, and an answer that arrives after the list
// has changed. Also the row's tag images.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "CollegeTestSupport.h"
#include "DemoCollegeRoutes.h"
#include "MBProgressHUD.h"
#include "UIActionSheet.h"
#include "ZBCollegeListViewController.h"
#include "ZBCollegeTableViewCell.h"
#include "ZBMineCollegeDetailCollegeWebViewController.h"
#include "ZBMineCollegeService.h"
#include "ZBNavigationController.h"

namespace {

using Query = std::map<std::string, std::string>;

// Splits at '&' and then at the first '=', without percent-decoding. "page=1&count=20" gives
// {page: 1, count: 20}; a piece without '=' becomes a key with an empty value, a repeated key
// keeps its last value, and an empty query gives an empty map.
Query queryOf(const DemoServer::LoggedRequest& request) {
    Query query;
    std::stringstream in(request.query);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        auto equals = pair.find('=');
        query[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
    }
    return query;
}

// The tests sign in first, which clears the request log, and then call show(). The page counts
// they wait for therefore start with the screen's first load and add up over the whole test.
class CollegeListScreenTest : public CollegeFixture {
protected:
    // Fades and toasts run on the manual clock.
    CollegeListScreenTest() { needs_.manualClock = true; }

    // Puts the screen above a plain root controller, so that the back button has somewhere to go,
    // and returns once page 1 is answered. A failed ASSERT in here ends only this helper, not the
    // calling test.
    void show() {
        screen_ = std::make_shared<ZBCollegeListViewController>();
        navigation_ = ZBNavigationController::create(std::make_shared<ZBViewController>());
        window_->setRootViewController(navigation_);
        settle();
        navigation_->pushViewController(screen_, false);
        settle();
        ASSERT_TRUE(waitForPages(1));
    }
    // Waits until the all list has had `count` page requests answered.
    bool waitForPages(std::size_t count) {
        // Answered when the loading indicator has gone.
        const bool answered = waitFor([&] {
            // The count is the total since sign-in, not the number of new requests. The log alone
            // would not do, because a request is logged before it is answered. Extra requests also
            // pass, so callers check the last query or the row count as well.
            return requestLog(ZBMineCollegeService::collegePath).size() >= count &&
                   !MBProgressHUD::HUDForView(screen_->contentView());
        });
        settle();
        return answered;
    }
    std::vector<Query> pageQueries() {
        std::vector<Query> queries;
        for (const auto& request : requestLog(ZBMineCollegeService::collegePath))
            queries.push_back(queryOf(request));
        return queries;
    }
    // Needs at least one logged page request, since back() on an empty vector is undefined; show()
    // sees to that. A query without "page" gives an empty string.
    std::string lastPage() { return pageQueries().back()["page"]; }
    // A finger drag to the end of the all list.
    void dragToEnd() {
        screen_->allTableView()->dragBy(CGPointMake(0, 100000));
        settle();
    }
    // Takes the menu's opener as a member pointer, so the region and type menus share one path. It
    // does not wait for the new page; the caller does that with waitForPages.
    void choose(void (ZBCollegeListViewController::*open)(), const std::string& entry) {
        (screen_.get()->*open)();
        settle();
        auto sheet = UIActionSheet::visibleActionSheet();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(sheet->tapButtonWithTitle(entry)) << "no entry " << entry;
        settle();
    }
    // The row of a college in the list on show, scrolled into view; null when the list lacks it.
    std::shared_ptr<ZBCollegeTableViewCell> rowOf(const std::string& collegeId) {
        const bool targets = screen_->segmentedControl()->selectedSegmentIndex() == 1;
        const auto& list = targets ? screen_->targetTableViewArray() : screen_->allTableViewArray();
        auto index = ZBCollegeListViewController::indexOfCollege(list, collegeId);
        if (!index) return nullptr;
        auto table = targets ? screen_->targetTableView() : screen_->allTableView();
        // The row must be on screen before its cell can be looked up: a table view keeps cells
        // only for rows in or near the visible area.
        table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(long(*index), 0),
                                      UITableViewScrollPosition::Middle, false);
        settle();
        // Both tables can hold a cell for the same college, so a matching id is not enough; the
        // visibility check picks the cell of the list on show.
        for (const auto& cell : driver_.findViewsOfClass<ZBCollegeTableViewCell>())
            if (cell->model() && cell->model()->collegeId() == collegeId && driver_.isVisible(*cell))
                return cell;
        return nullptr;
    }
    // Gives an empty string while the row is missing, so it can be polled inside waitFor. Each
    // call scrolls the list to the row.
    std::string buttonTitle(const std::string& collegeId) {
        auto row = rowOf(collegeId);
        return row ? row->rightButton()->titleForState(UIControlStateNormal).value_or("") : "";
    }
    bool tapButtonOf(const std::string& collegeId) {
        auto row = rowOf(collegeId);
        return row && driver_.tap(row->rightButton());
    }

    std::shared_ptr<ZBCollegeListViewController> screen_;
    std::shared_ptr<ZBNavigationController> navigation_;
};

TEST_F(CollegeListScreenTest, FirstLoadThenFilterChoicesAndCancels) {
    ASSERT_TRUE(signInToDemo());
    show();
    EXPECT_EQ(screen_->titleLabel()->text(), "大学列表");
    // The maps are compared whole, so this also proves that no region or type key is sent while no
    // filter is chosen.
    EXPECT_EQ(pageQueries().front(), (Query{{"page", "1"}, {"count", "20"}}));
    EXPECT_EQ(screen_->allTableViewArray().size(), 20u);
    EXPECT_EQ(screen_->regionButton()->titleForState(UIControlStateNormal), "不限地域");
    EXPECT_EQ(screen_->collegeTypeButton()->titleForState(UIControlStateNormal), "不限类别");
    // The rows show the badges the service links.
    auto first = std::dynamic_pointer_cast<ZBCollegeTableViewCell>(
        screen_->allTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(first);
    EXPECT_TRUE(waitFor([&] { return first->leftImageView()->image() != nullptr; }));

    // The region menu offers 不限地域 and the 31 provinces, not 台湾, 香港 or 澳门.
    screen_->regionButtonPressed();
    settle();
    auto sheet = UIActionSheet::visibleActionSheet();
    ASSERT_TRUE(sheet);
    std::vector<std::string> entries;
    for (long i = 0; i < sheet->numberOfButtons(); ++i) entries.push_back(sheet->buttonTitleAtIndex(i));
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "不限地域"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "上海"), 1);
    for (const char* hidden : {"台湾", "香港", "澳门"})
        EXPECT_EQ(std::count(entries.begin(), entries.end(), hidden), 0);
    // Cancel: nothing changes, nothing is sent.
    ASSERT_TRUE(sheet->tapButtonWithTitle("取消"));
    settle();
    EXPECT_EQ(requestLog(ZBMineCollegeService::collegePath).size(), 1u);
    EXPECT_EQ(screen_->allTableViewArray().size(), 20u);
    EXPECT_EQ(screen_->page(), 1);

    // The cases build on each other, since a choice in one menu keeps the other's filter. After 上海
    // and 理工 both keys are sent; 不限地域 then drops "region" altogether and leaves type 12.
    struct Case {
        void (ZBCollegeListViewController::*open)();
        const char* entry;
        Query query;
        const char* regionTitle;
        const char* typeTitle;
    } cases[] = {
        {&ZBCollegeListViewController::regionButtonPressed,
         "上海",
         {{"page", "1"}, {"count", "20"}, {"region", "001031"}},
         "上海",
         "不限类别"},
        {&ZBCollegeListViewController::typeButtonPressed,
         "理工",
         {{"page", "1"}, {"count", "20"}, {"region", "001031"}, {"type", "12"}},
         "上海",
         "理工"},
        {&ZBCollegeListViewController::regionButtonPressed,
         "不限地域",
         {{"page", "1"}, {"count", "20"}, {"type", "12"}},
         "不限地域",
         "理工"},
        {&ZBCollegeListViewController::typeButtonPressed,
         "不限类型",
         {{"page", "1"}, {"count", "20"}},
         "不限地域",
         "不限类型"},
    };
    // show() used the first request, so the four choices wait for totals of 2, 3, 4 and 5.
    std::size_t asked = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        choose(c.open, c.entry);
        ASSERT_TRUE(waitForPages(++asked));
        EXPECT_EQ(pageQueries().back(), c.query);
        EXPECT_EQ(screen_->regionButton()->titleForState(UIControlStateNormal), c.regionTitle);
        EXPECT_EQ(screen_->collegeTypeButton()->titleForState(UIControlStateNormal), c.typeTitle);
    }
}

TEST_F(CollegeListScreenTest, LoadMoreAsksForTheNextPageAlsoAfterEmptyAndFailedPages) {
    ASSERT_TRUE(signInToDemo());
    show();
    // 70 colleges: pages of 20, 20, 20 and 10, then empty pages.
    const std::size_t sizes[] = {40, 60, 70, 70};
    for (std::size_t i = 0; i < 4; ++i) {
        dragToEnd();
        ASSERT_TRUE(waitForPages(i + 2));
        EXPECT_EQ(lastPage(), std::to_string(i + 2));
        EXPECT_EQ(screen_->allTableViewArray().size(), sizes[i]);
    }
    // A failed page is not asked for again.
    demo().setFault(ZBMineCollegeService::collegePath, httpStatusFault(500));
    dragToEnd();
    ASSERT_TRUE(waitForPages(6));
    EXPECT_EQ(lastPage(), "6");
    demo().clearFaults();
    dragToEnd();
    ASSERT_TRUE(waitForPages(7));
    EXPECT_EQ(lastPage(), "7");
    // Pages 5, 6 and 7 added nothing, and the failure did not clear the rows already loaded.
    EXPECT_EQ(screen_->allTableViewArray().size(), 70u);

    // Back from a college page the all list starts again from its first page, filters kept.
    choose(&ZBCollegeListViewController::regionButtonPressed, "北京");
    ASSERT_TRUE(waitForPages(8));
    auto row = rowOf("c1003");
    ASSERT_TRUE(row && driver_.tap(row));
    passTime(0.5);
    auto page = std::dynamic_pointer_cast<ZBMineCollegeDetailCollegeWebViewController>(
        navigation_->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->collegeId, "c1003");
    ASSERT_TRUE(driver_.tapBack());
    ASSERT_TRUE(waitForPages(9));
    EXPECT_EQ(pageQueries().back(), (Query{{"page", "1"}, {"count", "20"}, {"region", "001011"}}));
    // The reload replaces the rows; appending would have given 40.
    EXPECT_EQ(screen_->allTableViewArray().size(), 20u);
}

TEST_F(CollegeListScreenTest, TappedSegmentReloadsFromPageOneWhileASwipeLoadsTheNextPage) {
    ASSERT_TRUE(signInToDemo());
    show();
    screen_->segmentedControl()->tapSegmentAtIndex(1);
    // The demo logs the request before it answers: wait for the rows themselves.
    ASSERT_TRUE(waitFor([&] {
        return requestLog(ZBMineCollegeService::targetPath).size() == 1 &&
               screen_->targetTableViewArray().size() == 2;
    }));
    passTime(0.5);
    EXPECT_EQ(screen_->scrollView()->contentOffset().x, screen_->scrollView()->bounds().size.width);
    EXPECT_EQ(screen_->targetTableViewArray().size(), 2u);

    // A swipe back to the all list keeps the page number: the next page is appended.
    screen_->scrollView()->dragBy(CGPointMake(-screen_->scrollView()->bounds().size.width, 0));
    // One request from show() plus the one the swipe causes; target requests are logged under
    // their own path and do not count here.
    ASSERT_TRUE(waitForPages(2));
    EXPECT_EQ(screen_->segmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(lastPage(), "2");
    EXPECT_EQ(screen_->allTableViewArray().size(), 40u);
    // Scrolling a table is no page swipe.
    dragToEnd();
    ASSERT_TRUE(waitForPages(3));
    EXPECT_EQ(screen_->segmentedControl()->selectedSegmentIndex(), 0);

    // A tap on "所有大学" starts again from page 1.
    screen_->segmentedControl()->tapSegmentAtIndex(1);
    passTime(0.5);
    screen_->segmentedControl()->tapSegmentAtIndex(0);
    // The fourth page request, after the first load, the swipe and the drag. It asks for page 1
    // and replaces the 60 rows with 20.
    ASSERT_TRUE(waitForPages(4));
    EXPECT_EQ(lastPage(), "1");
    EXPECT_EQ(screen_->allTableViewArray().size(), 20u);
}

TEST_F(CollegeListScreenTest, FollowAndUnfollowInBothSegments) {
    ASSERT_TRUE(signInToDemo());
    show();
    const std::string followed = DemoCollegeRoutes::studentTargetWithPercent;
    const std::string other = DemoCollegeRoutes::unfollowedCollege;
    EXPECT_EQ(buttonTitle(followed), "取消目标");
    EXPECT_EQ(buttonTitle(other), "设为目标");

    ASSERT_TRUE(tapButtonOf(other));
    ASSERT_TRUE(waitFor([&] { return buttonTitle(other) == "取消目标"; }));
    ASSERT_TRUE(tapButtonOf(followed));
    ASSERT_TRUE(waitFor([&] { return buttonTitle(followed) == "设为目标"; }));
    EXPECT_EQ(screen_->allTableViewArray().size(), 20u);
    auto posts = requestLog(ZBMineCollegeService::targetPath);
    // Only the follow goes to targetPath itself; the unfollow uses a path made from the college's
    // id, so it is checked separately below.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(requestLog(ZBMineCollegeService::unfollowPath(followed)).size(), 1u);

    // In the target list a cancelled target goes away.
    screen_->segmentedControl()->tapSegmentAtIndex(1);
    // The student starts with two targets; one was added and one removed above, so two are
    // expected again.
    ASSERT_TRUE(waitFor([&] { return screen_->targetTableViewArray().size() == 2; }));
    passTime(0.5);
    ASSERT_TRUE(tapButtonOf(other));
    ASSERT_TRUE(waitFor([&] { return screen_->targetTableViewArray().size() == 1; }));
    EXPECT_FALSE(rowOf(other));

    // A refused follow keeps the row and shows the service's message.
    screen_->segmentedControl()->tapSegmentAtIndex(0);
    ASSERT_TRUE(waitForPages(2));
    demo().setFault(ZBMineCollegeService::targetPath, envelopeFault(1));
    ASSERT_TRUE(tapButtonOf(other));
    // The third request to targetPath, after the first follow and the loading of the target list.
    // It is logged before its answer comes, so some time has to pass before the title is read.
    ASSERT_TRUE(waitFor([&] { return requestLog(ZBMineCollegeService::targetPath).size() == 3; }));
    passTime(0.3);
    EXPECT_EQ(buttonTitle(other), "设为目标");
}

TEST_F(CollegeListScreenTest, AnAnswerAfterTheListChangedUpdatesThatCollege) {
    ASSERT_TRUE(signInToDemo());
    show();
    // c1012 is the twelfth college of all; of the 综合 colleges it is the second.
    const std::string college = "c1012";
    // Only the next request to targetPath is held, so the filter request below is answered while
    // the follow is still open.
    demo().setFault(ZBMineCollegeService::targetPath, heldFault());
    ASSERT_TRUE(tapButtonOf(college));
    choose(&ZBCollegeListViewController::typeButtonPressed, "综合");
    ASSERT_TRUE(waitForPages(2));
    // These bounds give the case its point: the old index 11 lies outside the new list, while
    // index 1 exists. An answer applied by the remembered row number would miss the college.
    ASSERT_GT(screen_->allTableViewArray().size(), 1u);
    ASSERT_LT(screen_->allTableViewArray().size(), 12u);
    ASSERT_TRUE(releaseHeldRequests(ZBMineCollegeService::targetPath));
    ASSERT_TRUE(waitFor([&] { return buttonTitle(college) == "取消目标"; }));
    // No other row may change: c1001 is a target from the start and c1012 has just become one.
    for (const auto& row : screen_->allTableViewArray())
        EXPECT_EQ(row->isTarget(), row->collegeId() == college || row->collegeId() == "c1001")
            << *row->collegeId();
}

TEST(CollegeRowTags, TwoTagsShowBothImagesWhateverTheySay) {
    using Names = std::pair<std::optional<std::string>, std::optional<std::string>>;
    // With two images the 211 one comes first. A single image takes the first place, whichever it
    // is, and the second stays empty.
    const Names both{"icon_211", "icon_985"}, none{std::nullopt, std::nullopt};
    // With two or more tags the text does not matter, so {"双一流", "x"} gives both images. A single
    // tag is judged by its text, and a number, an empty array or a null value gives none.
    struct Case {
        Value label;
        Names names;
    } cases[] = {
        {Value::array({"985", "211"}), both},
        {Value::array({"双一流", "x"}), both},
        {Value::array({"985", "211", "双一流"}), both},
        {Value::array({"985工程"}), {"icon_985", std::nullopt}},
        {Value::array({"211工程"}), {"icon_211", std::nullopt}},
        {Value::array({"双一流"}), none},
        {Value::array({Value(985)}), none},
        {Value::emptyArray(), none},
        {Value(), none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZBCollegeTableViewCell::tagImageNames(c.label), c.names) << c.label.toJSON();
}

}  // namespace
