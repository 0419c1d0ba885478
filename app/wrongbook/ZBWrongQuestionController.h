#pragma once
// ZBWrongQuestionController: the wrong-question book ("错题本"): the counts header and the grid of subject
// folders (ZBWQCollectionView). It shows the stored subjects at once, again each time it comes on screen,
// and refreshes them from the server once when loaded. A failed refresh shows the stored subjects (none
// after code 1) and toasts the error; code 11 opens the student binding, code 10 the phone binding, and the
// book fetches again when the binding is done. While `isPushing` is set (from the first failure until the
// screen is about to disappear) a failure opens nothing more. The settings button opens the reminder
// settings. A write of the grid's that the store refuses (a folder's new-content mark) is told with the
// storage text, once a visit.
//
// Threading: main thread only; the service's blocks hold the screen weakly.
#include <memory>

#include "ZBNetWorkError.h"
#include "ZBStorageRefusalToast.h"
#include "ZBViewController.h"
#include "ZBWQCollectionView.h"

class ZBWrongQuestionController : public ZBViewController {
public:
    ~ZBWrongQuestionController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void rightBarButtonPressed() override;

    void getLocalData();
    void getRemoteData();

    const std::shared_ptr<ZBWQCollectionView>& wqCollectionView();
    bool isPushing() const { return isPushing_; }

private:
    void setupSubViews();
    void handleFailure(const ZBNetWorkError& error);
    void observeBinding();

    std::shared_ptr<ZBWQCollectionView> wqCollectionView_;
    bool isPushing_ = false;
    bool observesBinding_ = false;
    ZBStorageRefusalToast refusals_;
};
