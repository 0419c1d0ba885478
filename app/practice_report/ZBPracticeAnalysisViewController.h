#pragma once
// ZBPracticeAnalysisViewController: the answer analysis of an answered practice, one problem a page (the
// header, the stem, the student's answer against the right one, and the sections 考点, 解析, 解答, 点评 and
// 试题来源), in one of three modes:
//   - all ("全部解析") and wrong only ("错题解析", the problems not fully right): paged with the bottom bar,
//     whose last page reads "练习报告" and closes the screen;
//   - self-evaluation ("自评解答题"), opened by the navigator's commit of a self practice: the free answers
//     only, each graded 正确 / 半对 / 错误 (1, 0.5, 0) once the grading overlay has gone; after the last
//     grade the submission runs: local photos uploaded, the answers posted, phase 3 stored, the knowledge
//     levels fetched again and copied index by index, and the report opened over the practice list.
// The screen shares the view model with its opener; grades land on its answer records.
//
// Failures: each hides the HUD and toasts ("上传图片失败", "上传答案失败", the error's text); nothing else
// changes and phase 3 is stored only after a successful post (a store that refuses it is told with the
// storage text; the report opens all the same). A post that succeeded is not sent again: a
// retry after a failed analysis fetch only fetches and opens the report. Without free answers the
// submission starts at once and, when it fails, a "重新提交" button retries it; back always works. The
// wrong-only mode with no wrong problem shows no page.
//
// Threading: main thread only; the service and upload call back on the main queue. The upload holds the
// screen strongly, the post weakly (a screen gone by then does nothing more), the analysis fetch strongly.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NSMutableAttributedString.h"
#include "RichTextLabel.h"
#include "UIButton.h"
#include "ZBPracticeProblemItem.h"
#include "ZBStorageRefusalToast.h"
#include "ZBViewController.h"

class KVDImagesAlbumView;
class ZBPracticeAnalysisCardView;
class ZBPracticeAnswerSelectionView;
class ZBPracticeBottomNavView;
class ZBPracticeCardScrollView;
class ZBPracticeProblemAnswerModel;
class ZBPracticeProblemViewModel;
class ZBPracticeTopTitleView;
class ZBPracticeViewModel;
class ZBProblemSubjectiveItemView;

class ZBPracticeAnalysisViewController : public ZBViewController {
public:
    const std::shared_ptr<ZBPracticeViewModel>& viewModel() const { return viewModel_; }
    void setViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel);
    bool showAsSelfEvaluate() const { return showAsSelfEvaluate_; }
    void setShowAsSelfEvaluate(bool selfEvaluate);
    bool showOnlyWrongItem() const { return showOnlyWrongItem_; }
    void setShowOnlyWrongItem(bool onlyWrong) { showOnlyWrongItem_ = onlyWrong; }
    const std::optional<long>& selectItemIdex() const { return selectItemIdex_; }
    void setSelectItemIdex(std::optional<long> index) { selectItemIdex_ = index; }

    int itemTotalNum() const { return itemTotalNum_; }
    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int index);
    int subjectiveIndex() const { return subjectiveIndex_; }
    void setSubjectiveIndex(int position);
    int wrongItemIndex() const { return wrongItemIndex_; }
    void setWrongItemIndex(int position);
    long long problemType() const { return problemType_; }
    void setProblemType(long long type);

    void viewDidLoad() override;

    void renderSubviews();
    void renderBottomNavView();
    void leftButtonAction();
    void rightButtonAction();
    void evaluateRightAction();
    void evaluateHalfRightAction();
    void evaluateWrongAction();
    void evalueSubjectiveProblemWithScore(float score);
    void evalueNextProblem();
    void gotoReportViewController();

    // The page (one problem).
    void renderProblemItemView();
    void renderSelectionView();
    void renderAnswers();
    void renderSubjectSelfEvalueLabelWithResult(int result);
    void renderMyAnswerCardView();

    // "正确答案是B，你选择了C，回答错误": right letters and the verdict in green when right, the chosen
    // letters and the verdict in red otherwise.
    static std::shared_ptr<NSAttributedString> myAnswerText(const std::vector<std::string>& rightLetters,
                                                            const std::vector<std::string>& chosenLetters,
                                                            bool right);
    // The option index of a letter ("A" is 0); none for a character that is no option of `optionCount`.
    static std::optional<long> optionIndexOfLetter(const std::string& letter, std::size_t optionCount);

    const std::shared_ptr<ZBPracticeCardScrollView>& contentScrollView() const { return contentScrollView_; }
    const std::shared_ptr<ZBPracticeBottomNavView>& bottomNavView() const { return bottomNavView_; }
    const std::shared_ptr<UIView>& selfEvaluateView() const { return selfEvaluateView_; }
    const std::shared_ptr<UILabel>& indexLabel() const { return indexLabel_; }
    const std::shared_ptr<UIButton>& rightButton() const { return rightButton_; }
    const std::shared_ptr<UIButton>& halfRightButton() const { return halfRightButton_; }
    const std::shared_ptr<UIButton>& wrongButton() const { return wrongButton_; }
    const std::shared_ptr<UIButton>& retryButton() const { return retryButton_; }
    const std::shared_ptr<ZBPracticeTopTitleView>& topTitleView() const { return topTitleView_; }
    const std::shared_ptr<RichTextLabel>& problemItemView() const { return problemItemView_; }
    const std::shared_ptr<ZBPracticeAnswerSelectionView>& selectionView() const { return selectionView_; }
    const std::shared_ptr<ZBProblemSubjectiveItemView>& subjectiveItemView() const {
        return subjectiveItemView_;
    }
    const std::shared_ptr<RichTextLabel>& subjectSelfEvalueAnswerLabel() const {
        return subjectSelfEvalueAnswerLabel_;
    }
    const std::shared_ptr<RichTextLabel>& myAnswerCardView() const { return myAnswerCardView_; }
    const std::vector<std::shared_ptr<ZBPracticeAnalysisCardView>>& sectionCards() const {
        return sectionCards_;
    }
    const std::shared_ptr<KVDImagesAlbumView>& imagesAlbumView();

private:
    void setupUI();
    void setupSelfEvaluateView();
    void addLayout();
    void layoutPage();
    void grade(const std::shared_ptr<UIButton>& button, const char* overlay, float score);
    void postAnswers();
    void fetchLevelsAndOpenReport();
    void submissionFailed(const std::string& message);
    void openReport();
    void showAlbum(const std::vector<std::string>& urls, long index);
    int pagePosition() const;
    const std::shared_ptr<ZBPracticeProblemViewModel>* currentProblem() const;
    std::shared_ptr<ZBPracticeProblemAnswerModel> currentAnswer() const;
    std::shared_ptr<NSMutableAttributedString> renderItems(const ZBPracticeProblemItems& items,
                                                           bool picturesTap);

    std::shared_ptr<ZBPracticeViewModel> viewModel_;
    bool showAsSelfEvaluate_ = false;
    bool showOnlyWrongItem_ = false;
    std::optional<long> selectItemIdex_;
    int itemTotalNum_ = 0;
    int itemIndex_ = 0;
    int subjectiveIndex_ = 0;
    int wrongItemIndex_ = 0;
    long long problemType_ = 0;
    bool posted_ = false;      // the answers went out: a retry only fetches
    bool submitting_ = false;  // a chain is running: a second start is ignored
    // Phase 3 is written once, after the one successful post.
    ZBStorageRefusalToast refusals_;

    std::shared_ptr<ZBPracticeCardScrollView> contentScrollView_;
    std::shared_ptr<ZBPracticeBottomNavView> bottomNavView_;
    std::shared_ptr<UIView> selfEvaluateView_;
    std::shared_ptr<UILabel> indexLabel_;
    std::shared_ptr<UIButton> rightButton_, halfRightButton_, wrongButton_, retryButton_;
    std::shared_ptr<ZBPracticeTopTitleView> topTitleView_;
    std::shared_ptr<RichTextLabel> problemItemView_;
    std::shared_ptr<ZBPracticeAnswerSelectionView> selectionView_;
    std::shared_ptr<ZBProblemSubjectiveItemView> subjectiveItemView_;
    std::shared_ptr<RichTextLabel> subjectSelfEvalueAnswerLabel_;
    std::shared_ptr<RichTextLabel> myAnswerCardView_;
    std::vector<std::shared_ptr<ZBPracticeAnalysisCardView>> sectionCards_;
    std::shared_ptr<KVDImagesAlbumView> imagesAlbumView_;
};
