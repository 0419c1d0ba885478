#pragma once
// ZBWrongQuestionSettingCell: a cycle row of the reminder settings: the cycle's name above the middle of
// the row and its description below it.
//
// Threading: main thread only.
#include <memory>

#include "UILabel.h"
#include "ZBTableViewCell.h"

class ZBWrongQuestionSettingCell : public ZBTableViewCell {
public:
    ZBWrongQuestionSettingCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<UILabel>& detailLabel() const { return detailLabel_; }

private:
    std::shared_ptr<UILabel> infoLabel_, detailLabel_;
};
