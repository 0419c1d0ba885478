#pragma once
// ZBWeakKnowledgeViewController: the list "<subject>薄弱知识点" of the student's weak knowledge points in
// one subject, as the improve plan hands them over: per point its name, the probability that it is
// examined ("35.5%", a zero decimal dropped) and the points it stands for in the entrance exam (score ÷
// chance, "0分" when the chance is 0). It shows only what it is given: nothing is fetched, sorted or
// stored. An empty list keeps the count 0 and leaves the title unset.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UITableView.h"
#include "ZBViewController.h"

class UILabel;
class Value;
class ZBKnowledgePointModel;
class ZBTableItem;

class ZBWeakKnowledgeViewController : public ZBViewController,
                                      public UITableViewDataSource,
                                      public UITableViewDelegate {
public:
    using ModelList = std::vector<std::shared_ptr<ZBKnowledgePointModel>>;
    explicit ZBWeakKnowledgeViewController(const ModelList& models);

    void viewDidLoad() override;

    const std::vector<std::shared_ptr<ZBTableItem>>& dataSource() const { return dataSource_; }
    const std::shared_ptr<UIView>& headerView();
    const std::shared_ptr<UILabel>& headerLeftLabel();
    const std::shared_ptr<UITableView>& tableView();

    // "35.5%" for a chance of 0.355: the chance in single precision × 100 with one decimal, ".0" removed.
    static std::string probabilityText(const Value& chance);
    // "12分" for a score of 6 at a chance of 0.5; "0分" when the chance is 0.
    static std::string pointsText(const Value& score, const Value& chance);

    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(dataSource_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;

private:
    std::vector<std::shared_ptr<ZBTableItem>> dataSource_;
    std::string countText_;
    std::shared_ptr<UIView> headerView_;
    std::shared_ptr<UILabel> headerLeftLabel_;
    std::shared_ptr<UITableView> tableView_;
};
