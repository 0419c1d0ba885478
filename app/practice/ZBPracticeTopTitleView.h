#pragma once
// ZBPracticeTopTitleView: the strip at the top of a problem page: the knowledge point the problem trains
// and its difficulty as stars out of five ("难度"). White, with a grey hairline at the bottom; the owner
// sets its height.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UILabel.h"
#include "ZBLevelView.h"

class ZBPracticeTopTitleView : public UIView {
public:
    static std::shared_ptr<ZBPracticeTopTitleView> create();

    // The name as given; the difficulty (1 easiest to 5 hardest) as filled stars.
    void renderSubviewWithName(const std::string& name, int difficultDegree);

    const std::shared_ptr<UILabel>& nameLabel();
    const std::shared_ptr<UILabel>& difficultLabel();
    const std::shared_ptr<ZBLevelView>& levelView();

    void updateConstraints() override;

private:
    void setupUI();
    std::shared_ptr<UILabel> nameLabel_, difficultLabel_;
    std::shared_ptr<ZBLevelView> levelView_;
};
