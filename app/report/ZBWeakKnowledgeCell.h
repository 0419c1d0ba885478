#pragma once
// ZBWeakKnowledgeCell: one row of the weak-knowledge list — the point's name on the left (wrapping, which
// makes the row taller), and its exam probability and points in two right-aligned 64-point columns,
// centred vertically under the header's column titles. Background (250,250,250).
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UITableViewCell.h"

class UILabel;

class ZBWeakKnowledgeCell : public UITableViewCell {
public:
    ZBWeakKnowledgeCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& leftLabel();
    const std::shared_ptr<UILabel>& centerLabel();
    const std::shared_ptr<UILabel>& rightLabel();

    using UIView::updateConstraints;
    void updateConstraints() override;

    static constexpr const char* reuseIdentifier = "ZBWeakKnowledgeCell";

private:
    void makeLayout();

    std::shared_ptr<UILabel> leftLabel_;
    std::shared_ptr<UILabel> centerLabel_;
    std::shared_ptr<UILabel> rightLabel_;
};
