#pragma once
// ZBWrongQuestionDetailViewController: the wrong-question detail pager ("错题详情"): one question of a
// semester at a time, in the subject's mode: practice (the answers stay hidden until the student answers
// a choice question again on the choice grid, or asks to see the answer of a written one) or review (the
// answers and the note at once). The mode is kept in the subject's stored row; a subject without one opens
// in practice mode and stores it. The mode button's menu switches the mode (with a short overlay) and
// shows the page afresh.
//
// Threading: main thread only; the blocks given to alerts, the menu and the service hold the pager weakly.
#include <memory>
#include <vector>

#include "UIButton.h"
#include "UIScrollView.h"
#include "ZBViewController.h"
#include "ZBWQQuestionModel.h"
#include "ZBWQSubjectsModel.h"
#include "ZBWrongQuestionDetailSelectionView.h"

class ZBPullSelectionView;

class ZBWrongQuestionDetailViewController : public ZBViewController {
public:
    using QuestionList = std::vector<std::shared_ptr<ZBWQQuestionModel>>;

    // `question` must be one of `questions` (found by identity).
    ZBWrongQuestionDetailViewController(std::shared_ptr<ZBWQQuestionModel> question,
                                        std::shared_ptr<ZBWQSubjectsModel> subjectModel,
                                        QuestionList questions);

    static inline const std::string practiceTitle = "练习模式";
    static inline const std::string reviewTitle = "复习模式";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void reloadData();
    void setCurrentIndex(std::size_t index);
    void setIsPractice(bool practice);

    const QuestionList& questionArray() const { return questionArray_; }
    std::size_t currentIndex() const { return currentIndex_; }
    const std::shared_ptr<ZBWQQuestionModel>& currentQuestionModel() const { return currentQuestionModel_; }
    const std::shared_ptr<ZBWQSubjectsModel>& subjectModel() const { return subjectModel_; }
    bool isPractice() const { return isPractice_; }

    const std::shared_ptr<UIScrollView>& rootScrollView();
    const std::shared_ptr<UIButton>& modelButton();
    const std::shared_ptr<ZBWrongQuestionDetailSelectionView>& selectionView();

private:
    QuestionList questionArray_;
    std::size_t currentIndex_ = 0;
    std::shared_ptr<ZBWQQuestionModel> currentQuestionModel_;
    std::shared_ptr<ZBWQSubjectsModel> subjectModel_;
    bool isPractice_ = true;

    std::shared_ptr<UIScrollView> rootScrollView_;
    std::shared_ptr<UIButton> modelButton_;
    std::shared_ptr<ZBWrongQuestionDetailSelectionView> selectionView_;
};
