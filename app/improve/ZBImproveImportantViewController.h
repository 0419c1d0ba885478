#pragma once
// ZBImproveImportantViewController: the improve plan, "提分要点": the latest exam's weak and strong
// subject with the judgement and a button to its analysis report, the weak knowledge points by subject
// (a row opens that subject's list) with a help alert, and the progress since the previous exam. Built
// once from stored records when the screen loads (ZBImproveImportantViewModel); nothing is fetched, so
// it reads the same offline. Weak points the store refused, handed over by the tab, stand in for the
// stored ones. The improve tab opens it only when an exam is stored; without one the
// report button stays disabled.
//
// Threading: main thread only.
#include <memory>
#include <optional>

#include "ZBImproveImportantView.h"
#include "ZBKnowledgePointModel.h"
#include "ZBViewController.h"

class ZBImproveImportantViewModel;

class ZBImproveImportantViewController : public ZBViewController, public ZBImproveImportantViewDelegate {
public:
    static constexpr const char* pageName = "ZBImproveImportant";
    static constexpr const char* helpTitle = "薄弱知识点情况";
    static constexpr const char* helpContent =
        "薄弱知识点是根据最近3年对考生概率和题目分数考试进行统计的结果。";

    ZBImproveImportantViewController() = default;
    explicit ZBImproveImportantViewController(std::optional<ZBKnowledgePointModel::List> unstoredPoints)
        : unstoredPoints_(std::move(unstoredPoints)) {}

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    const std::shared_ptr<ZBImproveImportantView>& improveImportantView();
    const std::shared_ptr<ZBImproveImportantViewModel>& viewModel() const { return viewModel_; }

    void redButtonDidPress() override;
    void didSelectTableViewCellWithIndex(const NSIndexPath& indexPath) override;
    void helpButtonDidPress() override;

private:
    void setUpModel();
    void setUpViews();

    std::shared_ptr<ZBImproveImportantView> improveImportantView_;
    std::shared_ptr<ZBImproveImportantViewModel> viewModel_;
    std::optional<ZBKnowledgePointModel::List> unstoredPoints_;
};
