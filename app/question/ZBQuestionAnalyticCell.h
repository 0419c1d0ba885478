#pragma once
// ZBQuestionAnalyticCell: a row of the question analysis screen: the exam row (mark, exam type and date)
// or a paper row (subject icon and name, the student's points, a disclosure arrow), 50 points high.
//
// Threading: main thread only.
#include <memory>

#include "NSIndexPath.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableViewCell.h"
#include "ZBQAExamInfoModel.h"

class ZBQuestionAnalyticCell : public UITableViewCell {
public:
    ZBQuestionAnalyticCell(UITableViewCellStyle style, std::string reuseIdentifier);

    void setContentWithExamInfoModel(const std::shared_ptr<ZBQAExamInfoModel>& model,
                                     const NSIndexPath& indexPath);
    // "<exam type> <first ten characters of the time>".
    static std::string examTitle(const ZBQAExamInfoModel& model);

    const std::shared_ptr<UIImageView>& leftImageView();
    const std::shared_ptr<UILabel>& nameLabel();
    const std::shared_ptr<UILabel>& rightLabel();
    const std::shared_ptr<UIImageView>& rightImageView();
    const std::shared_ptr<ZBQAExamInfoModel>& model() const { return model_; }
    const std::shared_ptr<ZBQASubjectsModel>& subjectModel() const { return subjectModel_; }

private:
    void build();
    std::shared_ptr<UIImageView> leftImageView_, rightImageView_;
    std::shared_ptr<UILabel> nameLabel_, rightLabel_;
    std::shared_ptr<ZBQAExamInfoModel> model_;
    std::shared_ptr<ZBQASubjectsModel> subjectModel_;
    NSIndexPath indexPath_;
    bool built_ = false;
};
