#pragma once
// ZBImproveViewController: the improve tab ("提分"), root of the second tab. It counts the stored weak
// knowledge points and their entrance-exam points and reads the newest stored exam's grade-rank change
// into the tab dictionary for ZBImproveView, at every appearance; on first load and after a login, a
// return to the foreground or a binding it refreshes the weak points from the service (a failure keeps
// what is shown and toasts, except code 1). Weak points the service answered but the store refused are
// kept by the tab and shown in place of the stored ones until a refresh is stored; the plan and the
// self-practice list it opens get them too. "详情" opens the improve plan (not without an exam); the
// practice rows open the tutor list or the self-practice list (not offline). While the account's guide
// flag is absent, every layout shows the guide's second step on the self-practice row.
//
// Threading: main thread only.
#include <memory>
#include <optional>

#include "ZBImproveView.h"
#include "ZBKnowledgePointModel.h"
#include "ZBViewController.h"

class ZBExamModel;

class ZBImproveViewController : public ZBViewController, public ZBImproveViewDelegate {
public:
    static constexpr const char* guideKey = "new_version_2.4_guide";
    ~ZBImproveViewController() override;

    // The tab dictionary of the stored records; `newestExam` receives the newest exam when there is one.
    // With `unstoredPoints` the points are counted from those instead of the stored ones.
    static Value tabDictionary(std::shared_ptr<ZBExamModel>* newestExam = nullptr,
                               const ZBKnowledgePointModel::List* unstoredPoints = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void getLocalData();
    void getRemoteData();
    void showGuideAction();
    void guideViewTapAction();

    const std::shared_ptr<ZBImproveView>& improveView();
    const std::shared_ptr<ZBExamModel>& examModel() const { return examModel_; }

    void improveTableViewDidSelect() override;
    void practiceTableViewDidSelectWithIndexPath(const NSIndexPath& indexPath) override;

private:
    void lightStatusBar();
    void render();
    const ZBKnowledgePointModel::List* unstoredPoints() const {
        return unstoredPoints_ ? &*unstoredPoints_ : nullptr;
    }

    std::shared_ptr<ZBImproveView> improveView_;
    std::shared_ptr<ZBExamModel> examModel_;
    // The last weak points answered that the store refused; none once an answer was stored.
    std::optional<ZBKnowledgePointModel::List> unstoredPoints_;
};
