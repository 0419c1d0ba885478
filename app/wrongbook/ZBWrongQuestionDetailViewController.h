#pragma once
// ZBWrongQuestionDetailViewController: the wrong-question detail pager ("错题详情"): the questions of one
// semester, one at a time, in one vertical scroll area: the title row (with "标记掌握"), the question
// pictures, the student's answer, the correct or top-student answer and the note; the bottom bar steps
// between questions. The mode is kept per subject in the subject's stored row (a subject without one opens
// in practice mode and stores it):
// - practice: a choice question shows the choice grid and "提交答案" (nothing picked: "请选择答案"), which
//   shows the result sentence and the note; a written question shows "查看答案", which shows the answers and
//   the note. Nothing of an attempt is sent or stored; showing the page again starts it afresh.
// - review (and any question type other than 1 or 2): the answers and the note at once.
// The mode button's menu switches the mode with a short overlay. A mode the store refuses still holds on the
// page and is told with the storage text, once a visit. Marking a question mastered (after a
// confirmation) moves it to the recycle bin: the next question takes its place, the last one closes the
// pager. Notes are written with the note composer and deleted at once; a posted note keeps the picked
// photos' local addresses until the question is fetched again. A tap on a picture opens the album. A
// question the list read (only what its row shows) is read whole from the store when its page is first
// shown.
//
// Threading: main thread only; the blocks given to the alert, the menu, the composer and the note
// deletion hold the pager weakly (a note posted after the pager closed is still stored on its question).
#include <memory>
#include <string>
#include <vector>

#include "UIButton.h"
#include "UILabel.h"
#include "ZBQuestionPagerViewController.h"
#include "ZBStorageRefusalToast.h"
#include "ZBWQQuestionModel.h"
#include "ZBWQSubjectsModel.h"
#include "ZBWrongQuestionDetailSelectionView.h"

class ZBPullSelectionView;

class ZBWrongQuestionDetailViewController : public ZBQuestionPagerViewController {
public:
    using QuestionList = std::vector<std::shared_ptr<ZBWQQuestionModel>>;

    // `question` must be one of `questions` (found by identity).
    ZBWrongQuestionDetailViewController(std::shared_ptr<ZBWQQuestionModel> question,
                                        std::shared_ptr<ZBWQSubjectsModel> subjectModel,
                                        QuestionList questions);

    static inline const std::string practiceTitle = "练习模式";
    static inline const std::string reviewTitle = "复习模式";
    static constexpr long writtenType = 1;
    static constexpr long choiceType = 2;
    // The switch overlay's text: "已切换为：<mode>" and the mode's hint on the next line.
    static std::shared_ptr<NSAttributedString> switchText(bool practice);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void reloadData();
    void setIsPractice(bool practice);

    void changeModelAction();
    void submitButtonPressed();
    void masterButtonAction();

    const QuestionList& questionArray() const { return questionArray_; }
    const std::shared_ptr<ZBWQQuestionModel>& currentQuestionModel() const { return currentQuestionModel_; }
    const std::shared_ptr<ZBWQSubjectsModel>& subjectModel() const { return subjectModel_; }
    bool isPractice() const { return isPractice_; }

    const std::shared_ptr<ZBWrongQuestionDetailSelectionView>& selectionView();
    const std::shared_ptr<UIView>& submitView();
    const std::shared_ptr<UILabel>& submitLabel();
    const std::shared_ptr<UIButton>& submitButton();
    const std::shared_ptr<UIButton>& modelButton();
    const std::shared_ptr<ZBPullSelectionView>& pullSelectView();

protected:
    ZBQuestionRecord currentRecord() const override { return currentQuestionModel_; }
    std::size_t questionCount() const override { return questionArray_.size(); }
    void selectQuestion() override;
    std::string switchEvent() const override;
    void layoutPage() override;

private:
    void setUpSubViews();
    void remakePageConstraints();
    void chooseMode(long row);
    void markMastered();

    QuestionList questionArray_;
    std::shared_ptr<ZBWQQuestionModel> currentQuestionModel_;
    std::shared_ptr<ZBWQSubjectsModel> subjectModel_;
    bool isPractice_ = true;
    bool loaded_ = false;
    // A mode the store refused, told once a visit.
    ZBStorageRefusalToast refusals_;

    std::shared_ptr<ZBWrongQuestionDetailSelectionView> selectionView_;
    std::shared_ptr<UIView> submitView_;
    std::shared_ptr<UILabel> submitLabel_;
    std::shared_ptr<UIButton> submitButton_;
    std::shared_ptr<UIButton> modelButton_;
    std::shared_ptr<ZBPullSelectionView> pullSelectView_;
};
