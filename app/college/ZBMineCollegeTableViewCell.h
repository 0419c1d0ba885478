#pragma once
// ZBMineCollegeTableViewCell: a row of the target colleges screen, built for one kind of content: a
// target college (badge, name, "目标全省N%") or the invitation to add one; two further kinds keep the
// forecast and school rows' places. Filled by the screen; holds no logic beyond its looks.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "NSMutableAttributedString.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBMineCollegeTargetCollege.h"
#include "ZBTableItem.h"
#include "ZBTableViewCell.h"

enum class ZBMineCollegeCellType : long { Goal = 0, AddTarget = 1, Forecast = 2, School = 3 };

class ZBMineCollegeTableViewCell : public ZBTableViewCell {
public:
    // Builds the content of `type`; a type above 3 builds nothing.
    ZBMineCollegeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier, long type);
    static std::shared_ptr<ZBMineCollegeTableViewCell> create(UITableViewCellStyle style,
                                                              const std::string& reuseIdentifier, long type);

    // Fills a college row: name, percent text, badge (the placeholder until it loads), the arrow.
    void setContentWithModel(const std::shared_ptr<ZBMineCollegeTargetCollege>& model);
    bool isArchieved() const { return isArchieved_; }
    void setIsArchieved(bool archieved);

    // "目标全省" and the percent with its sign, the percent in the accent colour (pure).
    static std::shared_ptr<NSMutableAttributedString> percentText(const std::string& percent);

    long type() const { return type_; }
    const std::shared_ptr<UIImageView>& thumbImageView() const { return thumbImageView_; }
    const std::shared_ptr<UILabel>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<UILabel>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<UILabel>& defaultLabel() const { return defaultLabel_; }
    const std::shared_ptr<UILabel>& archievedLabel() const { return archievedLabel_; }
    const std::shared_ptr<UIImageView>& archievedImageView() const { return archievedImageView_; }

    static constexpr const char* badgePlaceholder = "bitmap_badge";

private:
    void build();
    void createCellWithGoalType();
    void createCellWithAddTargetType();
    void createCellWithForecastType();
    void createCellWithSchoolType() {}
    void placeThumbImageView();

    long type_;
    bool isArchieved_ = false;
    std::shared_ptr<UIImageView> thumbImageView_, archievedImageView_;
    std::shared_ptr<UILabel> infoLabel_, detailLabel_, defaultLabel_, archievedLabel_;
};

// A row model declared for the forecast's rows; no screen builds rows from it.
class ZBMineCollegeTableItem : public ZBTableItem {
public:
    std::string collegeId;
    std::string imageUrl;
    std::shared_ptr<NSMutableAttributedString> attributedDetailText;
    bool isArcheived = false;
};
