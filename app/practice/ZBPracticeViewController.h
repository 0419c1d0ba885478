#pragma once
// ZBPracticeViewController: the answering screen ("智能练习") of one practice, self practice or tutoring,
// one problem at a time: header, rendered stem and, by problem type, the choice list, the free-answer
// block or the composite pager, above the previous/next bar; the navigation bar's button opens the problem
// navigator, which also submits. Every answer goes into the view model's own answer records and is stored
// (with the time spent on the problem) on every change, on every problem change, when the screen goes
// away and when the app goes to the background or ends, so a practice is continued where it was left,
// timing included. The screen never talks to the network.
//
// Threading: main thread only. The auto-advance after a single choice runs on the main queue.
#include <memory>

#include "ZBViewController.h"

class ZBPracticeViewModel;

class ZBPracticeViewController : public ZBViewController {
public:
    ZBPracticeViewController() = default;
    ~ZBPracticeViewController() override;

    // Set once, right after creation and before the push: loads the stored answers.
    void setViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel);
    const std::shared_ptr<ZBPracticeViewModel>& viewModel() const { return viewModel_; }

    // The navigator's pick: shows the problem at that 0-based index of the practice.
    void didSelectProblemItemWithIndex(int index);

    void viewDidLoad() override;

private:
    std::shared_ptr<ZBPracticeViewModel> viewModel_;
};
