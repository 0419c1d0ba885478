#pragma once
// ZBPracticeListCell: one practice row of the practice list: subject icon, subject, content text (two
// lines at most), the preview button ("预览"), and under a line the state text and the action button. Every
// row but the first of its day has a grey strip on top. The list view hands it its index path and the
// actions of its two buttons.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

#include "NSIndexPath.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableViewCell.h"

class ZBPracticeListCell : public UITableViewCell {
public:
    ZBPracticeListCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UIView>& topGray() const { return topGray_; }
    const std::shared_ptr<UIImageView>& subjectImageView() const { return subjectImageView_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<UIButton>& watchButton() const { return watchButton_; }
    const std::shared_ptr<UIView>& lineView() const { return lineView_; }
    const std::shared_ptr<UILabel>& practiceStatusLabel() const { return practiceStatusLabel_; }
    const std::shared_ptr<UIButton>& redButton() const { return redButton_; }
    bool isShowTopGray() const { return isShowTopGray_; }
    void setIsShowTopGray(bool show);

    // The row the cell shows now, and what its buttons do with it.
    const NSIndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(const NSIndexPath& indexPath) { indexPath_ = indexPath; }
    std::function<void(const NSIndexPath&)> redAction, watchAction;

    void updateConstraints() override;

private:
    void build();
    std::shared_ptr<UIView> topGray_, lineView_;
    std::shared_ptr<UIImageView> subjectImageView_;
    std::shared_ptr<UILabel> titleLabel_, contentLabel_, practiceStatusLabel_;
    std::shared_ptr<UIButton> watchButton_, redButton_;
    NSIndexPath indexPath_;
    bool isShowTopGray_ = false;
    bool built_ = false;
};
