#pragma once
// ZBScoreQueryListTableViewCell: a row of two subject scores in the score query list ("语文  118"), each
// half with a "已评论" badge when its paper has teacher comments. A half without an entry stays empty.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UILabel.h"
#include "ZBBadgeView.h"
#include "ZBSubjectScoreModel.h"
#include "ZBTableViewCell.h"

class ZBScoreQueryListTableViewCell : public ZBTableViewCell {
public:
    explicit ZBScoreQueryListTableViewCell(const std::string& reuseIdentifier);
    // Either entry may be null.
    void configWithSubjects(const std::shared_ptr<ZBSubjectScoreModel>& left,
                            const std::shared_ptr<ZBSubjectScoreModel>& right);
    // "%@  %@": the subject and its score in its shortest form.
    static std::string scoreText(const ZBSubjectScoreModel& subject);

    void layoutSubviews() override;

private:
    void configHalf(const std::shared_ptr<ZBSubjectScoreModel>& subject, UILabel& label, ZBBadgeView& badge);
    std::shared_ptr<UIView> middleSplitView_;
    std::shared_ptr<UILabel> leftLabel_, rightLabel_;
    std::shared_ptr<ZBBadgeView> leftJudgeView_, rightJudeView_;
};
