#pragma once
// ZBTeacherInfoViewController: "老师信息", one teacher's page: the blue header with avatar, name and
// subject, then the contact phone ("联系电话") and the thanks received ("获得感谢"). Fetched once per opening
// through ZBTeacherService; nothing is stored. Until the answer (or when it fails, shown as a toast, or
// brings no teacher) the page waits: no picture or name, an empty phone, "0" thanks. Opened without a
// teacher id it fails at once with the toast.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UITableView.h"
#include "ZBViewController.h"

class ZBTableView;
class ZBTeacherHeaderView;
class ZBTeacherInfo;

class ZBTeacherInfoViewController : public ZBViewController,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate {
public:
    static constexpr const char* thankIconName = "score_query_detail_thank_icon";

    void setTeacherId(std::string teacherId) { teacherId_ = std::move(teacherId); }
    const std::string& teacherId() const { return teacherId_; }
    const std::shared_ptr<ZBTeacherInfo>& teacherInfo() const { return teacherInfo_; }

    void viewDidLoad() override;
    const std::shared_ptr<ZBTeacherHeaderView>& headerView();
    const std::shared_ptr<ZBTableView>& tableView();

    long numberOfRowsInSection(UITableView&, long) override { return 2; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 57; }
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    void setupData();
    void setupSubviews();

    std::string teacherId_;
    std::shared_ptr<ZBTeacherInfo> teacherInfo_;
    std::shared_ptr<ZBTeacherHeaderView> headerView_;
    std::shared_ptr<ZBTableView> tableView_;
};
