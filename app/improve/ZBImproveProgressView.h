#pragma once
// ZBImproveProgressView: the improve plan's bottom, "有没有取得进步": the reports' progress chart in its
// improve look (the grade defeat shares of the previous and the latest exam for the total and each
// subject) with the progress text under it, all from the plan's view model.
//
// Threading: main thread only.
#include <memory>

#include "UIView.h"

class ZBImproveImportantViewModel;
class ZBQAReportProgressView;

class ZBImproveProgressView : public UIView {
public:
    static std::shared_ptr<ZBImproveProgressView> create();

    void renderWithViewModel(const ZBImproveImportantViewModel& viewModel);
    const std::shared_ptr<ZBQAReportProgressView>& progressView() const { return progressView_; }

private:
    void build();

    std::shared_ptr<ZBQAReportProgressView> progressView_;
};
