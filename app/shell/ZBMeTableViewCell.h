#pragma once
// ZBMeTableViewCell: a row of the me tab: icon, title and a right-hand detail label, on which the unread
// badge of the notice-centre row hangs.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UIImageView.h"
#include "UILabel.h"
#include "UITableViewCell.h"

class ZBMeTableViewCell : public UITableViewCell {
public:
    ZBMeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<ZBMeTableViewCell> create(const std::string& reuseIdentifier);

    const std::shared_ptr<UIImageView>& commonImageView() const { return commonImageView_; }
    const std::shared_ptr<UILabel>& commonTitleLabel() const { return commonTitleLabel_; }
    const std::shared_ptr<UILabel>& commonDetailLabel() const { return commonDetailLabel_; }

private:
    void setUpViews();
    std::shared_ptr<UIImageView> commonImageView_;
    std::shared_ptr<UILabel> commonTitleLabel_, commonDetailLabel_;
};
