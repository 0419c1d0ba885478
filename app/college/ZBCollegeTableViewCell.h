#pragma once
// ZBCollegeTableViewCell: a row of the college list: the college's badge, its name, its "211" and "985"
// tag images and a button that sets or cancels the college as a target. The row only shows its college;
// the button hands the row's college, index path and segment to the delegate, which does the work.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "NSIndexPath.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "Value.h"
#include "ZBMineCollegeTargetCollege.h"
#include "ZBTableViewCell.h"

class ZBCollegeTableViewCellDelegate {
public:
    virtual ~ZBCollegeTableViewCellDelegate() = default;
    virtual void rightButtonPressed(const std::shared_ptr<ZBMineCollegeTargetCollege>& college,
                                    const NSIndexPath& indexPath, long segIndex) = 0;
};

class ZBCollegeTableViewCell : public ZBTableViewCell {
public:
    static constexpr CGFloat rowHeight = 73;
    static constexpr const char* followTitle = "设为目标";
    static constexpr const char* unfollowTitle = "取消目标";

    ZBCollegeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // Keeps the row's college, index path and segment, and shows the college.
    void setContentWithModel(const std::shared_ptr<ZBMineCollegeTargetCollege>& model,
                             const NSIndexPath& indexPath, long selectedSegmentIndex);
    // The button's action: tells the delegate.
    void rightButtonAction();

    // The tag images of a college's labels, first and second place (none: hidden). Two or more labels
    // show "icon_211" then "icon_985", whatever they say; one shows its own kind when it begins with
    // "211" or "985"; none shows nothing (pure).
    static std::pair<std::optional<std::string>, std::optional<std::string>> tagImageNames(
        const Value& label);

    const std::shared_ptr<ZBMineCollegeTargetCollege>& model() const { return model_; }
    const NSIndexPath& indexPath() const { return indexPath_; }
    long selectedSegmentIndex() const { return selectedSegmentIndex_; }
    std::shared_ptr<ZBCollegeTableViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZBCollegeTableViewCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<UIImageView>& leftImageView();
    const std::shared_ptr<UILabel>& titleLabel();
    const std::shared_ptr<UIImageView>& firstAttribute();
    const std::shared_ptr<UIImageView>& secondAttibute();
    const std::shared_ptr<UIButton>& rightButton();

private:
    void setUpViews();
    static void showTag(const std::shared_ptr<UIImageView>& view, const std::optional<std::string>& name);

    std::shared_ptr<ZBMineCollegeTargetCollege> model_;
    NSIndexPath indexPath_;
    long selectedSegmentIndex_ = 0;
    std::weak_ptr<ZBCollegeTableViewCellDelegate> delegate_;
    std::shared_ptr<UIImageView> leftImageView_, firstAttribute_, secondAttibute_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> rightButton_;
};
