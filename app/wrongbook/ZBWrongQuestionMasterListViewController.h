#pragma once
// ZBWrongQuestionMasterListViewController: the recycle bin of one subject ("%@错题回收站"): the questions
// marked mastered, read once from the stored rows when the screen loads, each with a recover button that
// puts the question back into the book (the server is told "master" 0; the row slides out on success, and
// the list and the book's counts follow from the stored rows). A failed recover toasts and keeps the row.
// The help button explains the bin; the help opens by itself the first time the signed-in account opens
// any recycle bin (a shown-once flag in the account's preference record). With no row the table shows
// "还没有标记过错题哦!", or the no-network view offline.
//
// Threading: main thread only; the service's blocks hold the screen weakly.
#include <memory>

#include "UITableView.h"
#include "ZBTableView.h"
#include "ZBViewController.h"
#include "ZBWQSubjectsModel.h"
#include "ZBWrongQuestionMasterCell.h"

class ZBWrongQuestionMasterListViewController : public ZBViewController,
                                                public UITableViewDataSource,
                                                public UITableViewDelegate,
                                                public ZBWrongQuestionMasterCellDelegate {
public:
    explicit ZBWrongQuestionMasterListViewController(std::shared_ptr<ZBWQSubjectsModel> subjectModel);

    static constexpr const char* helpFlagKey = "ZBWrongQuestionMasterListViewController";
    static inline const std::string helpTitle = "帮助提醒";
    static inline const std::string helpMessage =
        "错题回收站里面装的是那些你认为已经完全掌握了，不需要复习的题目。\n\n"
        "在错题本题目详情里面点击回收站图标可以把题目标记为掌握并且扔到错题本回收站中，如果想要恢复题目到错题"
        "本，在错题回收站"
        "的题目点击恢复即可。";

    void viewDidLoad() override;
    void rightBarButtonPressed() override;

    const std::shared_ptr<ZBTableView>& tableView();
    const std::shared_ptr<ZBWQSubjectsModel>& subjectModel() const { return subjectModel_; }
    std::shared_ptr<ZBWQQuestionModel> questionAt(long row);

    long numberOfSectionsInTableView(UITableView&) override { return 1; }
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    bool shouldHighlightRowAtIndexPath(UITableView&, const NSIndexPath&) override { return false; }

    void reloadSectionWithIndexPath(const NSIndexPath& indexPath) override;
    void resumeButtonPressedWithModel(const std::shared_ptr<ZBWQQuestionModel>& model,
                                      const NSIndexPath& indexPath) override;

private:
    void placeHelpButton();
    void showHelpOnFirstOpening();
    void removeRow(const NSIndexPath& indexPath);

    std::shared_ptr<ZBWQSubjectsModel> subjectModel_;
    std::shared_ptr<ZBTableView> tableView_;
};
