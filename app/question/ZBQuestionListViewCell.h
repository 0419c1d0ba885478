#pragma once
// ZBQuestionListViewCell: one row of the question list: the question's name, the points got of the full
// marks (accent when points were lost) and the question's first picture at the content width. The row is
// 145 points with a 90-point picture area until a picture has been measured; the first picture that
// arrives for a question stores the measured row height in the question's row and asks the list to lay
// the row out again (once per loaded question). A question the school has not uploaded shows
// "等待学校上传试卷原卷" over the picture area.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "NSIndexPath.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableViewCell.h"
#include "ZBQAQuestionModel.h"

class ZBQuestionListViewCellDelegate {
public:
    virtual ~ZBQuestionListViewCellDelegate() = default;
    virtual void reloadSectionWithIndexPath(const NSIndexPath& indexPath, const std::string& identifier) = 0;
};

class ZBQuestionListViewCell : public UITableViewCell {
public:
    ZBQuestionListViewCell(UITableViewCellStyle style, std::string reuseIdentifier);

    void setContentWithQuestionModel(const std::shared_ptr<ZBQAQuestionModel>& model,
                                     const NSIndexPath& indexPath);
    void reloadSectionWithSize(CGSize size);

    const std::shared_ptr<UILabel>& titleLabel();
    const std::shared_ptr<UILabel>& scoreLabel();
    const std::shared_ptr<UIImageView>& questionImageView();
    const std::shared_ptr<UILabel>& imageViewOverLayer();
    const std::shared_ptr<ZBQAQuestionModel>& model() const { return model_; }
    void setDelegate(std::weak_ptr<ZBQuestionListViewCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    static constexpr CGFloat kDefaultRowHeight = 145;

private:
    void setPictureHeight(CGFloat height);
    std::shared_ptr<UILabel> titleLabel_, scoreLabel_, imageViewOverLayer_;
    std::shared_ptr<UIImageView> questionImageView_;
    std::shared_ptr<ZBQAQuestionModel> model_;
    NSIndexPath indexPath_;
    std::weak_ptr<ZBQuestionListViewCellDelegate> delegate_;
    bool built_ = false;
};
