#pragma once
// ZBProblemNavViewController: the problem navigator ("题目导航") of a running practice: its choice problems
// and free-answer problems as two grids of numbered cells, practised or not; a tap on a cell takes the
// student back to that problem (until the navigator first disappears). The commit button ends the
// practice: a self practice fetches the analyses and opens the self-evaluation; a tutoring is submitted
// from here (analyses, free answers scored −1, photos uploaded, answers posted, phase 3 stored) and a
// success page replaces the practice's screens, over the tutor list when it is in the stack (phase 3 refused
// by the store is told with the storage text, the submission stands). A failing
// step hides the HUD, toasts and changes no phase; the student can commit again. While a submission runs
// a second commit is ignored.
//
// Threading: main thread only; the service calls back on the main queue.
#include <memory>
#include <vector>

#include "NSNotificationCenter.h"
#include "UILabel.h"
#include "ZBButton.h"
#include "ZBProblemCollectionView.h"
#include "ZBStorageRefusalToast.h"
#include "ZBTableItem.h"
#include "ZBViewController.h"

class ZBPracticeViewModel;

class ZBProblemNavViewControllerDelegate {
public:
    virtual ~ZBProblemNavViewControllerDelegate() = default;
    virtual void didSelectProblemItemWithIndex(int index) = 0;
};

class ZBProblemNavViewController : public ZBViewController {
public:
    ~ZBProblemNavViewController() override;

    void setDelegate(std::weak_ptr<ZBProblemNavViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setSelectDataArr(std::vector<std::shared_ptr<ZBTableItem>> items);
    void setSubjectiveDataArr(std::vector<std::shared_ptr<ZBTableItem>> items);
    void setViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel);
    const std::shared_ptr<ZBPracticeViewModel>& viewModel() const { return viewModel_; }
    long long practiceType() const { return practiceType_; }

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void updateViewConstraints();

    void problemCellDidSelectWithNotification(const NSNotification& notification);
    void commitButtonAction();
    void commitOperation();
    // Whether every problem counts as practised.
    bool checkHaveDone() const;
    bool isSubmitting() const { return submitting_; }

    const std::shared_ptr<UILabel>& timeLable();
    const std::shared_ptr<ZBProblemCollectionView>& selectNavView();
    const std::shared_ptr<ZBProblemCollectionView>& subjectiveNavView();
    const std::shared_ptr<ZBButton>& commitButton();

    static constexpr const char* tutorListClassName = "ZBTutorListViewController";
    // Whether the screen is the tutor list (found by its class name).
    static bool isTutorList(const UIViewController& screen);

private:
    void commitSelfPractice();
    void commitTutoring();
    void tutoringFailed(const std::string& message);
    void showSuccessPage();

    std::shared_ptr<ZBPracticeViewModel> viewModel_;
    long long practiceType_ = 1;
    std::vector<std::shared_ptr<ZBTableItem>> selectDataArr_, subjectiveDataArr_;
    std::weak_ptr<ZBProblemNavViewControllerDelegate> delegate_;
    std::shared_ptr<UILabel> timeLable_;
    std::shared_ptr<ZBProblemCollectionView> selectNavView_, subjectiveNavView_;
    std::shared_ptr<ZBButton> commitButton_;
    bool listening_ = false;
    bool submitting_ = false;
    // Phase 3 is written once, after the one successful post.
    ZBStorageRefusalToast refusals_;
};
