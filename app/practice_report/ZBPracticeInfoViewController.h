#pragma once
// ZBPracticeInfoViewController: the preview of a practice before it is answered: a self practice
// ("自主练习预览-subject", start button at the bottom) or a tutoring ("老师辅导-练习预览", a teacher row with
// its own start button, off when titled "已提交"), then the outline, knowledge-point and difficulty cards.
// The first showing of a new practice marks it started (phase 2, stored; a refusal is told with the storage
// text); later showings change nothing.
// The start button pushes the answering screen on the same view model. A teacher avatar is loaded only from
// a web address; otherwise the row shows the subject's icon.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "UIImageView.h"
#include "UILabel.h"
#include "ZBButton.h"
#include "ZBStorageRefusalToast.h"
#include "ZBViewController.h"

class ZBDifficultDegreeView;
class ZBKnowledgePointInfoView;
class ZBPracticeCardScrollView;
class ZBPracticeOutlineView;
class ZBPracticeViewModel;

class ZBPracticeInfoViewController : public ZBViewController {
public:
    const std::shared_ptr<ZBPracticeViewModel>& infoViewModel() const { return infoViewModel_; }
    void setInfoViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel);
    const std::optional<std::string>& practiceTitle() const { return practiceTitle_; }
    void setPracticeTitle(std::optional<std::string> title) { practiceTitle_ = std::move(title); }
    long long practiceType() const { return practiceType_; }
    void setPracticeType(long long type);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void practiceButtonAction();
    void updatePhase();

    const std::shared_ptr<ZBPracticeCardScrollView>& contentScrollView() const { return contentScorllView_; }
    const std::shared_ptr<UIView>& teacherInfoView() const { return teacherInfoView_; }
    const std::shared_ptr<UIImageView>& teacherIcon() const { return teacherIcon_; }
    const std::shared_ptr<UILabel>& teacherNameLabel() const { return teacherNameLabel_; }
    const std::shared_ptr<UILabel>& subjectNameLabel() const { return subjectNameLabel_; }
    const std::shared_ptr<UILabel>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ZBButton>& practiceButton() const { return practiceButton_; }
    const std::shared_ptr<ZBButton>& focusPracticeButton() const { return focusPracticeButton_; }
    const std::shared_ptr<ZBPracticeOutlineView>& outlineView() const { return outlineView_; }
    const std::shared_ptr<ZBKnowledgePointInfoView>& knowledgePointInfoView() const {
        return knowledgePointInfoView_;
    }
    const std::shared_ptr<ZBDifficultDegreeView>& difficultDegreeView() const { return difficultDegreeView_; }

private:
    void setupUI();
    void setupTeacherRow();
    void addLayout();
    void renderSubviews();
    void applyType();

    std::shared_ptr<ZBPracticeViewModel> infoViewModel_;
    // The phase is written once per practice (a refused move stays kept), so one telling per screen.
    ZBStorageRefusalToast refusals_;
    std::optional<std::string> practiceTitle_;
    long long practiceType_ = 1;
    std::shared_ptr<ZBPracticeCardScrollView> contentScorllView_;
    std::shared_ptr<UIView> teacherInfoView_;
    std::shared_ptr<UIImageView> teacherIcon_;
    std::shared_ptr<UILabel> teacherNameLabel_, subjectNameLabel_, timeLabel_;
    std::shared_ptr<ZBButton> practiceButton_, focusPracticeButton_;
    std::shared_ptr<ZBPracticeOutlineView> outlineView_;
    std::shared_ptr<ZBKnowledgePointInfoView> knowledgePointInfoView_;
    std::shared_ptr<ZBDifficultDegreeView> difficultDegreeView_;
};
