// The goal alert, the goal header's two looks and the target college row.
#include <gtest/gtest.h>

#include "CollegeTestSupport.h"
#include "UIImage.h"
#include "ZBMineCollegeGoalAlertView.h"
#include "ZBMineCollegeGoalHeaderView.h"
#include "ZBMineCollegeTableViewCell.h"

namespace {

class GoalViewsTest : public CollegeFixture {
protected:
    // Every call adds a new host over the whole window and leaves it there, so a later alert lies
    // above the hosts of earlier ones. The alert starts at alpha 0, which leaves it to show() to
    // make it visible, and the half second lets that finish before a test taps.
    std::shared_ptr<ZBMineCollegeGoalAlertView> showAlert() {
        auto host = UIView::create(window_->bounds());
        window_->addSubview(host);
        auto alert = ZBMineCollegeGoalAlertView::create(host->bounds());
        alert->setAlpha(0);
        host->addSubview(alert);
        alert->show();
        driver_.pass(0.5);
        return alert;
    }
};

TEST_F(GoalViewsTest, AlertWithoutDelegateClosesAndATapBesideTheBoxClosesWithTheCloseEvent) {
    auto alert = showAlert();
    EXPECT_TRUE(driver_.findViewWithText("开始预测"));
    alert->textField()->setText("620");
    ASSERT_TRUE(driver_.tapText("开始预测"));
    driver_.pass(0.5);
    // Closing is seen by the alert having left its host. The test's own pointer keeps the object
    // alive, so its goal can still be read.
    EXPECT_FALSE(alert->superview());
    EXPECT_EQ(alert->scoreGoal(), "620");
    EXPECT_TRUE(AnalyticsClient::sharedInstance().events().empty());

    // Beside the box and "关闭" close alike, with the same event, and keep no goal.
    for (bool onMask : {true, false}) {
        // Clears the events of the round before, so that the count of one below belongs to this
        // way of closing alone.
        AnalyticsClient::sharedInstance().reset();
        auto other = showAlert();
        other->textField()->setText("100");
        // The point (5, 5) lies in the window's corner, outside the box.
        ASSERT_TRUE(onMask ? driver_.tapPoint(CGPointMake(5, 5)) : driver_.tapText("关闭"));
        driver_.pass(0.5);
        EXPECT_FALSE(other->superview());
        // The field held "100", but only confirming turns the text into a goal.
        EXPECT_EQ(other->scoreGoal(), std::nullopt);
        auto events = AnalyticsClient::sharedInstance().events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "click_university_changescore");
        EXPECT_EQ(events[0].attributes,
                  (AnalyticsClient::Attributes{{"Type", "click_university_changescore_dialog_close"}}));
    }
}

TEST_F(GoalViewsTest, HeaderSwitchesBetweenItsTwoLooks) {
    auto header = ZBMineCollegeGoalHeaderView::create(CGRectMake(0, 0, 375, 279));
    header->scoreLabel()->setText("612.5");
    header->examInfoLabel()->setText("期中考试2017-03-20");
    header->enable();
    EXPECT_EQ(header->scoreLabel()->font()->pointSize(), 70);
    // 0.7 has no exact binary form, so it is compared with float tolerance; alphas of 0 and 1 are
    // exact and use plain equality.
    EXPECT_FLOAT_EQ(header->examInfoLabel()->alpha(), 0.7);
    EXPECT_TRUE(header->forecastButton()->isEnabled());
    // Both sides are dereferenced to compare the colours themselves, not whether they are the same
    // object.
    EXPECT_EQ(*header->forecastButton()->backgroundColor(), *UIColor::colorWithRGB(251, 214, 39));
    EXPECT_EQ(header->leftShiftButton()->alpha(), 1);
    header->disable();
    // disable() overwrites the label, so the score 612.5 is no longer held there. The exam line is
    // hidden through its alpha instead.
    EXPECT_EQ(header->scoreLabel()->text(), ZBMineCollegeGoalHeaderView::promptText);
    EXPECT_EQ(header->scoreLabel()->font()->pointSize(), 18);
    EXPECT_EQ(header->examInfoLabel()->alpha(), 0);
    EXPECT_FALSE(header->forecastButton()->isEnabled());
    EXPECT_FLOAT_EQ(header->forecastButton()->alpha(), 0.2);
    EXPECT_EQ(header->leftShiftButton()->alpha(), 0);
    EXPECT_EQ(header->rightShiftButton()->alpha(), 0);
}

TEST_F(GoalViewsTest, CollegeRowShowsNamePercentAndTheBadgePlaceholder) {
    auto college = std::make_shared<ZBMineCollegeTargetCollege>();
    college->setName("京澜综合大学");
    college->setPercent("0");
    college->setBadge("");
    // The last argument picks the kind of row: 0 builds the college row with name and detail, 1
    // the add row further down, which has a default label and no info label.
    auto cell = ZBMineCollegeTableViewCell::create(UITableViewCellStyle::Default, "customCell", 0);
    cell->setContentWithModel(college);
    EXPECT_EQ(cell->infoLabel()->text(), "京澜综合大学");
    auto detail = cell->detailLabel()->attributedText();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->string(), "目标全省0%");
    // The index counts characters, not UTF-8 bytes: 目标全省 takes 0 to 3, the digit is 4 and the
    // percent sign 5. A longer percent would move the sign further along.
    auto colorAt = [&](std::size_t index) {
        return *detail->attributesAtIndex(index).at(NSForegroundColorAttributeName).color();
    };
    EXPECT_EQ(colorAt(0), *UIColor::colorWithRGB(153, 138, 135));
    EXPECT_EQ(colorAt(4), *UIColor::colorWithRGB(238, 107, 82));
    EXPECT_EQ(colorAt(5), *UIColor::colorWithRGB(238, 107, 82));
    EXPECT_EQ(cell->thumbImageView()->image(),
              UIImage::imageNamed(ZBMineCollegeTableViewCell::badgePlaceholder));

    // A badge that does not load keeps the placeholder.
    college->setBadge(demo().baseURL() + "/nameservice/downloadImage?attachmentId=none");
    // The cell takes the new badge only when the model is set on it again.
    cell->setContentWithModel(college);
    // Gives the request time to fail, so the check sees the image after the failed load and not
    // merely before it.
    driver_.pass(1);
    EXPECT_EQ(cell->thumbImageView()->image(),
              UIImage::imageNamed(ZBMineCollegeTableViewCell::badgePlaceholder));

    auto add = ZBMineCollegeTableViewCell::create(UITableViewCellStyle::Default, "customDefaultCell", 1);
    EXPECT_EQ(add->defaultLabel()->text(), "添加目标大学");
    EXPECT_FALSE(add->infoLabel());
}

}  // namespace
