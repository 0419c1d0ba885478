#pragma once
// ZBPracticeCell: a practice entry of the improve tab: icon, title, subtitle and the forward arrow,
// which carries the number badge of unread tutoring notices on the teacher-tutoring row.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UITableViewCell.h"

class UIImageView;
class UILabel;

class ZBPracticeCell : public UITableViewCell {
public:
    static constexpr const char* reuseIdentifier = "ZBPracticeCell";
    ZBPracticeCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void configure(const std::string& iconName, const std::string& title, const std::string& subtitle);
    // The number badge on the arrow; 0 clears it.
    void setBadge(long count);
    void updateConstraints() override;

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<UIImageView>& forwardImageView() const { return forwardImageView_; }

private:
    std::shared_ptr<UILabel> titleLabel_, contentLabel_;
    std::shared_ptr<UIImageView> infoImageView_, forwardImageView_;
    std::shared_ptr<UIView> lineView_;
};
