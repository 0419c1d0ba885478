// The forecast and college page addresses: every value is one percent-encoded path segment.
#include <gtest/gtest.h>

#include "ZBMineCollegeDetailCollegeWebViewController.h"
#include "ZBMineCollegeForecastWebViewController.h"

namespace {

const std::string kBase = "http://fe.example";

// An empty rank becomes 0 and an empty region 001011, so neither leaves an empty segment behind.
// The goal stays text, so 0600 keeps its leading zero. In the last case "/" turns into %2F, "?"
// into %3F, "#" into %23 and the space into %20, while the dots stay as they are.
TEST(ForecastAddress, ScoreTypeRankAndRegionAsSegments) {
    struct Case {
        const char* goal;
        const char* type;
        const char* rank;
        const char* region;
        const char* address;
    } cases[] = {
        {"612.5", "2", "20", "001031", "/#/university/forecast/612.5/2/20/001031"},
        {"0600", "1", "", "001011", "/#/university/forecast/0600/1/0/001011"},
        {"600", "1", "", "", "/#/university/forecast/600/1/0/001011"},
        {"6/../0?x#y", "1", "1 2", "00/1", "/#/university/forecast/6%2F..%2F0%3Fx%23y/1/1%202/00%2F1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZBMineCollegeForecastWebViewController::pageURL(kBase, c.goal, c.type, c.rank, c.region),
                  kBase + c.address);
}

TEST(CollegePageAddress, TheIdIsOneSegment) {
    EXPECT_EQ(ZBMineCollegeDetailCollegeWebViewController::pageURL(kBase, "c1001"),
              kBase + "/#/university/c1001");
    // With its slashes encoded, the id cannot add segments, and the ".." between them does not
    // stand as a segment of its own.
    EXPECT_EQ(ZBMineCollegeDetailCollegeWebViewController::pageURL(kBase, "1/../introduction"),
              kBase + "/#/university/1%2F..%2Fintroduction");
}

}  // namespace
