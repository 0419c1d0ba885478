/*
 * Shows the improve tab as a grouped table with one key-figures row and two practice rows. A
 * dictionary given to renderViewWithDic becomes four text items in dataSource_, and the reload
 * that follows makes the table ask for its cells, which read those items by index. Taps go the
 * other way: the head's button and the practice rows call the weakly held delegate, and a tap is
 * dropped when the delegate is gone.
 */
#include "ZBImproveView.h"

#include <cmath>

#include "ConstraintMaker.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBImportantCell.h"
#include "ZBImproveSectionHead.h"
#include "ZBNoticeService.h"
#include "ZBPalette.h"
#include "ZBPracticeCell.h"
#include "ZBReportNumbers.h"
#include "ZBTableItem.h"

namespace {

std::shared_ptr<ZBTableItem> row(std::string text, std::string imageName = "") {
    auto item = std::make_shared<ZBTableItem>();
    item->setText(std::move(text));
    item->setImageName(std::move(imageName));
    return item;
}

// A number as its own decimal text ("3", "-5", "2.5"); null reads as 0.
std::string numberText(const Value& value) {
    return ZBReportNumbers::plain(value);
}

// Truncates towards zero, so 2.7 gives 2 and -2.7 gives -2. Converting a double beyond the range
// of long long is undefined, so infinities, NaN and sizes from 9e18 up give 0; the bound lies just
// under 2^63, about 9.22e18.
long long whole(const Value& value) {
    const double number = ZBReportNumbers::real(value);
    return std::isfinite(number) && std::fabs(number) < 9e18 ? static_cast<long long>(number) : 0;
}

}  // namespace

std::shared_ptr<ZBImproveView> ZBImproveView::create(const CGRect& frame) {
    auto view = std::make_shared<ZBImproveView>(frame);
    view->build();
    return view;
}

void ZBImproveView::build() {
    importantTableview_ = UITableView::create(bounds(), UITableViewStyle::Grouped);
    // The table gets weak pointers to this view, which owns it, so no cycle forms. They need a
    // shared owner, hence build is called from create after make_shared.
    importantTableview_->setDataSource(std::weak_ptr<UITableViewDataSource>(sharedSelfOf(this)));
    importantTableview_->setDelegate(std::weak_ptr<UITableViewDelegate>(sharedSelfOf(this)));
    importantTableview_->registerCellClass<ZBImportantCell>(ZBImportantCell::reuseIdentifier);
    importantTableview_->registerCellClass<ZBPracticeCell>(ZBPracticeCell::reuseIdentifier);
    // UIKit's grouped table leaves a default gap where it has no header or footer height, so
    // nearly zero-sized views take those places.
    importantTableview_->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
    importantTableview_->setTableFooterView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
    importantTableview_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    importantTableview_->setBackgroundColor(ZBPalette::backgroundGrey());
    importantTableview_->layer()->setBorderWidth(0.5);
    importantTableview_->layer()->setBorderColor(ZBPalette::separatorGrey());
    importantTableview_->setEstimatedRowHeight(125);
    importantTableview_->setRowHeight(UITableViewAutomaticDimension);
    addSubview(importantTableview_);
}

// The order of the result is fixed, as cellForRowAtIndexPath reads the items by index. With
// hasExam 1, hasMoreExam 1, rankChange -5, score 12 and knowledgeCount 3 the texts are "薄弱知识点3个",
// "年级排名升降", "中/高考占12分" and "5名" with the down arrow. The checks after the rows are built replace
// texts that have no data behind them.
std::vector<std::shared_ptr<ZBTableItem>> ZBImproveView::rowsOfDic(const Value& dic) {
    const long long change = whole(dic["rankChange"]);
    std::string changeText = numberText(dic["rankChange"]);
    // The arrow shows the direction, so the text keeps only the size of the change; a change of 0
    // reads "0名" without an arrow.
    std::erase(changeText, '-');
    auto count = row("薄弱知识点" + numberText(dic["knowledgeCount"]) + "个");
    auto title = row("年级排名升降");
    auto points = row("中/高考占" + std::to_string(whole(dic["score"])) + "分");
    auto rank = row(changeText + "名", change < 0   ? "ranking_icon_down"
                                       : change > 0 ? "ranking_icon_up"
                                                    : "");
    // whole also gives 0 for 0.5 or for a number it cannot convert, so the second test keeps this
    // branch to a real zero.
    if (whole(dic["knowledgeCount"]) == 0 && ZBReportNumbers::real(dic["knowledgeCount"]) == 0) {
        count->setText("薄弱知识点暂无");
        points->setText("暂无");
    }
    // With a single exam there is no earlier rank to compare with.
    if (ZBReportNumbers::real(dic["hasMoreExam"]) == 0) {
        rank->setText("暂无");
        rank->setImageName("");
    }
    // Comes last so that it overrides the rest: without an exam tabDictionary still sends
    // hasMoreExam as 1, and the knowledge count may be above 0.
    if (ZBReportNumbers::real(dic["hasExam"]) == 0) {
        count->setText("薄弱知识点暂无");
        points->setText("暂无");
        rank->setText("暂无");
        rank->setImageName("");
    }
    return {count, title, points, rank};
}

void ZBImproveView::renderViewWithDic(const Value& dic) {
    // Replaced before the reload, because the cells are filled from it. The reload also fetches
    // the unread count for the tutoring badge again.
    dataSource_ = rowsOfDic(dic);
    importantTableview_->reloadData();
}

std::shared_ptr<UITableViewCell> ZBImproveView::cellForRowAtIndexPath(UITableView& tableView,
                                                                      const NSIndexPath& indexPath) {
    if (indexPath.section == 0) {
        auto cell = std::static_pointer_cast<ZBImportantCell>(
            tableView.dequeueReusableCellWithIdentifier(ZBImportantCell::reuseIdentifier, indexPath));
        // The table reports one row here even before the first render, when dataSource_ is empty,
        // so a missing item reads as empty text.
        auto text = [&](std::size_t i) {
            return i < dataSource_.size() ? dataSource_[i]->text() : std::string();
        };
        cell->configure(text(0), text(1), text(2), text(3),
                        dataSource_.size() > 3 ? dataSource_[3]->imageName() : "");
        return cell;
    }
    auto cell = std::static_pointer_cast<ZBPracticeCell>(
        tableView.dequeueReusableCellWithIdentifier(ZBPracticeCell::reuseIdentifier, indexPath));
    if (indexPath.row == 0) {
        cell->configure("teacher_icon_big_default", "老师辅导", "老师个性化出题，针对每个学生提分");
        cell->setBadge(ZBNoticeService::unreadTutoringCount());
        // A reused cell may carry the line from serving as the self-practice row. A cell that
        // never had one gives null.
        if (auto line = bottomLineLayer(*cell)) line->setHidden(true);
    } else {
        cell->configure("target_icon_big_default", "自主练习", "针对薄弱知识点的提分练习");
        setBottomLineWithColor(*cell, ZBPalette::separatorGrey(), 0.5, 0, 0);
        // Shown explicitly, since the cell's line may have been hidden while it served as the
        // tutoring row.
        bottomLineLayer(*cell)->setHidden(false);
        // Clears a count left from use as the tutoring row.
        cell->setBadge(0);
    }
    return cell;
}

// The heights built here must agree with heightForHeaderInSection: 50 for the first section and 59
// for the second, which is a 9 point strip with a 50 point head under it.
std::shared_ptr<UIView> ZBImproveView::viewForHeaderInSection(UITableView&, long section) {
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    if (section == 0) {
        auto head = ZBImproveSectionHead::make("提分要点", width, 50);
        auto watch = UIButton::buttonWithType(UIButtonType::Custom);
        watch->setTitle("详情", UIControlStateNormal);
        watch->titleLabel()->setFont(UIFont::systemFontOfSize(13));
        watch->setTitleColor(ZBPalette::textGrey(), UIControlStateNormal);
        watch->setImage(UIImage::imageNamed("raise_icon_preview"), UIControlStateNormal);
        watch->setImage(UIImage::imageNamed("raise_icon_preview"), UIControlStateHighlighted);
        // The insets go top, left, bottom, right: the title moves right and the image left, which
        // opens a gap between them.
        watch->setTitleEdgeInsets(UIEdgeInsetsMake(0, 0, 0, -6));
        watch->setImageEdgeInsets(UIEdgeInsetsMake(0, -6, 0, 0));
        // The button lives inside this view and keeps the closure, so a strong pointer would be a
        // cycle.
        auto weakSelf = weakSelfOf(this);
        watch->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->watchButtonAction();
            },
            UIControlEventTouchUpInside);
        head->addSubview(watch);
        watch->makeConstraints([&](ConstraintMaker& make) {
            make.centerY().equalTo(head);
            make.right().equalTo(head).offset(-20);
        });
        return head;
    }
    auto header = UIView::create(CGRectMake(0, 0, width, 59));
    header->setBackgroundColor(UIColor::whiteColor());
    auto strip = UIView::create(CGRectMake(0, 0, width, 9));
    strip->setBackgroundColor(ZBPalette::backgroundGrey());
    setTopLineWithColor(*strip, ZBPalette::separatorGrey(), 0.5, 0, 0);
    setBottomLineWithColor(*strip, ZBPalette::separatorGrey(), 0.5, 0, 0);
    auto head = ZBImproveSectionHead::make("智能练习", width, 50);
    head->setFrame(CGRectMake(0, 9, width, 50));
    header->addSubview(strip);
    header->addSubview(head);
    return header;
}

// Only the practice section reports its rows. The key-figures row just loses its highlight, as the
// plan opens from the button in its head.
void ZBImproveView::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 1) return;
    if (auto delegate = delegate_.lock()) delegate->practiceTableViewDidSelectWithIndexPath(indexPath);
}

void ZBImproveView::watchButtonAction() {
    if (auto delegate = delegate_.lock()) delegate->improveTableViewDidSelect();
}

// The table returns a cell only for a row it has laid out on screen, so the caller scrolls to the
// self-practice row and forces a layout first; otherwise the result is the zero point. The cell's
// frame is in the table's coordinates, which is why the table does the conversion.
CGPoint ZBImproveView::guideLoacationPoint() const {
    auto cell = importantTableview_->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 1));
    if (!cell) return CGPointZero;
    const CGRect frame = cell->frame();
    CGPoint centre =
        CGPointMake(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
    // In window coordinates: the table's point on the screen (the view sits under the status and
    // navigation bars, the 64 points the guide needs).
    return importantTableview_->convertPointToScreen(centre);
}
