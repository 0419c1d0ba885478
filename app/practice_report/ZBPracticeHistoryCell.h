#pragma once
// ZBPracticeHistoryCell: one row of the practice records: the kind's icon and name ("自主练习" or "老师辅导")
// and under them "subject，date，共N道，对M道", with a disclosure arrow at the right.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UIImageView.h"
#include "UILabel.h"
#include "UITableViewCell.h"

class ZBPracticeHistoryModel;

class ZBPracticeHistoryCell : public UITableViewCell {
public:
    ZBPracticeHistoryCell(UITableViewCellStyle style, std::string reuseIdentifier);

    void setupWithModel(const ZBPracticeHistoryModel& model);
    // "数学，2017-03-05，共10道，对7道"; a missing field reads empty.
    static std::string subtitleOf(const ZBPracticeHistoryModel& model);

    const std::shared_ptr<UIImageView>& leftimageView() const { return leftimageView_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& subtitleLabel() const { return subtitleLabel_; }
    const std::shared_ptr<UIImageView>& rightImageView() const { return rightImageView_; }

private:
    std::shared_ptr<UIImageView> leftimageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
    std::shared_ptr<UIImageView> rightImageView_;
};
