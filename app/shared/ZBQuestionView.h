#pragma once
// ZBQuestionView: the question panel of the two question detail pagers: the heading "题目" over the
// question's pictures, shown as one combined, lightly darkened picture at the content width
// (ZBCombinedPicture). A question without pictures shows "等待学校上传试卷原卷" over a 90-point grey
// area. A tap anywhere on the panel asks the delegate for the big-image album of the question (0).
// It takes either question record (ZBQuestionRecord); anything else counts as a question without
// pictures.
//
// Threading: main thread only.
#include <memory>

#include "UIGestureRecognizer.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBQuestionRecord.h"

class ZBQuestionViewDelegate {
public:
    virtual ~ZBQuestionViewDelegate() = default;
    // 0 the question pictures, 1 the student's answer, 2 the correct or top-student answer.
    virtual void showBigImagesWithIndex(long index) = 0;
};

class ZBQuestionView : public UIView, public UIGestureRecognizerDelegate {
public:
    static std::shared_ptr<ZBQuestionView> create();

    void setContent(const ZBQuestionRecord& record);
    void showBigImages();
    void setConstraints();
    void setupImagesWithUrlArray(const std::vector<std::string>& urls);
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                            UIGestureRecognizer&) override {
        return true;
    }

    const std::shared_ptr<UILabel>& nameLabel();
    const std::shared_ptr<UIImageView>& imageView();
    const std::shared_ptr<UILabel>& imageViewOverLayer();
    const std::shared_ptr<UIView>& bottomLineView();
    const std::shared_ptr<ZBQAQuestionModel>& qaQuestionModel() const { return qaQuestionModel_; }
    const std::shared_ptr<ZBWQQuestionModel>& wqQuestionModel() const { return wqQuestionModel_; }
    std::shared_ptr<ZBQuestionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZBQuestionViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The height of the picture area now.
    CGFloat pictureHeight() const { return pictureHeight_; }

private:
    void build();
    void setPictureHeight(CGFloat height);
    std::shared_ptr<UILabel> nameLabel_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> imageViewOverLayer_;
    std::shared_ptr<UIView> bottomLineView_;
    std::shared_ptr<ZBQAQuestionModel> qaQuestionModel_;
    std::shared_ptr<ZBWQQuestionModel> wqQuestionModel_;
    std::weak_ptr<ZBQuestionViewDelegate> delegate_;
    CGFloat pictureHeight_ = 0;
    std::uint64_t showing_ = 0;  // the number of the current setContent, for late pictures
};
