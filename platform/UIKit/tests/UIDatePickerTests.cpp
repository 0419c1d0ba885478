// The time picker: its start at the clock's time, picking by dragging the wheels (snapping, one
// value-changed per settled change), and setting the time from code.
#include <gtest/gtest.h>

#include "Dispatch.h"
#include "NSCalendar.h"
#include "ScreenDriver.h"
#include "UIDatePicker.h"
#include "UIScreen.h"
#include "UIWindow.h"

namespace {

class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(8 * 3600));
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        picker_ = UIDatePicker::create({{25, 200}, {325, 170}});
        picker_->addTarget([this](UIControl&) { ++changes_; }, UIControlEventValueChanged);
        window_->addSubview(picker_);
        driver_.settle();
    }
    void TearDown() override {
        window_->setHidden(true);
        NSTimeZone::resetDefaultTimeZone();
    }
    NSDateComponents shown() const { return NSCalendar::currentCalendar().components(picker_->date()); }

    // 2023-11-14 22:13:20 UTC: 06:13:20 on the 15th in the picker's zone (GMT+8).
    ScopedManualClock clock_{1.7e9};
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIDatePicker> picker_;
    ScreenDriver driver_;
    int changes_ = 0;
};

TEST_F(DatePickerTest, StartsAtTheClocksTimeInTheDeviceZone) {
    EXPECT_EQ(picker_->date(), 1.7e9);
    EXPECT_EQ(picker_->hour(), 6);
    EXPECT_EQ(picker_->minute(), 13);
    EXPECT_EQ(picker_->datePickerMode(), UIDatePickerMode::Time);
}

TEST_F(DatePickerTest, DraggingTheWheelsPicksATimeOnTheSameDay) {
    ASSERT_TRUE(driver_.pickTime(picker_, 7, 5));
    const auto parts = shown();
    EXPECT_EQ(parts.year, 2023);
    EXPECT_EQ(parts.month, 11);
    EXPECT_EQ(parts.day, 15);
    EXPECT_EQ(parts.hour, 7);
    EXPECT_EQ(parts.minute, 5);
    EXPECT_EQ(parts.second, 0);
    // One stroke of the hour wheel, two of the minute wheel (eight rows back, four a stroke).
    EXPECT_EQ(changes_, 3);

    // The far ends of both wheels, then back over the whole day.
    ASSERT_TRUE(driver_.pickTime(picker_, 23, 59));
    EXPECT_EQ(shown().hour, 23);
    EXPECT_EQ(shown().minute, 59);
    ASSERT_TRUE(driver_.pickTime(picker_, 0, 0));
    EXPECT_EQ(shown().hour, 0);
    EXPECT_EQ(shown().minute, 0);
    EXPECT_EQ(shown().day, 15);
}

TEST_F(DatePickerTest, AWheelSnapsToTheNearestRowAndAnUnchangedRestSendsNothing) {
    const auto wheel = picker_->wheel(0);
    const CGRect area = wheel->convertRectToScreen(wheel->bounds());
    const CGPoint middle{CGRectGetMidX(area), CGRectGetMidY(area)};
    // A drag of 1.4 rows settles one row on.
    ASSERT_TRUE(driver_.drag(middle, {middle.x, middle.y - 1.4 * UIDatePicker::kRowHeight}));
    EXPECT_EQ(picker_->hour(), 7);
    EXPECT_EQ(wheel->contentOffset().y, -wheel->contentInset().top + 7 * UIDatePicker::kRowHeight);
    EXPECT_EQ(changes_, 1);
    // Less than half a row: back where it was, and nobody hears of it.
    ASSERT_TRUE(driver_.drag(middle, {middle.x, middle.y + 0.4 * UIDatePicker::kRowHeight}));
    EXPECT_EQ(picker_->hour(), 7);
    EXPECT_EQ(changes_, 1);
    // Past the wheel's end it stops at the last row.
    for (int i = 0; i < 6; ++i) driver_.drag(middle, {middle.x, middle.y - 5 * UIDatePicker::kRowHeight});
    EXPECT_EQ(picker_->hour(), 23);
}

TEST_F(DatePickerTest, SettingTheDateFromCodeTurnsTheWheelsSilently) {
    const double evening = NSCalendar::currentCalendar().dateFromComponents({2024, 3, 1, 20, 0, 30});
    picker_->setDate(evening, true);
    EXPECT_EQ(picker_->date(), evening);
    EXPECT_EQ(picker_->hour(), 20);
    EXPECT_EQ(picker_->minute(), 0);
    picker_->setDate(std::numeric_limits<double>::quiet_NaN());  // ignored
    EXPECT_EQ(picker_->date(), evening);
    EXPECT_EQ(changes_, 0);
    // The next pick keeps that day.
    ASSERT_TRUE(driver_.pickTime(picker_, 20, 2));
    EXPECT_EQ(shown().day, 1);
    EXPECT_EQ(shown().month, 3);
    EXPECT_EQ(changes_, 1);
}

TEST_F(DatePickerTest, AnOffScreenPickerCannotBePicked) {
    picker_->setFrame({{25, 2000}, {325, 170}});
    EXPECT_FALSE(driver_.pickTime(picker_, 9, 30));
    EXPECT_FALSE(driver_.pickTime(picker_, 24, 0));
    EXPECT_EQ(changes_, 0);
}

}  // namespace
