#pragma once
// ZBImportantCell: the improve tab's key figures: the weak-knowledge count over the points they carry in
// the entrance exam, the grade-rank change with its arrow (green when the rank fell), and the fixed
// advice text. It takes no taps.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UITableViewCell.h"

class UIImageView;
class UILabel;

class ZBImportantCell : public UITableViewCell {
public:
    static constexpr const char* reuseIdentifier = "ZBImportantCell";
    static constexpr const char* adviceText =
        "抓弱势学科，通过Veltrasco智能练习功能，在老师的专业指导下，针对薄弱知识点强化训练，快速提高总成绩。";
    ZBImportantCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // The four texts of the rows and the arrow's image name ("" for none).
    void configure(const std::string& count, const std::string& rankTitle, const std::string& points,
                   const std::string& rankChange, const std::string& arrowName);
    void updateConstraints() override;

    const std::shared_ptr<UILabel>& leftTitleLabel() const { return leftTitleLabel_; }
    const std::shared_ptr<UILabel>& rightTitleLabel() const { return rightTitleLabel_; }
    const std::shared_ptr<UILabel>& leftContentLabel() const { return leftContentLabel_; }
    const std::shared_ptr<UILabel>& rightContentLabel() const { return rightContentLabel_; }
    const std::shared_ptr<UIImageView>& rightImageView() const { return rightImageView_; }
    const std::string& arrowName() const { return arrowName_; }

private:
    std::shared_ptr<UILabel> leftTitleLabel_, rightTitleLabel_, leftContentLabel_, rightContentLabel_,
        infoLabel_;
    std::shared_ptr<UIView> rightContainerView_, verticalLineView_, horizontalLineView_;
    std::shared_ptr<UIImageView> rightImageView_;
    std::string arrowName_;
};
