// The tour's plan: a screen it means to visit and does not reach fails the tour with its name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ZBTourPlan.h"

// Marks screen names as reached on a plan and compares what is still missing. The first test uses
// a small plan of its own, the second checks the list the tour really uses.
TEST(TourPlan, AScreenNotReachedIsNamedInThePlansOrder) {
    const std::vector<std::string> plan{"login", "tab-score", "report-all", "report-all-charts",
                                        "report-math"};
    const struct {
        const char* what;
        std::vector<std::string> shot;
        // Expected in the plan's order, whatever order the screens were reached in.
        std::vector<std::string> missing;
    } cases[] = {
        {"every screen", plan, {}},
        {"in another order, and again",
         {"report-math", "login", "tab-score", "report-all", "report-all-charts", "login"},
         {}},
        {"a step that stops before its screens",
         {"login", "tab-score"},
         {"report-all", "report-all-charts", "report-math"}},
        {"one screen in the middle",
         {"login", "tab-score", "report-all", "report-math"},
         {"report-all-charts"}},
        {"screens outside the plan do not count",
         {"login", "tab-score", "web", "report-all"},
         {"report-all-charts", "report-math"}},
        {"nothing", {}, plan},
    };
    for (const auto& c : cases) {
        // A new tour for each case, so that names reached in one do not count in the next.
        ZBTourPlan tour(plan);
        for (const auto& name : c.shot) tour.reached(name);
        EXPECT_EQ(tour.missing(), c.missing) << c.what;
        // Complete exactly when nothing is missing.
        EXPECT_EQ(tour.isComplete(), c.missing.empty()) << c.what;
    }
}

TEST(TourPlan, TheTourMeansTheReportScreensAndNamesEachScreenOnce) {
    const auto& screens = ZBTourPlan::screens();
    const std::set<std::string> unique(screens.begin(), screens.end());
    // The set drops repeats: five names with one given twice would leave four, and the sizes would
    // differ.
    EXPECT_EQ(unique.size(), screens.size());
    // Only these names are required; the list may hold more.
    for (const char* name : {"login", "tab-score", "report-all", "report-all-charts", "report-math", "web"})
        EXPECT_TRUE(unique.count(name)) << name;
}
