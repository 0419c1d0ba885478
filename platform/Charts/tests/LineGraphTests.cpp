// The line graph on the manual clock, driven through the window by the screen driver.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ChartAnimator.h"
#include "Dispatch.h"
#include "LineGraphDotView.h"
#include "LineGraphView.h"
#include "ScreenDriver.h"
#include "UIScreen.h"
#include "UIWindow.h"

namespace {

// The app's kind of dot: it keeps the value-text colour the graph gives it.
class TextDot : public LineGraphDotView {
public:
    void setValueTextColor(const std::shared_ptr<UIColor>& color) override { textColor = color; }
    std::shared_ptr<UIColor> textColor;
};

// Feeds the graph from `values` and logs each delegate call as text, so a test can compare the
// calls and their order in one go.
struct Recorder : LineGraphDataSource, LineGraphDelegate {
    std::vector<double> values;
    std::vector<std::string> log;
    int numberOfPointsInLineGraph(LineGraphView&) override { return static_cast<int>(values.size()); }
    double valueForPointAtIndex(LineGraphView&, int index) override {
        return values[static_cast<std::size_t>(index)];
    }
    void lineGraphDidChoosePointAtIndex(LineGraphView&, int index) override {
        log.push_back("index " + std::to_string(index));
    }
    void lineGraphDidChooseDot(LineGraphView& graph, const std::shared_ptr<LineGraphDotView>& dot) override {
        // A dot that is not in the graph gives end(), so it logs the dot count: "dot 5" with five
        // points, which is no valid index.
        auto it = std::find(graph.dots().begin(), graph.dots().end(), dot);
        log.push_back("dot " + std::to_string(it - graph.dots().begin()));
    }
    void lineGraphDidFinishEntrance(LineGraphView&) override { log.push_back("entrance"); }
};

struct Stage {
    // Declared first, so the manual clock is in force before the graph schedules anything, and
    // goes last, after the graph and window members are released.
    ScopedManualClock clock;
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    std::shared_ptr<LineGraphView> graph = std::make_shared<LineGraphView>(CGRectMake(-25, 300, 425, 200));
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    ScreenDriver driver;

    explicit Stage(std::vector<double> values) {
        recorder->values = std::move(values);
        window->makeKeyAndVisible();
        window->addSubview(graph);
        graph->setDataSource(recorder);
        graph->setDelegate(recorder);
        graph->setDotMaker([] { return std::make_shared<TextDot>(); });
        graph->setEnableTouchReport(true);
        graph->setSizePoint(12.5);
        // One second makes the first choice fall due at 2 s, which is why the tests advance by 2
        // to reach it.
        graph->setAnimationGraphEntranceTime(1.0);
        // Comes last: the data source, the dot maker and the entrance time must be in place before
        // the dots are made and the entrance starts.
        graph->reloadGraph();
    }
    // Runs before the members are destroyed, so the window is hidden while the manual clock is
    // still in force.
    ~Stage() { window->setHidden(true); }
    void tapAt(CGPoint inGraph) { driver.tapPoint(graph->convertPointToScreen(inGraph)); }
    void tapDot(int index) { tapAt(graph->pointAtIndex(index)); }
    std::shared_ptr<TextDot> dot(int index) {
        // The cast holds because the dot maker set in the constructor makes only TextDots; the
        // index is not checked.
        return std::static_pointer_cast<TextDot>(graph->dots()[index]);
    }
};

const auto kChosen = UIColor::colorWithRGB(251, 214, 39);
const auto kPlain = UIColor::whiteColor();

}  // namespace

TEST(LineGraph, ChoosesTheLastRealPointUnreportedAfterTwiceTheEntrance) {
    Stage s({0.5, 0.5, 0.7, 0.9, 0.9});
    ASSERT_EQ(s.graph->dots().size(), 5u);
    EXPECT_DOUBLE_EQ(s.dot(3)->absoluteValue(), 0.9);
    s.clock.advance(1.9);
    EXPECT_EQ(s.graph->chosenIndex(), -1);
    s.tapDot(2);
    EXPECT_TRUE(s.recorder->log.empty()) << "taps wait for the entrance";
    s.clock.advance(0.1);
    // Only the entrance is logged: the graph's own first choice does not go to the delegate as a
    // tap does.
    EXPECT_EQ(s.recorder->log, std::vector<std::string>{"entrance"});
    // The first and last values are copies of their neighbours, so the last real point is at count
    // - 2, here 5 - 2 = 3.
    EXPECT_EQ(s.graph->chosenIndex(), 3);
    EXPECT_EQ(s.dot(3)->pointColor()->hexString(), kChosen->hexString());
    EXPECT_EQ(s.dot(3)->textColor->hexString(), UIColor::colorWithRGB(238, 107, 82)->hexString());
    EXPECT_EQ(s.dot(2)->textColor->hexString(), UIColor::colorWithRGB(138, 123, 118)->hexString());
}

TEST(LineGraph, ChoiceFollowsTheClockWithAnimationsOff) {
    // The switch is static and outlives the Stage, so it is off only while the constructor's
    // reload starts the entrance, and back on before the checks.
    ChartAnimator::setAnimationsEnabled(false);
    Stage s({0.1, 0.1, 0.2});
    ChartAnimator::setAnimationsEnabled(true);
    s.clock.advance(1.5);
    EXPECT_EQ(s.graph->chosenIndex(), -1);
    s.clock.advance(0.5);
    EXPECT_EQ(s.graph->chosenIndex(), 1);
}

TEST(LineGraph, ReloadRestartsTheEntrance) {
    Stage s({0.1, 0.1, 0.2, 0.3, 0.3});
    s.clock.advance(1.5);
    s.recorder->values = {0.4, 0.4, 0.5, 0.5};
    s.graph->reloadGraph();
    // The clock goes from 1.5 s to 2.5 s, past the first reload's choice at 2.0 s but short of the
    // second's, due at 1.5 + 2.0 = 3.5 s.
    s.clock.advance(1.0);
    EXPECT_TRUE(s.recorder->log.empty()) << "the first reload's choice is dropped";
    s.clock.advance(1.0);
    EXPECT_EQ(s.graph->chosenIndex(), 2);
    EXPECT_EQ(s.recorder->log, std::vector<std::string>{"entrance"});
}

TEST(LineGraph, TapsChooseTheNearestDotButNotTheEnds) {
    Stage s({0.2, 0.2, 0.6, 0.4, 0.8, 0.8});
    s.clock.advance(2);
    s.recorder->log.clear();

    s.tapDot(0);
    s.tapDot(5);
    EXPECT_TRUE(s.recorder->log.empty());
    EXPECT_EQ(s.graph->chosenIndex(), 4);

    CGPoint nearTwo = s.graph->pointAtIndex(2);
    nearTwo.x += 20;  // closer to 2 than to 3
    s.tapAt(nearTwo);
    // A tap reports the dot before the index; moves report them the other way round.
    EXPECT_EQ(s.recorder->log, (std::vector<std::string>{"dot 2", "index 2"}));
    EXPECT_EQ(s.dot(2)->pointColor()->hexString(), kChosen->hexString());
    EXPECT_EQ(s.dot(4)->pointColor()->hexString(), kPlain->hexString())
        << "the dot chosen before goes back to plain";

    // The chosen dot grows to 1.25 over 0.2 s and back over 0.2 s.
    EXPECT_DOUBLE_EQ(s.dot(2)->transform().a, 1.25);
    s.clock.advance(0.2);
    s.clock.advance(0.2);
    EXPECT_DOUBLE_EQ(s.dot(2)->transform().a, 1);
}

TEST(LineGraph, TapsAreIgnoredWithoutTouchReports) {
    Stage s({0.2, 0.2, 0.6, 0.8, 0.8});
    s.graph->setEnableTouchReport(false);
    s.clock.advance(2);
    s.recorder->log.clear();
    // Point 1 is a real point that a tap could choose, so the empty log comes from the reports
    // being off.
    s.tapDot(1);
    EXPECT_TRUE(s.recorder->log.empty());
    EXPECT_EQ(s.graph->chosenIndex(), 3);
}

TEST(LineGraph, MovesClampAndReportIndexThenDot) {
    struct Case {
        std::vector<double> values;
        std::vector<char> moves;  // 'L' or 'R'
        std::vector<std::string> log;
        int chosen;
    };
    // Each case starts from count - 2. In the five-point case that is 3: left goes to 2, right to
    // 3, and the last right stays at 3 yet still logs its pair.
    const Case cases[] = {
        // One exam: the only real point stays chosen, and is reported.
        {{0.3, 0.3, 0.3}, {'L'}, {"index 1", "dot 1"}, 1},
        {{0.3, 0.3, 0.3}, {'R'}, {"index 1", "dot 1"}, 1},
        // Two exams: left once moves, left again stays at 1.
        {{0.3, 0.3, 0.5, 0.5}, {'L', 'L'}, {"index 1", "dot 1", "index 1", "dot 1"}, 1},
        // Right at count - 2 stays.
        {{0.3, 0.3, 0.5, 0.6, 0.6},
         {'L', 'R', 'R'},
         {"index 2", "dot 2", "index 3", "dot 3", "index 3", "dot 3"},
         3},
        // Only the end copies: nothing real, the copy at count - 2 is chosen and does not move.
        {{0.3, 0.3}, {'L', 'R'}, {"index 0", "dot 0", "index 0", "dot 0"}, 0},
    };
    for (const Case& c : cases) {
        Stage s(c.values);
        s.clock.advance(2);
        s.recorder->log.clear();
        for (char m : c.moves) m == 'L' ? s.graph->moveChosenDotLeft() : s.graph->moveChosenDotRight();
        EXPECT_EQ(s.recorder->log, c.log) << c.values.size() << " points";
        EXPECT_EQ(s.graph->chosenIndex(), c.chosen) << c.values.size() << " points";
    }
}

TEST(LineGraph, BadValuesAndEmptyDataNeverFail) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Stage s({nan, inf, -inf, 0.5});
    s.clock.advance(2);
    EXPECT_DOUBLE_EQ(s.dot(0)->absoluteValue(), 0);
    for (auto& dot : s.graph->dots()) {
        EXPECT_TRUE(std::isfinite(dot->center().y));
        EXPECT_GE(dot->center().y, 0);
        EXPECT_LE(dot->center().y, s.graph->bounds().size.height);
    }
    EXPECT_TRUE(s.driver.screenshot(::testing::TempDir() + "line-graph-bad.png"));

    s.recorder->values.clear();
    s.graph->reloadGraph();
    s.clock.advance(2);
    EXPECT_EQ(s.graph->chosenIndex(), -1);
    s.graph->moveChosenDotLeft();
    s.tapDot(0);
    // Neither the move nor the tap added an entry after the entrance, so without points both leave
    // the delegate alone.
    EXPECT_EQ(s.recorder->log.back(), "entrance");
}

TEST(LineGraph, DotsRiseDuringTheEntranceAndAreNeverClipped) {
    Stage s({0.0, 0.0, 1.0, 1.0});
    CGFloat bottom = s.graph->bounds().size.height;
    // The test has not advanced the clock yet, so even the value 1.0 sits at the bottom.
    EXPECT_NEAR(s.dot(2)->center().y, bottom, 0.5) << "the entrance starts at the bottom edge";
    s.clock.advance(1.0);
    s.window->layoutIfNeeded();
    EXPECT_NEAR(s.dot(2)->center().y, s.graph->pointAtIndex(2).y, 0.5);
    EXPECT_LT(s.graph->pointAtIndex(2).y, s.graph->pointAtIndex(1).y) << "a higher value stands higher";
    // With its centre on the bottom edge, a dot reaches below the graph's bounds, and clipping
    // would cut that part off.
    EXPECT_FALSE(s.graph->clipsToBounds());
    EXPECT_FALSE(s.dot(2)->clipsToBounds());
}
