#pragma once
// ZBQAReportSubjectInfoCell: one 72-point row of the subject information table: the subject over its
// score in the first column, the class average over the class rank in the second, the grade's pair in
// the third, thin separators between the columns and a hairline along the bottom.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UITableViewCell.h"

class UILabel;

class ZBQAReportSubjectInfoCell : public UITableViewCell {
public:
    ZBQAReportSubjectInfoCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& subjectLabel() const { return subjectLabel_; }
    const std::shared_ptr<UILabel>& scoreLabel() const { return scoreLabel_; }
    const std::shared_ptr<UILabel>& classAvgLabel() const { return classAvgLabel_; }
    const std::shared_ptr<UILabel>& classRankLabel() const { return classRankLabel_; }
    const std::shared_ptr<UILabel>& gradeAvgLabel() const { return gradeAvgLabel_; }
    const std::shared_ptr<UILabel>& gradeRankLabel() const { return gradeRankLabel_; }

    static constexpr const char* reuseIdentifier = "ZBQAReportSubjectInfoCell";
    static constexpr double rowHeight = 72;

private:
    std::shared_ptr<UILabel> subjectLabel_;
    std::shared_ptr<UILabel> scoreLabel_;
    std::shared_ptr<UILabel> classAvgLabel_;
    std::shared_ptr<UILabel> classRankLabel_;
    std::shared_ptr<UILabel> gradeAvgLabel_;
    std::shared_ptr<UILabel> gradeRankLabel_;
    std::shared_ptr<UIView> lineViewZero_;
    std::shared_ptr<UIView> lineViewOne_;
    std::shared_ptr<UIView> lineViewTwo_;
};
