#pragma once
// ZBWrongQuestionListCell: a row of the wrong-question list (and, through ZBWrongQuestionMasterCell, of
// the recycle bin): the question's short name, its difficulty stars and its first picture. The picture
// area is 90 pt high until the first picture arrives; then it takes the picture's height at the screen
// width minus 28, the height is written to the question's stored row (`cellImageHeight`) at every arrival,
// and the first arrival for a question object asks the delegate to lay the row out again. A question
// without a picture shows "等待学校上传试卷原卷" on light grey instead.
//
// Threading: main thread only; the picture's completion holds the cell weakly.
#include <memory>

#include "NSIndexPath.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableViewCell.h"
#include "ZBQuestionDifficultyButton.h"
#include "ZBWQQuestionModel.h"

class ZBWrongQuestionListCellDelegate {
public:
    virtual ~ZBWrongQuestionListCellDelegate() = default;
    // The cell's picture was measured for the first time; its row must be laid out again.
    virtual void reloadSectionWithIndexPath(const NSIndexPath& indexPath, bool master) = 0;
};

class ZBWrongQuestionListCell : public UITableViewCell {
public:
    ZBWrongQuestionListCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static constexpr const char* reuseIdentifier = "ZBWrongquestionListCellIdentifier";
    static inline const std::string waitingText = "等待学校上传试卷原卷";
    static constexpr CGFloat unmeasuredRowHeight = 145;
    static constexpr CGFloat unmeasuredPictureHeight = 90;
    // The row height of a question: the measured picture plus 55, else 145.
    static CGFloat rowHeight(const ZBWQQuestionModel& question);
    // The picture's height at the list's width (screen width minus 28); none for an image without size.
    static std::optional<CGFloat> pictureHeight(CGSize imageSize);

    void setContentWithModel(const std::shared_ptr<ZBWQQuestionModel>& model, const NSIndexPath& indexPath);
    void reloadSectionWithSize(CGSize size);

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIImageView>& questionImageView() const { return questionImageView_; }
    const std::shared_ptr<UILabel>& imageViewOverLayer() const { return imageViewOverLayer_; }
    const std::shared_ptr<ZBQuestionDifficultyButton>& button() const { return button_; }
    const std::shared_ptr<ZBWQQuestionModel>& model() const { return model_; }
    const NSIndexPath& indexPath() const { return indexPath_; }
    void setDelegate(std::weak_ptr<ZBWrongQuestionListCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

protected:
    // The stars' frame; the bin moves them left of its recover button.
    virtual CGRect starsFrame() const;
    // Tells the owner that the row's height changed.
    virtual void pictureMeasured();
    void placeStars();

private:
    void setPictureHeight(CGFloat height);

    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> questionImageView_;
    std::shared_ptr<UILabel> imageViewOverLayer_;
    std::shared_ptr<ZBQuestionDifficultyButton> button_;
    std::shared_ptr<ZBWQQuestionModel> model_;
    NSIndexPath indexPath_;
    std::weak_ptr<ZBWrongQuestionListCellDelegate> delegate_;
};
