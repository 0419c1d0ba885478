#include "ZBPracticeViewController.h"

#include "ZBPracticeViewModel.h"

ZBPracticeViewController::~ZBPracticeViewController() = default;

void ZBPracticeViewController::setViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel) {
    viewModel_ = std::move(viewModel);
}

void ZBPracticeViewController::didSelectProblemItemWithIndex(int) {}

void ZBPracticeViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("智能练习");
}
