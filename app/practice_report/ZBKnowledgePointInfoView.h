#pragma once
// ZBKnowledgePointInfoView: the preview's knowledge-point card: the practice's knowledge points with their
// mastery before the practice, up to fifteen rows (the eighth on share one teal).
//
// Threading: main thread only.
#include "ZBKnowledgePointCardView.h"

class ZBKnowledgePointInfoView : public ZBKnowledgePointCardView {
public:
    void setupUI() override;
    void renderWithViewModel(ZBPracticeViewModel& viewModel);
    const std::vector<std::shared_ptr<UIColor>>& colors() const override { return allColors(); }
};
