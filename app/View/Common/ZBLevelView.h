#pragma once
// A row of stars showing a level out of a total: full stars up to the whole part, one half star for any
// fraction, empty stars after. The stars share the view's width, 3 pt apart, each at the star image's
// size and centred vertically. Setting the total again replaces the stars.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UIImageView.h"

class ZBLevelView : public UIView {
public:
    static std::shared_ptr<ZBLevelView> create() { return std::make_shared<ZBLevelView>(); }

    int totalNumber() const { return totalNumber_; }
    // Builds the row of (empty) stars; call before setCurrentNumber.
    void setTotalNumber(int total);
    float currentNumber() const { return currentNumber_; }
    void setCurrentNumber(float level);
    const std::vector<std::shared_ptr<UIImageView>>& starts() const { return starts_; }
    void setStarts(std::vector<std::shared_ptr<UIImageView>> stars) { starts_ = std::move(stars); }

private:
    int totalNumber_ = 0;
    float currentNumber_ = 0;
    std::vector<std::shared_ptr<UIImageView>> starts_;
};
