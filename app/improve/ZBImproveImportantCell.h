#pragma once
// ZBImproveImportantCell: one weak subject of the improve plan: "<subject>：<n>个", the points they
// carry in the entrance exam, and up to two lines of the points' names.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UITableViewCell.h"

class UILabel;

class ZBImproveImportantCell : public UITableViewCell {
public:
    static constexpr const char* reuseIdentifier = "ZBImproveImportantCell";
    ZBImproveImportantCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& subjectLabel() const { return subjectLabel_; }
    const std::shared_ptr<UILabel>& scoreLabel() const { return scoreLabel_; }
    const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }
    void updateConstraints() override;

private:
    std::shared_ptr<UILabel> subjectLabel_, scoreLabel_, contentLabel_;
};
