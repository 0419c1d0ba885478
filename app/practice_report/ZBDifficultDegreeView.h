#pragma once
// ZBDifficultDegreeView: the preview's card "题目难度比例": how the practice's problems divide over the
// five difficulty grades, as a pie with its legend; a grade without problems has no slice and no row.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "ZBPracticeBasicCardView.h"

class UIColor;
class ZBInfoPieView;
class ZBPracticeViewModel;

class ZBDifficultDegreeView : public ZBPracticeBasicCardView {
public:
    void setupUI() override;
    void renderWithViewModel(ZBPracticeViewModel& viewModel);

    const std::shared_ptr<ZBInfoPieView>& pieView() const { return pieView_; }
    const std::vector<std::shared_ptr<UIColor>>& colors() const;
    const std::vector<std::string>& xValueStrings() const;

private:
    std::shared_ptr<ZBInfoPieView> pieView_;
};
