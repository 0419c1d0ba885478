// The teachers' comments in the score detail and the teacher info page, against the demo service: heights
// and lines of the rows, no comments on an older exam, a thank with its overlay (manual clock) and its
// failure, avatar and name opening the teacher's page, and the page opened without a teacher.
#include <gtest/gtest.h>

#include "../../shared/tests/ScoreTestSupport.h"
#include "DemoTeacherRoutes.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBImproveScreens.h"
#include "ZBScoreQueryDetailViewController.h"
#include "ZBScoreScreenLinks.h"
#include "ZBScreenRegistry.h"
#include "ZBTeacherComment.h"
#include "ZBTeacherCommentCell.h"
#include "ZBTeacherCommentView.h"
#include "ZBTeacherHeaderView.h"
#include "ZBTeacherInfoViewController.h"
#include "ZBTeacherService.h"

namespace {

using Demo = DemoTeacherRoutes;

// Drives the score detail and the teacher's page through simulated taps against the demo service.
// openDetail() refreshes the scores, pushes the detail of one exam and waits until its comments
// have been answered; rows() then reads the cells from the view tree, so a test calls it after
// openDetail(). The tests compare the drawn views with the comment model and with the demo
// service's constants. SetUp() and TearDown() add and remove the app-wide screen links around each
// test.
class TeacherScreensTest : public ScoreScreenFixture {
protected:
    // Set in the constructor because it runs before SetUp(), so the base fixture already finds the
    // choice there.
    TeacherScreensTest() { needs_.manualClock = true; }
    void SetUp() override {
        ScoreScreenFixture::SetUp();
        ZBImproveScreens::registerScreens();
    }
    void TearDown() override {
        // The link and the registry entry are reached through static calls and would otherwise
        // outlive this test's objects.
        ZBScoreScreenLinks::teacherComments() = nullptr;
        ZBScreenRegistry::unregisterScreen("ZBTeacherInfoViewController");
        ScoreScreenFixture::TearDown();
    }

    std::shared_ptr<ZBTeacherCommentView> openDetail(const std::string& examId) {
        // The refresh comes first because the exam is looked up by its id right after it, with no
        // further wait. EXPECT is used since ASSERT cannot return from a function with a result.
        EXPECT_EQ(refreshAsync().successes, 1);
        detail_ = push(std::make_shared<ZBScoreQueryDetailViewController>(
            ZBScoreRankService::fetchExamInfoWithExamId(examId)));
        const std::string path = std::string("/v1/exams/") + examId + "/comments";
        // Waits until the request has been seen before waiting for quiet; otherwise "nothing in
        // flight" could already hold before the comments were asked for.
        EXPECT_TRUE(settleUntil([&] { return requestsTo(path) >= 1; }));
        waitUntilNothingInFlight();
        driver_.settle();
        auto block = find<ZBTeacherCommentView>(detail_->view());
        // A block without comments has height 0, so there is nothing to scroll to.
        if (block && block->frame().size.height > 0) driver_.scrollToView(block->tableView());
        return block;
    }
    // The first view of the class in the tree (shown or not).
    template <class T>
    static std::shared_ptr<T> find(const std::shared_ptr<UIView>& root) {
        // Depth first, the root included, parents before their children. The root must not be
        // null, as its subviews are read next.
        if (auto found = std::dynamic_pointer_cast<T>(root)) return found;
        for (const auto& child : root->subviews())
            if (auto found = find<T>(child)) return found;
        return nullptr;
    }
    std::shared_ptr<ZBScoreQueryDetailViewController> detail_;
    std::vector<std::shared_ptr<ZBTeacherCommentCell>> rows() {
        auto cells = driver_.findViewsOfClass<ZBTeacherCommentCell>();
        // Sorted by the top edge on screen, so that index 0 is the uppermost row whatever order
        // the driver finds the cells in.
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return a->convertPointToScreen(CGPointZero).y < b->convertPointToScreen(CGPointZero).y;
        });
        return cells;
    }
};

TEST_F(TeacherScreensTest, CommentsOfTheNewestExamSizeTheBlock) {
    auto block = openDetail(DemoScoreRoutes::newestExamId);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->teacherComments().size(), 2u);
    double rowsHeight = 0;
    for (const auto& comment : block->teacherComments())
        rowsHeight += ZBTeacherCommentView::calculateHeightForComment(*comment);
    // With rows of 100 and 120, for example, the total is 37 + 220 = 257: the table is 257 high
    // and the whole block 307.
    EXPECT_DOUBLE_EQ(block->commentTotalHeight(), 37 + rowsHeight);
    EXPECT_DOUBLE_EQ(block->frame().size.height, block->commentTotalHeight() + 50);
    EXPECT_DOUBLE_EQ(block->tableView()->frame().size.height, block->commentTotalHeight());
    EXPECT_FALSE(block->topView()->isHidden());

    auto cells = rows();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->nameLabel()->text(), std::string(Demo::mathTeacherName) + "   数学");
    EXPECT_EQ(cells[0]->contentLabel()->text(), Demo::mathComment);
    EXPECT_FALSE(cells[0]->bottomLineView()->isHidden());
    // The last row draws no line beneath it.
    EXPECT_TRUE(cells[1]->bottomLineView()->isHidden());
    EXPECT_TRUE(cells[0]->thankButton()->isEnabled());
    // The second demo comment is already thanked, so its button starts out disabled.
    EXPECT_FALSE(cells[1]->thankButton()->isEnabled());
    EXPECT_EQ(cells[1]->thankButton()->currentTitle(), "  已感谢");

    // A much longer comment takes a taller row.
    ZBTeacherComment longer = *block->teacherComments()[0];
    longer.content = std::string(2000, 'x');
    EXPECT_GT(ZBTeacherCommentView::calculateHeightForComment(longer),
              ZBTeacherCommentView::calculateHeightForComment(*block->teacherComments()[0]) + 100);
}

TEST_F(TeacherScreensTest, AnOlderExamWithoutCommentsKeepsTheBlockClosed) {
    auto block = openDetail(DemoScoreRoutes::oldestExamId);
    // The block is in the tree even without comments; only its height and its hidden top view show
    // that it is closed.
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->teacherComments().empty());
    EXPECT_EQ(block->frame().size.height, 0);
    EXPECT_TRUE(block->topView()->isHidden());
    EXPECT_TRUE(rows().empty());
}

TEST_F(TeacherScreensTest, ThankShowsTheOverlayAndDisablesTheButtonAFailureToasts) {
    openDetail(DemoScoreRoutes::newestExamId);
    auto cells = rows();
    ASSERT_EQ(cells.size(), 2u);

    // The exam id is written out here, so it has to match newestExamId; otherwise the fault would
    // miss the request and the first thank would succeed.
    const std::string thankPath = std::string("/v1/exams/E3/comments/") + Demo::mathCommentId + "/thank";
    DemoServer::Fault fault;
    fault.httpStatus = 500;
    demo().setFault(thankPath, fault);
    ASSERT_TRUE(driver_.tap(cells[0]->thankButton()));
    ASSERT_TRUE(settleUntil([&] { return driver_.findViewWithText("感谢失败") != nullptr; }));
    // A failed thank leaves the button enabled, which the retry below relies on.
    EXPECT_TRUE(rows()[0]->thankButton()->isEnabled());
    advance(2);
    // Without this the second tap could meet the same 500.
    demo().clearFaults();

    // The rows are fetched anew, as the table may have replaced its cells since the first tap.
    ASSERT_TRUE(driver_.tap(rows()[0]->thankButton()));
    ASSERT_TRUE(settleUntil([&] { return driver_.findViewWithText("感谢成功!") != nullptr; }));
    EXPECT_FALSE(rows()[0]->thankButton()->isEnabled());
    EXPECT_EQ(rows()[0]->thankButton()->currentTitle(), "  已感谢");
    advance(1.0);
    EXPECT_TRUE(driver_.findViewWithText("感谢成功!"));  // held for 1.4 s after fading in
    // 2.2 s after the overlay was found, its hold and its fading out are both over.
    advance(1.2);
    EXPECT_FALSE(driver_.findViewWithText("感谢成功!"));
}

TEST_F(TeacherScreensTest, AvatarAndNameOpenTheTeachersPage) {
    openDetail(DemoScoreRoutes::newestExamId);
    // Pass 0 taps the avatar, pass 1 the name. Each pass has to end back on the detail, where the
    // next one looks up its row.
    for (int target = 0; target < 2; ++target) {
        SCOPED_TRACE(target);
        auto cell = rows()[0];
        ASSERT_TRUE(target == 0 ? driver_.tap(cell->avatarImageView()) : driver_.tap(cell->nameLabel()));
        auto info = std::dynamic_pointer_cast<ZBTeacherInfoViewController>(driver_.topViewController());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->teacherId(), Demo::mathTeacherId);
        // The id is there as soon as the page is pushed; the teacher's info arrives later with the
        // answer.
        ASSERT_TRUE(settleUntil([&] { return info->teacherInfo() != nullptr; }));
        EXPECT_EQ(driver_.topTitle(), "老师信息");
        EXPECT_TRUE(driver_.findViewWithText(Demo::mathTeacherPhone));
        EXPECT_TRUE(driver_.findViewWithText(std::string(Demo::mathTeacherName) + "   数学"));
        EXPECT_TRUE(driver_.findViewContainingText(std::to_string(Demo::mathTeacherThanks)));
        // The header as drawn: the avatar centred 30 below its top, the name across the header's width.
        const std::shared_ptr<UIView> header = info->headerView();
        const CGFloat width = UIScreen::mainScreen().bounds().size.width;
        // find() answers the first match, so the avatar has to come before any other image view in
        // the header. On a width of 320 its left edge is (320 - 84) / 2 = 118.
        const auto avatar = find<UIImageView>(header)->frame();
        EXPECT_EQ(avatar, CGRectMake((width - 84) / 2, 30, 84, 84));
        const auto name = find<UILabel>(header)->frame();
        EXPECT_EQ(name.origin.x, 0);
        EXPECT_EQ(name.size.width, width);
        ASSERT_TRUE(driver_.tapBack());
        driver_.settle();
    }
}

TEST_F(TeacherScreensTest, WithoutATeacherThePageWaitsAndToasts) {
    // Made by its registered name and given no teacher id, so the page has nobody to ask for.
    auto screen = ZBScreenRegistry::make("ZBTeacherInfoViewController");
    ASSERT_TRUE(screen);
    push(screen);
    EXPECT_EQ(driver_.topTitle(), "老师信息");
    EXPECT_TRUE(driver_.findViewWithText(ZBNetWorkError().localizedDescription()));
    EXPECT_TRUE(driver_.findViewWithText("联系电话"));
    EXPECT_TRUE(driver_.findViewContainingText("0"));
    EXPECT_EQ(requestsTo("/v1/teachers/"), 0u);
}

}  // namespace
