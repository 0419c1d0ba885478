/*
 * Shows how a practice's problems spread over the difficulty grades, as one pie filling the card.
 * Colours, labels and pie data are all taken from ZBPracticeDifficultyGrades, so nothing about the
 * grades is kept here.
 */
#include "ZBDifficultDegreeView.h"

#include "ConstraintMaker.h"
#include "ZBInfoPieView.h"
#include "ZBPracticeDifficultyGrades.h"
#include "ZBPracticeViewModel.h"

void ZBDifficultDegreeView::setupUI() {
    ZBPracticeBasicCardView::setupUI();
    titleLabel()->setText("题目难度比例");
    pieView_ = ZBInfoPieView::create();
    contentView()->addSubview(pieView_);
    pieView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(20);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
        make.bottom().equalTo(-20);
    });
}

const std::vector<std::shared_ptr<UIColor>>& ZBDifficultDegreeView::colors() const {
    return ZBPracticeDifficultyGrades::colors();
}

const std::vector<std::string>& ZBDifficultDegreeView::xValueStrings() const {
    return ZBPracticeDifficultyGrades::labels();
}

// Needs setupUI first, since pieView_ is null until then. Each call replaces the placeholder or
// earlier data.
void ZBDifficultDegreeView::renderWithViewModel(ZBPracticeViewModel& viewModel) {
    pieView_->setData(ZBPracticeDifficultyGrades::pieData(viewModel.difficultDegreeArr()));
}
