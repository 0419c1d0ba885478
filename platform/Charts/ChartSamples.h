#pragma once
// Sample charts on made-up school data, each set up and sized as the screen that shows that kind sets it
// up: the band bars of a score level card with the marker over the student's band, the grouped bars of a
// progress card, the horizontal bars of lost points by question, twelve cubic points of a competence trend
// shown four units at a time, the ring pie of a practice's difficulties, the radar of subject
// contributions, and the score trend line graph. The debug gallery, the golden-picture tests and the
// chart benchmark all use these.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

class UIView;
class UIColor;
class ChartAxis;

namespace ChartSamples {

struct Sample {
    std::string name;              // a file-name-safe key ("bar", "pie", …)
    std::string title;             // what the gallery writes above it
    std::shared_ptr<UIView> view;  // framed at (0, 0) with its screen's size
    std::shared_ptr<void> owner;   // keeps the view's data source alive
};

std::vector<Sample> all();

// The pie's legend rows (colour and title per slice), for a legend drawn beside the ring.
std::vector<std::pair<std::shared_ptr<UIColor>, std::string>> pieLegend();
// The axis look of the report charts: 9 pt labels in (118,104,100), 0.5 pt grid in (230,230,230), a 1 pt
// axis line in (217,217,217). The app's report and question charts take it too.
void styleReportAxis(ChartAxis& axis);
// The cubic chart's page stops: the first category of each window of five points.
std::vector<int> cubicPageStops();

}  // namespace ChartSamples
