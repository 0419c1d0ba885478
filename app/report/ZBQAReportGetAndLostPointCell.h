#pragma once
// ZBQAReportGetAndLostPointCell: one row of the points got and lost table — four columns (type, full
// points, points lost, points got) starting at 0, 0.40, 0.63 and 0.86 of the column basis (screen width
// − 46), centred vertically, and a hairline along the row's top. The section styles the labels and shows
// or hides the hairline per row.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UITableViewCell.h"

class UILabel;

class ZBQAReportGetAndLostPointCell : public UITableViewCell {
public:
    ZBQAReportGetAndLostPointCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& leftLabel() const { return leftLabel_; }
    const std::shared_ptr<UILabel>& centerLeftLabel() const { return centerLeftLabel_; }
    const std::shared_ptr<UILabel>& centerRightLabel() const { return centerRightLabel_; }
    const std::shared_ptr<UILabel>& rightLabel() const { return rightLabel_; }
    const std::shared_ptr<UIView>& lineView() const { return lineView_; }
    // Sets each column's text in the system font of `size`, or in a smaller one for a text that would
    // otherwise run past its column (into the next, or past the row's end, where the table cuts it):
    // "112.5分" in the last column of a 150-point paper.
    void setTexts(const std::string (&texts)[4], CGFloat size);

    static constexpr const char* reuseIdentifier = "ZBQAReportGetAndLostPointCell";

private:
    std::shared_ptr<UILabel> leftLabel_;
    std::shared_ptr<UILabel> centerLeftLabel_;
    std::shared_ptr<UILabel> centerRightLabel_;
    std::shared_ptr<UILabel> rightLabel_;
    std::shared_ptr<UIView> lineView_;
};
