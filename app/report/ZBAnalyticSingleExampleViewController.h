#pragma once
// ZBAnalyticSingleExampleViewController: the sample single-subject report "单科样例报告" — the fixed sample
// view model drawn in a sample page (no buttons, the app's logo and sample title in its header): rendered
// when the screen loads, updated each time it comes on screen. The medals explain themselves as on the
// report screen; the other taps do nothing here. Nothing is fetched or stored.
//
// Threading: main thread only.
#include <memory>

#include "ZBQASingleReportView.h"
#include "ZBViewController.h"

class ZBQASingleReportViewModel;

class ZBAnalyticSingleExampleViewController : public ZBViewController, public ZBQaSingleReportViewDelegate {
public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    const std::shared_ptr<ZBQASingleReportView>& singleReportView();
    const std::shared_ptr<ZBQASingleReportViewModel>& viewModel() const { return viewModel_; }

    void titleMedalImageViewDidPress() override;
    void badgeMedalImageViewDidPress() override;

    static constexpr const char* medalEvent = "click_mine_medalwall_faq";

private:
    std::shared_ptr<ZBQASingleReportView> singleReportView_;
    std::shared_ptr<ZBQASingleReportViewModel> viewModel_;
};
