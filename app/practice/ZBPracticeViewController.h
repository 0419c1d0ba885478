#pragma once
// ZBPracticeViewController: the answering screen ("智能练习") of one practice, self practice or tutoring,
// one problem at a time: header, rendered stem and, by problem type, the choice list, the free-answer
// block or the composite pager, above the previous/next bar; the navigation bar's button opens the problem
// navigator, which also submits. Every answer goes into the view model's own answer records and is stored
// (with the time spent on the problem) on every change, on every problem change, when the screen goes
// away and when the app goes to the background or ends, so a practice is continued where it was left,
// timing included (the first-shown time and the summed duration carry over). A store that refuses a write
// (an answer, or the practice's move to started) shows the storage text, once per visit of the screen (from
// appearing to disappearing); the answer stays in the record for the submission. The screen never talks to
// the network. A practice without problems shows an empty page with the bar's buttons off and stores
// nothing. When the account's file is set aside (another account's or a damaged file found in its place),
// the new file lacks what was stored of the practice: the screen writes every answer it holds into it
// again, the same way, so a practice continued later has them all.
//
// Composite problems: the pager shows the current problem's sub-questions (as many as it has sub-stems,
// starting at the first for every problem); the record keeps one "choice" item per sub-question in order,
// its value the letters chosen there (empty for a sub-question left open), and no items while none is
// chosen.
//
// Timing: all times come from the current clock's wall time (`Clock::current().wallNow()`).
//
// Threading: main thread only. The auto-advance after a single choice runs 0.25 s later on the main
// queue; a new tap, a deselect or a problem change cancels a pending one.
#include <memory>
#include <string>
#include <vector>

#include "RichTextLabel.h"
#include "UIImageView.h"
#include "UIScrollView.h"
#include "ZBPracticeAnswerSelectionView.h"
#include "ZBPracticeBottomNavView.h"
#include "ZBPracticeTopTitleView.h"
#include "ZBProblemNavViewController.h"
#include "ZBProblemSubjectiveItemView.h"
#include "ZBStorageRefusalToast.h"
#include "ZBViewController.h"

class KVDImagesAlbumView;
class ZBMultiSubItemView;
class ZBPracticeViewModel;
class ZBPracticeProblemViewModel;
class ZBPracticeProblemAnswerModel;
class ZBPublishViewController;

class ZBPracticeViewController : public ZBViewController, public ZBProblemNavViewControllerDelegate {
public:
    ZBPracticeViewController() = default;
    ~ZBPracticeViewController() override;

    // Set once, right after creation and before the push: loads the stored answers.
    void setViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel);
    const std::shared_ptr<ZBPracticeViewModel>& viewModel() const { return viewModel_; }

    // The navigator's pick: shows the problem at that 0-based index of the practice.
    void didSelectProblemItemWithIndex(int index) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void rightBarButtonPressed() override;

    // State.
    int itemIndex() const { return itemIndex_; }
    int itemTotalNum() const { return itemTotalNum_; }
    int subItemIndex() const { return subItemIndex_; }
    int subItemTotalNum() const { return subItemTotalNum_; }
    long long problemType() const { return problemType_; }
    long long practiceType() const { return practiceType_; }
    double multiItemHeight() const { return multiItemHeight_; }
    bool isCommplete() const;
    void setItemIndex(int index);
    void setSubItemIndex(int index);

    // Actions.
    void leftButtonAction();
    void rightButtonAction();
    void inputAnswerButtonAction();
    void cleanSubjectiveItemAnswer();
    // A drag of the composite pager's handle by `dy` points (negative: up, which enlarges the pager).
    void panBy(double dy);
    void saveLocalAnswerData();

    // Views.
    const std::shared_ptr<UIScrollView>& contentScrollView();
    const std::shared_ptr<ZBPracticeTopTitleView>& topTitleView();
    const std::shared_ptr<RichTextLabel>& problemItemView();
    const std::shared_ptr<ZBPracticeAnswerSelectionView>& selectionView();
    const std::shared_ptr<ZBProblemSubjectiveItemView>& subjectiveItemView();
    const std::shared_ptr<ZBMultiSubItemView>& multiSubItemView();
    const std::shared_ptr<UIImageView>& panView();
    const std::shared_ptr<ZBPracticeBottomNavView>& bottomNavView();
    const std::shared_ptr<KVDImagesAlbumView>& imagesAlbumView();

    // The analytics id of an action ("exercises_next", …) for a practice type; empty for other types.
    static std::string eventId(long long practiceType, const std::string& action);
    // Whether a record's answer counts as given: an item with a non-empty type.
    static bool hasAnswer(const ZBPracticeProblemAnswerModel& record);

private:
    void setupUI();
    void renderSubviews();
    void renderBottomNavView();
    void setProblemType(long long type);
    void showStoredAnswer();
    void loadLocalAnswerData();
    // Stores the record; a refusal shows the storage text (once per visit).
    void storeAnswer(const std::shared_ptr<ZBPracticeProblemAnswerModel>& record);
    // Stores the record of every problem answered or shown (after the account's file was set aside).
    void storeEveryAnswer();
    void updatePhase();
    void updateLayout();
    void choiceSelected();
    void subChoiceSelected(long page, const std::vector<bool>& selections);
    std::vector<bool> subSelections(long page) const;
    void composerFinished(ZBPublishViewController& composer);
    void scheduleAutoAdvance();
    void cancelAutoAdvance() { ++advanceGeneration_; }
    void logEvent(const std::string& action) const;
    void showImages(const std::vector<std::string>& urls, long index);
    std::shared_ptr<ZBPracticeProblemViewModel> currentProblem() const;
    std::shared_ptr<ZBPracticeProblemAnswerModel> currentRecord() const;

    std::shared_ptr<ZBPracticeViewModel> viewModel_;
    std::vector<std::shared_ptr<ZBPracticeProblemViewModel>> problemArr_;
    std::vector<std::shared_ptr<ZBPracticeProblemAnswerModel>> answerArr_;
    long long practiceType_ = 1;
    int itemIndex_ = -1;
    int itemTotalNum_ = 0;
    int subItemIndex_ = 0;
    int subItemTotalNum_ = 0;
    long long problemType_ = 0;
    double beginDate_ = 0;
    double multiItemHeight_ = 251;
    std::uint64_t advanceGeneration_ = 0;
    bool observing_ = false;
    ZBStorageRefusalToast refusals_;

    std::shared_ptr<UIScrollView> contentScrollView_;
    std::shared_ptr<UIView> scrollContent_;
    std::shared_ptr<ZBPracticeTopTitleView> topTitleView_;
    std::shared_ptr<RichTextLabel> problemItemView_;
    std::shared_ptr<ZBPracticeAnswerSelectionView> selectionView_;
    std::shared_ptr<ZBProblemSubjectiveItemView> subjectiveItemView_;
    std::shared_ptr<ZBMultiSubItemView> multiSubItemView_;
    std::shared_ptr<UIImageView> panView_;
    std::shared_ptr<ZBPracticeBottomNavView> bottomNavView_;
    std::shared_ptr<KVDImagesAlbumView> imagesAlbumView_;
};
