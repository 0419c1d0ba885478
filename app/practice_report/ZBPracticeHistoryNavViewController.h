#pragma once
// ZBPracticeHistoryNavViewController: one finished practice from the records ("练习记录－subject"): its
// correction card, titled with the kind and the date, and the buttons "错题解析" and "全部解析"; a tap on a
// grid number opens the analysis at that problem while this screen is visible. It only reads the view model
// the records screen filled.
//
// Threading: main thread only.
#include <memory>

#include "NSNotificationCenter.h"
#include "ZBButton.h"
#include "ZBViewController.h"

class ZBCorrectResultView;
class ZBPracticeViewModel;

class ZBPracticeHistoryNavViewController : public ZBViewController {
public:
    const std::shared_ptr<ZBPracticeViewModel>& viewModel() const { return viewModel_; }
    void setViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel) { viewModel_ = std::move(viewModel); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void errorAnalyseButtonAction();
    void totalAnalyseButtonAction();
    void problemCellDidSelectWithNotification(const NSNotification& notification);

    const std::shared_ptr<ZBCorrectResultView>& correctResultView() const { return correctResultView_; }

private:
    void setupUI();

    std::shared_ptr<ZBPracticeViewModel> viewModel_;
    std::shared_ptr<ZBCorrectResultView> correctResultView_;
    std::shared_ptr<ZBButton> errorAnalyseButton_, totalAnalyseButton_;
    std::shared_ptr<UIView> saparateLine_;
};
