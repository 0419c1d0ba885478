#pragma once
// ZBChartGalleryViewController: "图表demo", the development build's gallery of the chart kinds, opened from
// the debug menu. One scrolling column shows every sample chart of platform/Charts in its screen's look:
// the band bars with the marker, the grouped progress bars, the horizontal lost-point bars, the cubic
// competence line paged by two arrows (stops 0, 5 and 7 of twelve points), the ring pie with its legend
// rows, the radar and the score trend line graph. The column ends with a section kept for the widget demo.
// Nothing is fetched; the data is the samples'.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "ChartSamples.h"
#include "ZBViewController.h"

class UIScrollView;
class UIButton;
class LineChartView;

class ZBChartGalleryViewController : public ZBViewController {
public:
    void viewDidLoad() override;

    const std::shared_ptr<UIScrollView>& scrollView();
    // The cubic chart's arrows: they move its window between the page stops.
    const std::shared_ptr<UIButton>& leftButton();
    const std::shared_ptr<UIButton>& rightButton();
    void leftButtonPressed();
    void rightButtonPressed();
    // Where the widget demo goes, at the column's end.
    const std::shared_ptr<UIView>& widgetSection() const { return widgetSection_; }

private:
    CGFloat addTitle(const std::string& title, CGFloat y);
    CGFloat addSample(const ChartSamples::Sample& sample, CGFloat y);
    CGFloat addPieLegend(CGFloat top, CGFloat left);
    CGFloat addArrows(CGFloat y);
    void showStop(std::size_t stop);

    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIButton> leftButton_;
    std::shared_ptr<UIButton> rightButton_;
    std::shared_ptr<UIView> widgetSection_;
    std::vector<ChartSamples::Sample> samples_;
    std::shared_ptr<LineChartView> cubic_;
    std::size_t stop_ = 0;
};
