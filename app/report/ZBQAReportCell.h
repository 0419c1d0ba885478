#pragma once
// ZBQAReportCell: one 44-point row of the contrast section: the row's title on the left, its value on the
// right, and a hairline along its top (the table draws no separators of its own).
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UITableViewCell.h"

class UILabel;

class ZBQAReportCell : public UITableViewCell {
public:
    ZBQAReportCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<UIView>& lineView() const { return lineView_; }

    static constexpr const char* reuseIdentifier = "ZBReportCell";

private:
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> detailLabel_;
    std::shared_ptr<UIView> lineView_;
};
