#pragma once
// ZBTutorListViewController: "老师辅导", the practices teachers assigned, by day. Every appearance marks the
// tutoring notices read and loads the list from the practice service; when the service answers code 1
// the stored practices are shown with rotating content lines, any other failure toasts and keeps the
// list, except an answer the store refused, which is shown as it came (with the storage toast). A row starts
// or continues the practice, previews it (with the points lost in the subject's latest exam when there is a
// stored score) or opens its report once marked; the banner opens the sample report. Opened by a jump (a
// notice, the splash), it also refreshes the exam scores. The class keeps its name: the submission road
// returns to it by name.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "ZBStorageRefusalToast.h"
#include "ZBTutorView.h"
#include "ZBViewController.h"

class ZBTutorListViewModel;
class ZBTutorModel;
class ZBTableItem;
class ZBNetWorkError;
class ZBPracticeViewModel;

class ZBTutorListViewController : public ZBViewController, public ZBTutorViewDelegate {
public:
    ZBTutorListViewController() = default;
    explicit ZBTutorListViewController(InitForJump jump) : ZBViewController(jump) {}

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<ZBTutorView>& tutorView();
    const std::shared_ptr<ZBTutorListViewModel>& viewModel() const { return viewModel_; }

    void redButtonDidPressWithIndexPath(const NSIndexPath& indexPath) override;
    void watchButtonDidPressWithIndexPath(const NSIndexPath& indexPath) override;
    void bannerDidPress() override;

private:
    void setUpModel();
    void render(std::shared_ptr<ZBTutorListViewModel> viewModel);
    std::shared_ptr<ZBTutorModel> tutorAt(const NSIndexPath& indexPath) const;
    std::shared_ptr<ZBTableItem> itemAt(const NSIndexPath& indexPath) const;
    void push(const std::shared_ptr<UIViewController>& screen);
    // A failure block: hides the loading view and shows the error's text (nothing once the screen is gone).
    std::function<void(const ZBNetWorkError&)> failureToast();
    void pushReport(const std::shared_ptr<ZBPracticeViewModel>& model);

    std::shared_ptr<ZBTutorView> tutorView_;
    std::shared_ptr<ZBTutorListViewModel> viewModel_;
    // The refused read marks of the tutoring notices and the refused list, told once a visit.
    ZBStorageRefusalToast refusals_;
};
