// The circular button: rounded to half its shorter side whatever its size, and touched only inside the
// circle.
#include <gtest/gtest.h>

#include <memory>

#include "CircularButton.h"

namespace {

TEST(CircularButton, RoundsToItsSizeAndTakesTouchesInsideTheCircleOnly) {
    auto parent = UIView::create(CGRectMake(0, 0, 200, 200));
    auto button = CircularButton::create(CGRectMake(50, 50, 89, 89));
    parent->addSubview(button);
    EXPECT_TRUE(button->clipsToBounds());
    EXPECT_EQ(button->layer()->cornerRadius(), 44.5);

    EXPECT_EQ(parent->hitTest(CGPointMake(94.5, 94.5), nullptr), button);
    EXPECT_EQ(parent->hitTest(CGPointMake(94.5, 52), nullptr), button);  // near the top edge's middle
    EXPECT_EQ(parent->hitTest(CGPointMake(53, 53), nullptr), parent);    // the square's corner

    button->setFrame(CGRectMake(50, 50, 60, 40));
    EXPECT_EQ(button->layer()->cornerRadius(), 20);
}

}  // namespace
