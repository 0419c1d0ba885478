#pragma once
// ZBScoreQueryDetailViewController: the score card of one exam: a header with the student's avatar, name
// and the exam's name, one row for the total and one per subject (score, score and progress medals, class
// and grade averages), the teachers' comments below (when that feature is installed), the buttons
// "分析报告" and "X档案", and a share button that shares a picture of the whole card. Opening it marks the
// exam's teacher comments as seen.
//
// Opened with an exam, or for a jump: then it runs the asynchronous refresh and shows the newest exam.
// The card reads the stored exam; when the exam is no longer stored the given exam stays on show; without
// any exam the card is empty and its buttons and share do nothing. A promotional alert shows once per
// account while the server promotes this build's custom-teacher page.
//
// Threading: main thread; the card's read waits for "zbdatabase_queue".
#include <memory>
#include <string>
#include <vector>

#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "ZBExamModel.h"
#include "ZBTableView.h"
#include "ZBViewController.h"
#include "ZBViewControllerShareUtil.h"

class ZBScoreQueryDetailViewController : public ZBViewController,
                                         public UITableViewDataSource,
                                         public UITableViewDelegate {
public:
    static constexpr const char* promotionKey = "ZBScoreQueryDetailViewController";
    static constexpr const char* shareText = "一分耕耘一分收获，快来看看我努力的成果吧。";

    explicit ZBScoreQueryDetailViewController(std::shared_ptr<ZBExamModel> model);
    explicit ZBScoreQueryDetailViewController(InitForJump) : ZBViewController(initForJump) {}

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void getLocalData();
    void getRemoteData();
    void analyzeAction();
    void xAction();
    void shareButtonAction();
    void daoliuButtonPressed();

    // The row texts: "%@\n%@" (subject, score) and the two averages rounded to one decimal.
    static std::string leftLabelText(const ZBSubjectScoreModel& row);
    static std::string rightLabelText(const ZBSubjectScoreModel& row);
    // "%@  %@": the exam type name and the date.
    static std::string titleOfExam(const ZBExamModel& exam);
    // This build's promotion address: the custom-teacher page of the web front end.
    static std::string promotionURL();

    const std::shared_ptr<ZBExamModel>& model() const { return model_; }
    const std::vector<std::shared_ptr<ZBSubjectScoreModel>>& dataArray() const { return dataArray_; }
    const std::shared_ptr<ZBTableView>& scoreTableView();
    const std::shared_ptr<UIScrollView>& scrollView();
    const std::shared_ptr<UIButton>& daoliuButton();
    const std::shared_ptr<ZBViewControllerShareUtil>& shareUtil();

    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(dataArray_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 64; }

private:
    std::weak_ptr<ZBScoreQueryDetailViewController> weakSelf();
    void rebuildRows();
    void layoutCard();
    void pushScreen(const std::shared_ptr<UIViewController>& screen);
    std::shared_ptr<UIView> headerView();
    std::shared_ptr<UIView> footerView();
    std::shared_ptr<ZBExamModel> model_;
    std::vector<std::shared_ptr<ZBSubjectScoreModel>> dataArray_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIView> headerView_, footerView_, commentView_;
    std::shared_ptr<UILabel> examNameLabel_;
    std::shared_ptr<ZBTableView> scoreTableView_;
    std::shared_ptr<UIImageView> ribbon_;
    std::shared_ptr<UIButton> daoliuButton_, shareButton_;
    std::shared_ptr<ZBViewControllerShareUtil> shareUtil_;
    double commentHeight_ = 0;
    bool isPushing_ = false;
};
