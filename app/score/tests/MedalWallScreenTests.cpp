// The medal wall: the counts on its cards, one section per stored exam, the explanation button, and an
// empty database.
#include <gtest/gtest.h>

#include "../../shared/tests/ScoreTestSupport.h"
#include "ZBMedalSummaryView.h"
#include "ZBMedalViewController.h"

namespace {

// Searches depth first, testing a view before its subviews, and returns the first label whose text
// equals the argument exactly, or null when none does. The raw pointer stays owned by the view
// tree and must not outlive it.
const UILabel* labelWithText(const UIView& view, const std::string& text) {
    if (auto label = dynamic_cast<const UILabel*>(&view); label && label->text() == text) return label;
    for (const auto& subview : view.subviews())
        if (auto found = labelWithText(*subview, text)) return found;
    return nullptr;
}
bool holdsLabel(const UIView& view, const std::string& text) {
    return labelWithText(view, text) != nullptr;
}

class MedalWallScreenTest : public ScoreScreenFixture {
protected:
    // The badge texts of the card titled `title` (the carousel holds each card twice or once).
    std::vector<std::string> badgesOf(ZBMedalViewController& wall, const std::string& title) {
        std::vector<std::shared_ptr<ZBMedalSummaryView>> cards;
        // A std::function held by name, because the lambda calls itself through the captured
        // reference; `auto` would not allow that.
        std::function<void(const std::shared_ptr<UIView>&)> collect =
            [&](const std::shared_ptr<UIView>& view) {
                if (auto card = std::dynamic_pointer_cast<ZBMedalSummaryView>(view)) cards.push_back(card);
                for (const auto& subview : view->subviews()) collect(subview);
            };
        collect(wall.cycleView());
        // Returning at the first matching card keeps a title that the carousel holds twice from
        // giving its badges twice. A title found on no card yields an empty list, which differs
        // from the lists expected below.
        for (const auto& card : cards) {
            if (!holdsLabel(*card, title)) continue;
            std::vector<std::string> texts;
            for (const auto& badge : card->badges())
                texts.push_back(badge->titleForState(UIControlStateNormal).value_or(""));
            return texts;
        }
        return {};
    }
};

TEST_F(MedalWallScreenTest, CountsAndSectionsOfTheStoredExams) {
    ASSERT_EQ(refreshAsync().successes, 1);
    auto wall = push(std::make_shared<ZBMedalViewController>());
    EXPECT_EQ(driver_.topTitle(), "勋章墙");
    // Badges run from medal 1 upwards and medal 0 has none. The refresh tests give the three exams
    // score medals 2, 3 and 4, hence 0, 1, 1, 1; their progress medals 3, 3 and 0 make the last
    // badge of the progress card 2.
    EXPECT_EQ(badgesOf(*wall, "总分成绩勋章汇总"), (std::vector<std::string>{"x 0", "x 1", "x 1", "x 1"}));
    EXPECT_EQ(badgesOf(*wall, "单科成绩勋章汇总"), (std::vector<std::string>{"x 1", "x 3", "x 4", "x 7"}));
    EXPECT_EQ(badgesOf(*wall, "总分进步勋章汇总"), (std::vector<std::string>{"x 0", "x 0", "x 2"}));
    // Each card's title is shown whole, on its title ribbon.
    for (const char* title :
         {"总分成绩勋章汇总", "单科成绩勋章汇总", "总分进步勋章汇总", "单科进步勋章汇总"}) {
        auto label = const_cast<UILabel*>(labelWithText(*wall->cycleView(), title));
        ASSERT_TRUE(label) << title;
        // The size the text needs is held against the frame it got; a larger need in either
        // direction would mean cut text.
        const CGSize text = label->intrinsicContentSize();
        EXPECT_LE(text.width, label->frame().size.width) << title;
        EXPECT_LE(text.height, label->frame().size.height) << title;
    }
    ASSERT_EQ(wall->exams().size(), 3u);
    EXPECT_EQ(wall->numberOfRowsInSection(*wall->medalTableView(), 0), 8);
    EXPECT_TRUE(driver_.findViewContainingText("期末考试2016-07-05"));
    EXPECT_TRUE(driver_.findViewWithText("成绩勋章"));
    // Score medals run from 1 to 4; 0, the stored value for no medal, and 5, just past the end,
    // both give no picture name.
    EXPECT_EQ(ZBMedalViewController::scoreMedal(0), std::nullopt);
    EXPECT_EQ(ZBMedalViewController::progressMedal(1), "gold_icon");
    EXPECT_EQ(ZBMedalViewController::scoreMedal(5), std::nullopt);
}

TEST_F(MedalWallScreenTest, TheExplanationButtonOpensTheMedalExplanation) {
    push(std::make_shared<ZBMedalViewController>());
    ASSERT_TRUE(driver_.tapText("说明"));
    driver_.pass(0.5);
    EXPECT_TRUE(driver_.findViewWithText("勋章是什么？"));
    EXPECT_TRUE(driver_.findViewContainingText("学神勋章"));
    ASSERT_FALSE(analyticsEvents().empty());
    EXPECT_EQ(analyticsEvents().back(), "click_mine_medalwall_faq");
    EXPECT_TRUE(driver_.tapText("我知道了"));
}

TEST_F(MedalWallScreenTest, EmptyDatabase) {
    auto wall = push(std::make_shared<ZBMedalViewController>());
    EXPECT_EQ(wall->numberOfSectionsInTableView(*wall->medalTableView()), 0);
    // Medals not won still get a badge reading "x 0": four on a score card, three on a progress
    // card.
    EXPECT_EQ(badgesOf(*wall, "总分成绩勋章汇总"), (std::vector<std::string>{"x 0", "x 0", "x 0", "x 0"}));
    EXPECT_EQ(badgesOf(*wall, "单科进步勋章汇总"), (std::vector<std::string>{"x 0", "x 0", "x 0"}));
}

}  // namespace
