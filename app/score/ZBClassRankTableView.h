#pragma once
// ZBClassRankTableView: the second page of the rank tools — the rank the student's real total would have in
// each class of the grade ("班级" / "排名"), the own class marked "（我的班级）". The rows are the screen's
// (own class first); the table only presents them.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "ZBExamModel.h"
#include "ZBOtherClassIndexModel.h"
#include "ZBTableView.h"

class ZBClassRankTableView : public ZBTableView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static std::shared_ptr<ZBClassRankTableView> create(const CGRect& frame, UITableViewStyle style);
    ZBClassRankTableView(const CGRect& frame, UITableViewStyle style) : ZBTableView(frame, style) {}

    // Setting either does not reload; the screen does.
    const std::shared_ptr<ZBExamModel>& model() const { return model_; }
    void setModel(std::shared_ptr<ZBExamModel> model) { model_ = std::move(model); }
    const ZBOtherClassIndexModel::List& dataArray() const { return dataArray_; }
    void setDataArray(ZBOtherClassIndexModel::List rows) { dataArray_ = std::move(rows); }

    // "%@班%@": the class, and "（我的班级）" when the exam's class name contains it.
    static std::string classTitle(const std::string& className, const std::string& currentClassName);
    static bool isOwnClass(const std::string& className, const std::string& currentClassName);

    long numberOfRowsInSection(UITableView&, long) override {
        return static_cast<long>(dataArray_.size()) + 1;
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<ZBExamModel> model_;
    ZBOtherClassIndexModel::List dataArray_;
};
