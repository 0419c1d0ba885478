#pragma once
// ZBTeacherInfoCell: one fact of the teacher info page: its title on the left, its value (plain or rich
// text) right-aligned, 14 pt from the screen's right edge.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "ZBTableViewCell.h"

class UILabel;

class ZBTeacherInfoCell : public ZBTableViewCell {
public:
    static constexpr const char* reuseIdentifier = "cell";
    ZBTeacherInfoCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& leftLabel() const { return leftLabel_; }
    const std::shared_ptr<UILabel>& rightLabel() const { return rightLabel_; }

private:
    std::shared_ptr<UILabel> leftLabel_, rightLabel_;
};
