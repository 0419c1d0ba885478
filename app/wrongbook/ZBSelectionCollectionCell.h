#pragma once
// ZBSelectionCollectionCell: one option letter of the choice answer grid, a button filling the cell whose
// `tag` is the pick flag (0 not picked, 1 picked). The button takes no touches: a tap selects the grid item.
//
// Threading: main thread only.
#include <memory>

#include "UIButton.h"
#include "UICollectionViewCell.h"

class ZBSelectionCollectionCell : public UICollectionViewCell {
public:
    explicit ZBSelectionCollectionCell(const CGRect& frame = CGRectZero);

    static constexpr const char* reuseIdentifier = "ZBSelectionCollectionCellIdentifier";

    const std::shared_ptr<UIButton>& contentButton() const { return contentButton_; }
    // Shows the letter unpicked; `picked` the picked look (and flag).
    void setLetter(const std::string& letter);
    void setPicked(bool picked);
    bool isPicked() const { return contentButton_->tag() == 1; }
    std::string letter() const;

    void layoutSubviews() override;

private:
    std::shared_ptr<UIButton> contentButton_;
};
