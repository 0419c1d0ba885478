#pragma once
// ZBCorrectResultView: the answer card of a finished practice ("批改结果"): the counts of all, wrong, right
// and half-right problems in the title row, and two number grids, the objective problems and the free
// answers, each cell numbered as in the practice and marked with its result. A cell tap is announced by the
// grid ("ZBProblemCollectionCellSelectKey"); the screen showing the card opens the analysis. The grids take
// the card's background.
//
// Threading: main thread only.
#include <memory>

#include "RichTextLabel.h"
#include "ZBPracticeBasicCardView.h"
#include "ZBProblemCollectionView.h"

class ZBPracticeViewModel;

class ZBCorrectResultView : public ZBPracticeBasicCardView {
public:
    // Cell looks of the grid by result.
    enum CellState : long { CellRight = 2, CellHalfRight = 3, CellWrong = 4 };

    void setupUI() override;
    void renderWithViewModel(ZBPracticeViewModel& viewModel);
    void setupNumbersWithTotalNum(int total, int wrong, int right, int halfRight);

    const std::shared_ptr<RichTextLabel>& numberLabel() const { return numberLabel_; }
    const std::shared_ptr<ZBProblemCollectionView>& selectNavView() const { return selectNavView_; }
    const std::shared_ptr<ZBProblemCollectionView>& subjectiveNavView() const { return subjectiveNavView_; }

    void updateConstraints() override;
    using UIView::updateConstraints;

private:
    std::shared_ptr<RichTextLabel> numberLabel_;
    std::shared_ptr<ZBProblemCollectionView> selectNavView_;
    std::shared_ptr<ZBProblemCollectionView> subjectiveNavView_;
};
