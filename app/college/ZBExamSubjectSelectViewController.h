#pragma once
// ZBExamSubjectSelectViewController: "要参加的高考", the subjects of the college-entrance exam the student
// will sit. It opens with the account's stored choice marked, toggles a subject per tap and, on "保存",
// sends the exam province it was given, the science type 3 ("其他") and the chosen subjects as the
// account's study information. Only a save the service accepts changes the signed-in account (in
// memory) and closes the screen; a refused one shows the service's message and keeps the choice. A
// stored subject outside the nine stays chosen and is sent again. Nothing is stored on the device.
//
// Threading: main thread only; the save's answer comes on the main queue and holds the screen weakly
// (the account still takes a save that succeeds after the screen closed).
#include <memory>
#include <string>
#include <vector>

#include "UITableView.h"
#include "Value.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBExamSubjectSelectViewController : public ZBViewController,
                                          public UITableViewDataSource,
                                          public UITableViewDelegate {
public:
    static constexpr const char* scienceTypeOther = "其他";
    static constexpr int scienceTypeOtherCode = 3;
    static constexpr const char* noProvinceToast = "请先选择高考地域";

    // Set before the screen shows; saving needs both.
    std::string provinceName;
    std::string provinceCode;

    void viewDidLoad() override;
    void rightBarButtonPressed() override;

    // The nine subjects, in the order offered.
    const std::vector<std::string>& dataSource();
    // The chosen subjects, in the order they were chosen (the stored ones first).
    const std::vector<std::string>& selectedSubjects() const { return selectedSubjects_; }
    bool isSelected(const std::string& subject) const;
    const std::shared_ptr<ZBTableView>& tableView();

    // The update's body (pure).
    static Value studyInfo(const std::string& provinceCode, const std::vector<std::string>& subjects);

    long numberOfSectionsInTableView(UITableView&) override { return 1; }
    long numberOfRowsInSection(UITableView&, long) override { return long(dataSource().size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    void didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override;

private:
    void setUpData();
    void setUpViews();

    std::vector<std::string> dataSource_;
    std::vector<std::string> selectedSubjects_;
    std::shared_ptr<ZBTableView> tableView_;
};
