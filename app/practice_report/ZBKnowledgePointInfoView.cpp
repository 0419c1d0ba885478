/*
 * Completes the shared card for the preview: the pie closes the layout 20 points above the bottom,
 * and the stars show the levels before the practice.
 */
#include "ZBKnowledgePointInfoView.h"

#include "ConstraintMaker.h"
#include "ZBInfoPieView.h"
#include "ZBPracticeViewModel.h"

void ZBKnowledgePointInfoView::setupUI() {
    ZBKnowledgePointCardView::setupUI();
    pieView()->makeConstraints([&](ConstraintMaker& make) { make.bottom().equalTo(-20); });
}

void ZBKnowledgePointInfoView::renderWithViewModel(ZBPracticeViewModel& viewModel) {
    renderKnowledgePoints(viewModel, viewModel.levelBeforeDict());
}
