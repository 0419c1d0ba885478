#pragma once
// ZBPracticeListViewController: the practice list ("自主练习"), the entry to the student's own practice.
// At the top one item per subject with its weak-point count and a button that starts a new practice;
// under it, while nothing was submitted, a banner to the sample report; then every practice by day, each
// continued or opened as its report. The list comes from ZBPracticeService on every appearance; when the
// refresh fails the stored practices stand in (with the error's toast, except for code 1), unless the
// store refused the answer: then the answered practices show, with the storage toast. A new practice the
// store refuses shows in the list at once (with the storage toast), to be continued there. Weak points the
// store refused, handed over by the opener, are counted instead of the stored ones. A screen opened by
// a jump (`initForJump`) also refreshes the student's scores. Starting a practice opens its preview,
// continuing it the answering screen; preview and report are reached through ZBPracticeScreenLinks.
//
// Threading: main thread only; the service calls back on the main queue, into a weakly held screen.
#include <memory>
#include <optional>
#include <string>

#include "NSIndexPath.h"
#include "ZBKnowledgePointModel.h"
#include "ZBPracticeListView.h"
#include "ZBViewController.h"

class ZBPracticeListViewModel;
class ZBPracticeModel;
class ZBPracticeViewModel;
class ZBNetWorkError;

class ZBPracticeListViewController : public ZBViewController, public ZBPracticeListViewDelegate {
public:
    ZBPracticeListViewController() = default;
    explicit ZBPracticeListViewController(InitForJump jump) : ZBViewController(jump) {}

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Start a new practice for the subject at that index of the header.
    void whiteButtonDidPressWithIndex(long index) override;
    // Continue the row's practice, or open its report.
    void redButtonDidPressWithIndexPath(const NSIndexPath& indexPath) override;
    // Preview the row's practice.
    void watchButtonDidPressWithIndexPath(const NSIndexPath& indexPath) override;
    // Open the sample report.
    void bannerDidPress() override;
    // The guide step's tap: stores the guide key and starts a practice of the first subject.
    void guideViewTapAction();

    const std::shared_ptr<ZBPracticeListView>& listView();
    const std::shared_ptr<ZBPracticeListViewModel>& viewModel() const { return viewModel_; }

    static constexpr const char* guideKey = "new_version_2.4_guide";
    // Stores the number 1 under `guideKey` in the signed-in account's flags, which ends the first-use
    // guide for the account (its last step's tap, or Escape on any step).
    static void storeGuideDone();

    // The alert shown when there is nothing to practise from yet.
    static constexpr const char* noDataMessage = "自主练习是个性化的提分练习，会根据你的知识掌握情况来进行个"
                                                 "性化练习。需要学校进行考试考试，或者Veltrasco了解"
                                                 "你的知识弱项才可使用，请耐心等待~";

    // The weak-point counts per subject (of `unstoredPoints` when given, else of the stored points) and
    // the tags of the chosen stored exam (the newest one after a load, the oldest in the offline fallback).
    static void decorateViewModel(ZBPracticeListViewModel& viewModel, bool newestExam,
                                  const ZBKnowledgePointModel::List* unstoredPoints = nullptr);
    // The weak points an opener had answered but could not store.
    void setUnstoredKnowledgePoints(std::optional<ZBKnowledgePointModel::List> points) {
        unstoredPoints_ = std::move(points);
    }

private:
    void loadList();
    const ZBKnowledgePointModel::List* unstoredPoints() const {
        return unstoredPoints_ ? &*unstoredPoints_ : nullptr;
    }
    void showGuide();
    void showViewModel(std::shared_ptr<ZBPracticeListViewModel> viewModel);
    // A started practice the store refused, put in the list shown, first (the practices come newest first).
    void showStartedPractice(const std::shared_ptr<ZBPracticeModel>& practice);
    void pushPreview(const std::shared_ptr<ZBPracticeViewModel>& viewModel,
                     const std::optional<std::string>& practiceTitle);
    void push(const std::shared_ptr<UIViewController>& controller);
    std::shared_ptr<ZBPracticeListView> listView_;
    std::shared_ptr<ZBPracticeListViewModel> viewModel_;
    std::optional<ZBKnowledgePointModel::List> unstoredPoints_;
};
