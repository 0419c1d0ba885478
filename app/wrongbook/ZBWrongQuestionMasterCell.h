#pragma once
// ZBWrongQuestionMasterCell: a row of the recycle bin: the question as the wrong-question list shows it,
// with the recover button " 恢复错题" at the right of the title, a divider, and the stars left of them.
//
// Threading: main thread only.
#include <memory>

#include "UIButton.h"
#include "ZBWrongQuestionListCell.h"

class ZBWrongQuestionMasterCellDelegate {
public:
    virtual ~ZBWrongQuestionMasterCellDelegate() = default;
    // The cell's picture was measured for the first time.
    virtual void reloadSectionWithIndexPath(const NSIndexPath& indexPath) = 0;
    // The recover button of that row was tapped.
    virtual void resumeButtonPressedWithModel(const std::shared_ptr<ZBWQQuestionModel>& model,
                                              const NSIndexPath& indexPath) = 0;
};

class ZBWrongQuestionMasterCell : public ZBWrongQuestionListCell {
public:
    ZBWrongQuestionMasterCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static constexpr const char* reuseIdentifier = "cell";
    static inline const std::string resumeTitle = " 恢复错题";

    void resumeButtonPressed();

    const std::shared_ptr<UIButton>& resumeButton() const { return resumeButton_; }
    const std::shared_ptr<UIView>& verticalLine() const { return verticalLine_; }
    void setMasterDelegate(std::weak_ptr<ZBWrongQuestionMasterCellDelegate> delegate) {
        masterDelegate_ = std::move(delegate);
    }

protected:
    CGRect starsFrame() const override;
    void pictureMeasured() override;

private:
    std::shared_ptr<UIButton> resumeButton_;
    std::shared_ptr<UIView> verticalLine_;
    std::weak_ptr<ZBWrongQuestionMasterCellDelegate> masterDelegate_;
};
