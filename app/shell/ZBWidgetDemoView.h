#pragma once
// ZBWidgetDemoView: the development-only widget samples at the end of the chart gallery: a time picker
// with the picked time shown under it, a pager of three pages moved by its buttons only (swipes do
// nothing), a text with two tappable picture attachments whose pictures arrive a moment later, and a
// list that loads ten more rows each time the user scrolls to its end. Everything is local; nothing
// is stored.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UIView.h"

class LoadMoreFooter;
class PagingView;
class RichTextLabel;
class UIButton;
class UIDatePicker;
class UILabel;
class UITableView;

class ZBWidgetDemoView : public UIView {
public:
    static constexpr CGFloat kHeight = 930;

    explicit ZBWidgetDemoView(const CGRect& frame);
    static std::shared_ptr<ZBWidgetDemoView> create(CGFloat width);

    const std::shared_ptr<UIDatePicker>& datePicker() const { return datePicker_; }
    const std::shared_ptr<UILabel>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<PagingView>& pagingView() const { return pagingView_; }
    const std::shared_ptr<RichTextLabel>& pictureLabel() const { return pictureLabel_; }
    const std::shared_ptr<UILabel>& tapLabel() const { return tapLabel_; }
    const std::shared_ptr<UITableView>& listView() const { return listView_; }
    const std::shared_ptr<LoadMoreFooter>& footer() const { return footer_; }
    long rowCount() const { return rowCount_; }

    // "提醒时间 7:05".
    static std::string timeText(int hour, int minute);

    void layoutSubviews() override;
    CGSize sizeThatFits(const CGSize& size) override;

private:
    class Pages;
    class Rows;
    void setUpViews();
    void setUpPictures();
    void loadMoreRows();

    std::vector<std::shared_ptr<UILabel>> titles_;
    std::shared_ptr<UIDatePicker> datePicker_;
    std::shared_ptr<UILabel> timeLabel_;
    std::shared_ptr<PagingView> pagingView_;
    std::shared_ptr<UIButton> previousButton_, nextButton_;
    std::shared_ptr<RichTextLabel> pictureLabel_;
    std::shared_ptr<UILabel> tapLabel_;
    std::shared_ptr<UITableView> listView_;
    std::shared_ptr<LoadMoreFooter> footer_;
    std::shared_ptr<Pages> pages_;
    std::shared_ptr<Rows> rows_;
    long rowCount_ = 10;
};
