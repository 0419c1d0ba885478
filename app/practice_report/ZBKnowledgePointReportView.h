#pragma once
// ZBKnowledgePointReportView: the report's knowledge-point card: the practice's knowledge points with their
// mastery after the practice (up to seven rows), then under a line the heading "练习结果" and the
// practice's result sentence.
//
// Threading: main thread only.
#include "UILabel.h"
#include "ZBKnowledgePointCardView.h"

class ZBKnowledgePointReportView : public ZBKnowledgePointCardView {
public:
    void setupUI() override;
    void renderWithViewModel(ZBPracticeViewModel& viewModel);
    const std::vector<std::shared_ptr<UIColor>>& colors() const override;
    const std::shared_ptr<UILabel>& descriptionLabel();

private:
    std::shared_ptr<UILabel> descriptionLabel_;
};
