/*
 * Gives list tables their shared look and supplies the picture, title and description shown when
 * there are no rows. Both factories finish with commonSetUp, which makes the table the source and
 * delegate of its own EmptyDataSet member. Reloading the rows and each layout pass then refresh
 * that member, and the callbacks choose their content by blankType_.
 */
#include "ZBTableView.h"

#include "NSParagraphStyle.h"
#include "ZBPalette.h"

namespace {

// Sets no paragraph style, unlike `description` below, so the alignment is left to whatever
// displays the title.
std::shared_ptr<NSAttributedString> styled(const std::string& text, CGFloat size,
                                           std::shared_ptr<UIColor> color) {
    return std::make_shared<NSAttributedString>(
        text, NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(size)},
                           {NSForegroundColorAttributeName, std::move(color)}});
}

// Carries its own paragraph style, so a text with a line break, such as that of type 7, has both
// of its lines centred.
std::shared_ptr<NSAttributedString> description(const std::string& text, CGFloat size,
                                                std::shared_ptr<UIColor> color) {
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    style->setAlignment(NSTextAlignment::Center);
    return std::make_shared<NSAttributedString>(
        text, NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(size)},
                           {NSForegroundColorAttributeName, std::move(color)},
                           {NSParagraphStyleAttributeName, style}});
}

}  // namespace

// Does no set-up itself: colours, section heights and the empty state come from commonSetUp, which
// calls shared() and is run by the factories once a shared pointer owns the table.
ZBTableView::ZBTableView(const CGRect& frame, UITableViewStyle style) : UITableView(frame, style) {}

std::shared_ptr<ZBTableView> ZBTableView::create() {
    auto table = std::make_shared<ZBTableView>(CGRectZero, UITableViewStyle::Plain);
    table->commonSetUp();
    return table;
}

std::shared_ptr<ZBTableView> ZBTableView::create(const CGRect& frame, UITableViewStyle style) {
    auto table = std::make_shared<ZBTableView>(frame, style);
    // Cells' buttons highlight at the first touch, and a drag that starts on one still scrolls. (This
    // platform's table has no delayed-touch recogniser to switch off.)
    table->setDelaysContentTouches(false);
    table->setCanCancelContentTouches(true);
    table->commonSetUp();
    return table;
}

void ZBTableView::commonSetUp() {
    setSeparatorColor(ZBPalette::separatorGrey());
    setBackgroundColor(ZBPalette::backgroundGrey());
    setSectionIndexColor(ZBPalette::brandRedPressed());
    setSectionIndexBackgroundColor(UIColor::clearColor());
    // Leaves practically no header, so the visible gap between sections is the 15 pt footer.
    setSectionHeaderHeight(0.001);
    setSectionFooterHeight(15);
    auto self = std::static_pointer_cast<ZBTableView>(shared());
    emptyDataSet_.setSource(std::static_pointer_cast<EmptyDataSetSource>(self));
    emptyDataSet_.setDelegate(std::static_pointer_cast<EmptyDataSetDelegate>(self));
    // With an empty footer view, a plain UIKit table stops drawing separators below its last row.
    setTableFooterView(UIView::create());
}

void ZBTableView::reloadData() {
    // The rows go first because the empty state depends on whether there are any; the other order
    // would judge the old list.
    UITableView::reloadData();
    reloadEmptyDataSet();
}

void ZBTableView::reloadEmptyDataSet() {
    emptyDataSet_.reload(*this);
}

// Refreshing after the base layout lets the empty state follow a changed table size. It also means
// a blankType set since the last reload can show at the next layout pass.
void ZBTableView::layoutSubviews() {
    UITableView::layoutSubviews();
    reloadEmptyDataSet();
}

// Types without a case here have no picture and show their texts alone.
std::shared_ptr<UIImage> ZBTableView::imageForEmptyDataSet(UIScrollView&) {
    switch (blankType_) {
        case 1:
        case 8:
            return UIImage::imageNamed("illustration_data_none_default");
        case 2:
            return UIImage::imageNamed("illustration_network_none_default");
        default:
            return nullptr;
    }
}

// The leading line breaks of types 3 and 8 put four and two blank lines above the words, which
// lowers them without changing the vertical offset shared by all types.
std::shared_ptr<NSAttributedString> ZBTableView::titleForEmptyDataSet(UIScrollView&) {
    switch (blankType_) {
        case 1:
            return styled("欢迎新同学!", 21, ZBPalette::textLight());
        case 2:
            return styled("请检查网络", 18, ZBPalette::textLight());
        case 3:
            return styled("\n\n\n\n还没有参加过考试，无错题信息", 17, ZBPalette::textLight());
        case 4:
            return styled("还没有错题! 给学霸跪下了!", 17, ZBPalette::textLight());
        case 5:
            return styled("还没有标记过错题哦!", 17, ZBPalette::textLight());
        case 6:
            return styled("服务器吓cry了！呆会儿试试吧", 17, ZBPalette::textLight());
        case 7:
            return styled("请尝试用更短的名称搜索\n例如北京市第八十中学搜索第八十中学", 14,
                          ZBPalette::textLight());
        case 8:
            return styled("\n\n还没有发布成绩哦！", 21, ZBPalette::textGrey());
        default:
            return styled("暂无数据", 17, ZBPalette::textLight());
    }
}

std::shared_ptr<NSAttributedString> ZBTableView::descriptionForEmptyDataSet(UIScrollView&) {
    switch (blankType_) {
        case 1:
            return description("考试后就可以在这里查询相关信息了", 14, ZBPalette::textPale());
        case 7:
            return description("如果依然没有搜索到你的学校\n请在设置产品建议中向我们反馈", 14,
                               ZBPalette::textLight());
        case 8:
            return description("点击右上角【帮助】了解成绩发布流程", 14, ZBPalette::textLight());
        default:
            // An empty string object, not null, stands for "no second text".
            return std::make_shared<NSAttributedString>();
    }
}
