#pragma once
// ZBAnalyticAllExampleViewController: the sample all-subject report "全科样例报告" — the fixed sample view
// model drawn in a sample page (the app's logo and sample title in its header): rendered when the screen
// loads, updated each time it comes on screen. Nothing is fetched or stored.
//
// Threading: main thread only.
#include <memory>

#include "ZBViewController.h"

class ZBQAAllReportView;
class ZBQAAllReportViewModel;

class ZBAnalyticAllExampleViewController : public ZBViewController {
public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    const std::shared_ptr<ZBQAAllReportView>& allReportView();
    const std::shared_ptr<ZBQAAllReportViewModel>& viewModel() const { return viewModel_; }

private:
    std::shared_ptr<ZBQAAllReportViewModel> viewModel_;
    std::shared_ptr<ZBQAAllReportView> allReportView_;
};
