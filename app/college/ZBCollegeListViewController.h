#pragma once
// ZBCollegeListViewController: the college list ("大学列表") from which the student picks target
// colleges. Two pages behind a segmented control: "所有大学", every college the service offers, filtered
// by region and college type and loaded a page of twenty at a time as the student scrolls to the end,
// and "目标大学", the colleges the student follows. A row's button sets or cancels the college as a
// target; tapping a row opens the college's page. Everything comes from the college service; the screen
// keeps nothing beyond its own lists, and a failed load leaves them as they are (targets the store refused
// to keep are shown as answered, with the storage toast).
//
// Each appearance loads the list of the selected page again (the all list from its first page). Pages of
// the all list are appended in the order their answers arrive. A follow or unfollow answer updates the
// college with that id in the list the row came from, wherever it now is, or nothing.
//
// Threading: main thread only; the service answers on the main queue and a closed screen drops answers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LoadMoreFooter.h"
#include "UIActionSheet.h"
#include "UIButton.h"
#include "UIScrollView.h"
#include "UISegmentedControl.h"
#include "UITableView.h"
#include "ZBCollegeTableViewCell.h"
#include "ZBMineCollegeTargetCollege.h"
#include "ZBTableView.h"
#include "ZBViewController.h"

class ZBCollegeListViewController : public ZBViewController,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate,
                                    public UIActionSheetDelegate,
                                    public ZBCollegeTableViewCellDelegate {
public:
    using CollegeList = std::vector<std::shared_ptr<ZBMineCollegeTargetCollege>>;
    static constexpr long allSegment = 0;
    static constexpr long targetSegment = 1;
    static constexpr const char* regionSheetTitle = "地域";
    static constexpr const char* typeSheetTitle = "类型";
    static constexpr const char* anyRegion = "不限地域";
    static constexpr const char* anyType = "不限类型";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Loads the selected page's list (the all list: its next page). Also the load-more footer's action.
    void getDataFromServer();
    void typeButtonPressed();
    void regionButtonPressed();
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;
    void rightButtonPressed(const std::shared_ptr<ZBMineCollegeTargetCollege>& college,
                            const NSIndexPath& indexPath, long segIndex) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

    // The position of the college with this id in the list; none when it is not there (pure).
    static std::optional<std::size_t> indexOfCollege(const CollegeList& colleges,
                                                     const std::string& collegeId);

    const CollegeList& allTableViewArray() const { return allTableViewArray_; }
    const CollegeList& targetTableViewArray() const { return targetTableViewArray_; }
    const std::optional<std::string>& region() const { return region_; }
    const std::optional<std::string>& collegeType() const { return collegeType_; }
    std::int64_t page() const { return page_; }

    const std::shared_ptr<UISegmentedControl>& segmentedControl();
    const std::shared_ptr<UIScrollView>& scrollView();
    const std::shared_ptr<ZBTableView>& allTableView();
    const std::shared_ptr<ZBTableView>& targetTableView();
    const std::shared_ptr<LoadMoreFooter>& footer();
    const std::shared_ptr<UIButton>& regionButton();
    const std::shared_ptr<UIButton>& collegeTypeButton();

    // Tables.
    long numberOfSectionsInTableView(UITableView&) override { return 1; }
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return ZBCollegeTableViewCell::rowHeight;
    }
    CGFloat heightForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<ZBCollegeListViewController> self();
    void setupSubViews();
    void segmentChanged(long index);
    void getTargetColleges();
    void getCollegePage();
    void showFilterSheet(const std::string& title, const std::string& anyEntry,
                         const std::vector<std::string>& names);
    void setFilterTitle(const std::shared_ptr<UIButton>& button, const std::string& title);
    const CollegeList& listOf(UITableView& table) const;
    std::shared_ptr<UIButton> makeFilterButton(const std::string& title,
                                               void (ZBCollegeListViewController::*action)());
    const std::shared_ptr<UIView>& sectionHeaderView();

    std::shared_ptr<UISegmentedControl> segmentedControl_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<ZBTableView> allTableView_, targetTableView_;
    std::shared_ptr<LoadMoreFooter> footer_;
    std::shared_ptr<UIView> sectionHeaderView_;
    std::shared_ptr<UIButton> regionButton_, collegeTypeButton_;
    CollegeList allTableViewArray_, targetTableViewArray_;
    std::optional<std::string> region_, collegeType_;
    std::int64_t page_ = 0;
};
