#pragma once
// The table cell base: the app's fonts, text colours and grey selection, and a right-hand detail label
// (`commonDetailLabel`) in the secondary colour, centred vertically 12 pt from the right edge. Made with
// a style, it re-applies that style's look after every layout pass (value-1 titles start at x = 14).
//
// Threading: main thread only.
#include <memory>

#include "UILabel.h"
#include "UITableViewCell.h"

class ZBTableViewCell : public UITableViewCell {
public:
    // The platform's plain `init`: style 0, the platform's title position.
    ZBTableViewCell();
    ZBTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // The style given at creation (0 default, 1 value-1, 2 value-2, 3 subtitle).
    long style() const { return style_; }
    void setStyle(long style) { style_ = style; }
    const std::shared_ptr<UILabel>& commonDetailLabel();
    void setCommonDetailLabel(std::shared_ptr<UILabel> label) { commonDetailLabel_ = std::move(label); }

    void layoutSubviews() override;
    void setupUI();
    void setUpCommonConstraints();

private:
    void commonSetUp();
    long style_ = 0;
    std::shared_ptr<UILabel> commonDetailLabel_;
};
