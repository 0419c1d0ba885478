#pragma once
// ZBTutorViewCell: one teacher-assigned practice of the tutor list: the teacher's round picture (or the
// subject's icon), teacher and subject, the content on up to two lines, "预览" (shown or transparent),
// and under a line the deadline or state text with the action button. Rows after the first of a day
// have a 9 pt grey gap on top. The buttons report the row's index path.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

#include "NSIndexPath.h"
#include "UITableViewCell.h"

class UIButton;
class UILabel;

class ZBTutorViewCell : public UITableViewCell {
public:
    static constexpr const char* reuseIdentifier = "ZBTutorViewCell";
    using RowAction = std::function<void(const NSIndexPath&)>;
    ZBTutorViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setIndexPath(const NSIndexPath& indexPath) { indexPath_ = indexPath; }
    void setIsShowTopGray(bool show);
    void setRedButtonAction(RowAction action) { redAction_ = std::move(action); }
    void setWatchButtonAction(RowAction action) { watchAction_ = std::move(action); }
    void updateConstraints() override;

    const std::shared_ptr<UIButton>& avatarButton() const { return avatarButton_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<UIButton>& watchButton() const { return watchButton_; }
    const std::shared_ptr<UILabel>& deadLineLabel() const { return deadLineLabel_; }
    const std::shared_ptr<UIButton>& redButton() const { return redButton_; }
    const std::shared_ptr<UIView>& topGray() const { return topGray_; }
    bool isShowTopGray() const { return isShowTopGray_; }

private:
    NSIndexPath indexPath_;
    bool isShowTopGray_ = false;
    RowAction redAction_, watchAction_;
    std::shared_ptr<UIView> topGray_, lineView_;
    std::shared_ptr<UIButton> avatarButton_, watchButton_, redButton_;
    std::shared_ptr<UILabel> titleLabel_, contentLabel_, deadLineLabel_;
};
