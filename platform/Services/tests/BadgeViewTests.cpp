// The number badge: hung on a view's top-right corner by its centre offset, one per view, sized to its
// text (a circle for one digit), hidden at "0" and "", taken off by clearBadge.
#include <gtest/gtest.h>

#include <memory>

#include "BadgeView.h"

namespace {

TEST(BadgeView, HangsOnTheViewsTopRightCornerMovedByItsOffset) {
    auto host = UIView::create(CGRectMake(200, 10, 40, 30));
    auto badge = BadgeView::showNumberBadge(host, "5", false);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->superview(), host);
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->text(), "5");
    EXPECT_EQ(badge->center(), CGPointMake(40, 0));

    badge->setCenterOffset(CGPointMake(-16, 0));
    EXPECT_EQ(badge->center(), CGPointMake(24, 0));
    const CGSize size = badge->bounds().size;
    EXPECT_GT(size.height, 0);
    EXPECT_EQ(size.width, size.height);  // one digit: a circle
    EXPECT_EQ(badge->layer()->cornerRadius(), size.height / 2);

    // Keeps its distance to the right edge when the view widens.
    host->setFrame(CGRectMake(180, 10, 60, 30));
    EXPECT_EQ(badge->center().x, 44);
}

TEST(BadgeView, OneBadgePerViewResizedAroundItsCentreAndHiddenAtZero) {
    auto host = UIView::create(CGRectMake(0, 0, 100, 20));
    auto badge = BadgeView::showNumberBadge(host, "7", false);
    badge->setCenterOffset(CGPointMake(-16, 0));
    badge->setCenter(CGPointMake(badge->center().x, 10));  // as a caller centres it vertically

    auto again = BadgeView::showNumberBadge(host, "99+", true);
    EXPECT_EQ(again, badge);
    EXPECT_EQ(host->subviews().size(), 1u);
    EXPECT_EQ(badge->text(), "99+");
    EXPECT_GT(badge->bounds().size.width, badge->bounds().size.height);
    EXPECT_EQ(badge->center(), CGPointMake(84, 10));

    for (const char* hiding : {"0", ""}) {
        BadgeView::showNumberBadge(host, hiding, false);
        EXPECT_TRUE(badge->isHidden()) << hiding;
        BadgeView::showNumberBadge(host, "3", false);
        EXPECT_FALSE(badge->isHidden());
    }

    BadgeView::clearBadge(host);
    EXPECT_EQ(BadgeView::badgeOfView(*host), nullptr);
    EXPECT_EQ(badge->superview(), nullptr);
    BadgeView::clearBadge(host);  // none left: nothing happens
}

}  // namespace
