#pragma once
// ZBQuestionAnswerView: an answer panel of the two question detail pagers. Each pager owns two, tagged
// before their first record: 1, the student's answer, and 2, the correct or top-student answer. For a
// choice question they show one line each ("考试作答" with the student's choice, "正确答案" with the right
// one); for a written question the student's view shows the scanned answer sheet with the teacher's marks
// (ZBTeacherMarks) and the other view the top students' answers under "学霸答案", one at a time, with
// "其他答案" stepping to the next (k + 1 mod n; hidden below two answers). Pictures come through
// ZBCombinedPicture: a marked sheet is kept under its list's key plus the marks' digest, every other
// list under its plain key, so the album finds exactly what is shown. A tap on a picture asks the
// delegate for the album (the view's tag).
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UIButton.h"
#include "UIGestureRecognizer.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBQuestionRecord.h"
#include "ZBQuestionView.h"
#include "ZBTeacherMarks.h"

class ZBQuestionAnswerViewDelegate {
public:
    virtual ~ZBQuestionAnswerViewDelegate() = default;
    virtual void showBigImagesWithIndex(long index) = 0;
};

class ZBQuestionAnswerView : public UIView, public UIGestureRecognizerDelegate {
public:
    // What the view shows.
    enum Kind : unsigned long { MyChoice = 0, CorrectChoice = 1, MyWrittenAnswer = 2, TopStudentAnswers = 3 };
    static constexpr long myAnswerTag = 1;
    static constexpr long correctAnswerTag = 2;

    static std::shared_ptr<ZBQuestionAnswerView> create();

    void setContent(const ZBQuestionRecord& record);
    void setContent();
    void setConstraints();
    void remakeConstraintsWithImageSize(CGSize size);
    void setupMyAnswer();
    void setCurrentIndex(long index);
    void changeAnswerButtonAction();
    void showBigImages();
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                            UIGestureRecognizer&) override {
        return true;
    }

    // The cache key under which the shown picture of this view is kept (empty when none).
    std::string pictureKey() const;

    unsigned long type() const { return type_; }
    long currentIndex() const { return currentIndex_; }
    const std::shared_ptr<UILabel>& titleLabel();
    const std::shared_ptr<UILabel>& contentLabel();
    const std::shared_ptr<UIImageView>& imageView();
    const std::shared_ptr<UIButton>& changeAnswerButton();
    const std::shared_ptr<ZBQAQuestionModel>& qaModel() const { return qaModel_; }
    const std::shared_ptr<ZBWQQuestionModel>& wqModel() const { return wqModel_; }
    std::shared_ptr<ZBQuestionAnswerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZBQuestionAnswerViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    CGFloat pictureHeight() const { return pictureHeight_; }

private:
    void build();
    ZBQuestionRecord record() const;
    void showPictures(const std::vector<std::string>& urls, const std::string& key,
                      std::vector<ZBTeacherMarks> marks);

    unsigned long type_ = MyChoice;
    long currentIndex_ = 0;
    std::shared_ptr<UILabel> titleLabel_, contentLabel_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIButton> changeAnswerButton_;
    std::shared_ptr<ZBQAQuestionModel> qaModel_;
    std::shared_ptr<ZBWQQuestionModel> wqModel_;
    std::weak_ptr<ZBQuestionAnswerViewDelegate> delegate_;
    CGFloat pictureHeight_ = 0;
    std::string pictureKey_;
    std::uint64_t showing_ = 0;
};
