// Lists, cells, stars, menus, the pull-down list, the guide, the carousel, badges and text inputs.
#include <gtest/gtest.h>

#include "CommonTestSupport.h"
#include "ConstraintMaker.h"
#include "NSNotificationCenter.h"
#include "TextViewWithPlaceholder.h"
#include "UIGraphics.h"
#include "ZBBadgeView.h"
#include "ZBCycleScrollView.h"
#include "ZBGuideView.h"
#include "ZBLevelView.h"
#include "ZBPopUpMenuView.h"
#include "ZBPullSelectionView.h"
#include "ZBSuccessView.h"
#include "ZBTableView.h"
#include "ZBTableViewCell.h"
#include "ZBTextField.h"
#include "ZBTextFieldWithLeftImage.h"

namespace {

// Minimal data source whose row count the test changes between reloads, to switch the table from
// empty to filled.
class Rows : public UITableViewDataSource {
public:
    long rows = 0;
    long numberOfRowsInSection(UITableView&, long) override { return rows; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        // Builds a new cell on each call instead of asking the table for a reusable one.
        return std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Value1, "row");
    }
};

using WidgetTest = WindowTest;

// One table goes through all the types in turn, so each reload must also clear what the previous
// type showed: type 0 follows type 2 and has to drop its picture.
TEST_F(WidgetTest, TableEmptyStatesByBlankType) {
    struct Case {
        long type;
        std::string title;
        bool image;
        std::string description;
    };
    // Types 0, 9 and -1 share the general title without picture or description, so an unlisted or
    // negative type still gets a usable empty state.
    const Case cases[] = {
        {2, "请检查网络", true, ""},
        {0, "暂无数据", false, ""},
        {9, "暂无数据", false, ""},
        {-1, "暂无数据", false, ""},
        {1, "欢迎新同学!", true, "考试后就可以在这里查询相关信息了"},
        {8, "\n\n还没有发布成绩哦！", true, "点击右上角【帮助】了解成绩发布流程"},
        {5, "还没有标记过错题哦!", false, ""},
    };
    auto table = ZBTableView::create(CGRectMake(0, 0, 375, 500), UITableViewStyle::Plain);
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    window_->addSubview(table);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        table->setBlankType(c.type);
        table->reloadData();
        driver_.settle();
        ASSERT_TRUE(table->emptyDataSet().isVisible());
        auto view = table->emptyDataSet().view();
        EXPECT_EQ(view->titleLabel()->text(), c.title);
        EXPECT_EQ(view->imageView()->image() != nullptr, c.image);
        EXPECT_EQ(view->detailLabel()->text(), c.description);
        EXPECT_EQ(view->verticalOffset(), -50);
    }
    // Rows alone must hide the empty state; the blank type is left as the last case set it.
    rows->rows = 2;
    table->reloadData();
    driver_.settle();
    EXPECT_FALSE(table->emptyDataSet().isVisible());

    EXPECT_TRUE(table->mutableArray().empty());
    table->mutableArray().push_back(std::string("行"));
    // The accessor has to hand out the stored array itself. If it returned a copy, the push_back
    // above would be lost.
    EXPECT_EQ(&table->mutableArray(), &table->mutableArray());
    EXPECT_EQ(table->sectionFooterHeight(), 15);
    EXPECT_EQ(*table->separatorColor(), *UIColor::colorWithRGB(230, 230, 230));
}

// The title starts at a fixed left margin, while the detail label hangs on the right edge of the
// content view and is centred vertically.
TEST_F(WidgetTest, CellTitleAndDetailPlacement) {
    auto cell = std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Value1, "cell");
    cell->textLabel()->setText("设置");
    cell->commonDetailLabel()->setText("已绑定");
    cell->setFrame(CGRectMake(0, 0, 375, 60));
    window_->addSubview(cell);
    driver_.settle();
    EXPECT_EQ(cell->style(), 1);
    EXPECT_EQ(cell->textLabel()->frame().origin.x, 14);
    auto detail = cell->commonDetailLabel()->frame();
    // Measured against the content view, not the cell, so the margin of 12 holds when the content
    // view is narrower. Half a point of tolerance leaves room for rounding.
    EXPECT_NEAR(CGRectGetMaxX(detail), cell->contentView()->bounds().size.width - 12, 0.5);
    EXPECT_NEAR(CGRectGetMidY(detail), 30, 0.5);
    EXPECT_EQ(*cell->selectedBackgroundView()->backgroundColor(), *UIColor::colorWithRGB(230, 230, 230));
    // A cell made without arguments reports style 0, whereas the Value1 cell above reports 1.
    EXPECT_EQ(ZBTableViewCell().style(), 0);
}

// Whole levels become full stars, and what is left over becomes at most one half star.
TEST(LevelView, StarsByLevel) {
    struct Case {
        float level;
        std::string stars;  // F full, H half, E empty
    };
    // Fractions are not rounded: 2.3 and 2.9 both give two full stars and a half, and 2.0 gives no
    // half. Levels outside the range are cut to it, so 7 fills all five stars and -1 none.
    const Case cases[] = {{3.5f, "FFFHE"}, {0, "EEEEE"},    {5, "FFFFF"}, {2.3f, "FFHEE"},
                          {2.9f, "FFHEE"}, {2.0f, "FFEEE"}, {7, "FFFFF"}, {-1, "EEEEE"}};
    // Stars are recognised by comparing image pointers, which relies on imageNamed returning the
    // same object for the same name.
    auto full = UIImage::imageNamed("analytic_star_icon_yellow");
    auto half = UIImage::imageNamed("leavel_halfstar_icon");
    auto level = ZBLevelView::create();
    level->setCurrentNumber(4);  // before the stars exist: stored, nothing shown
    EXPECT_EQ(level->currentNumber(), 4);
    level->setTotalNumber(5);
    level->setTotalNumber(5);  // again: replaced, not added
    ASSERT_EQ(level->subviews().size(), 5u);
    // The same stars are reused for levels that go up and down, so each change must reset stars as
    // well as fill them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        level->setCurrentNumber(c.level);
        std::string shown;
        for (auto& star : level->starts())
            shown += star->image() == full ? 'F' : star->image() == half ? 'H' : 'E';
        EXPECT_EQ(shown, c.stars);
    }
}

// Follows the menu from its slide up to its removal and records the order in which the blocks run.
TEST_F(WidgetTest, BottomMenuGeometryAndClosing) {
    auto menu = ZBPopUpMenuView::create();
    menu->firstButton()->setTitle("拍照", UIControlStateNormal);
    menu->secondButton()->setTitle("相册", UIControlStateNormal);
    std::vector<std::string> events;
    menu->setFirstActionBlock([&](auto) { events.push_back("first"); });
    // The hide block receives the menu, and the record shows whether that argument was still set
    // when the block ran.
    menu->setHideActionBlock([&](auto view) { events.push_back(view ? "hidden" : "hidden-without-menu"); });
    menu->show();
    advance(0.3);
    // The menu ends at the bottom of the screen: 471 + 196 = 667.
    EXPECT_EQ(menu->frame(), CGRectMake(0, 471, 375, 196));
    EXPECT_EQ(menu->contentView()->frame().origin.y, 0);
    // Side margins of 22 leave 375 - 2 * 22 = 331. The first button ends at 16 + 45 = 61, and the
    // second starts 10 below it.
    EXPECT_EQ(menu->firstButton()->frame(), CGRectMake(22, 16, 331, 45));
    EXPECT_EQ(menu->secondButton()->frame(), CGRectMake(22, 71, 331, 45));
    EXPECT_EQ(menu->cancelButton()->frame(), CGRectMake(22, 142, 331, 40));
    ASSERT_TRUE(driver_.tapText("拍照"));
    EXPECT_EQ(events, std::vector<std::string>{"first"});  // the block ran before the slide-down ends
    advance(0.3);
    // The hide block waits for the slide to finish, so it comes after the button's own block.
    EXPECT_EQ(events, (std::vector<std::string>{"first", "hidden"}));
    EXPECT_EQ(menu->superview(), nullptr);
    EXPECT_TRUE(window_->isKeyWindow());

    // Cancel without a block only hides.
    auto other = ZBPopUpMenuView::create();
    other->show();
    advance(0.3);
    ASSERT_TRUE(driver_.tapText("取消"));
    advance(0.3);
    EXPECT_EQ(other->superview(), nullptr);
}

// The same list object is shown twice, once for an anchor near the right edge and once for one
// with room on both sides.
TEST_F(WidgetTest, PullDownListOpensUnderItsAnchorAndReportsRows) {
    auto list = ZBPullSelectionView::create();
    list->setDataArr({"练习模式", "复习模式"});
    list->setItemSize(CGSizeMake(105, 44));
    list->setItemTitleFont(UIFont::systemFontOfSize(14));
    list->setItemTitleDefaultColor(UIColor::colorWithRGB(78, 63, 60));
    list->setItemTitleSelectColor(UIColor::colorWithRGB(78, 63, 60));
    list->setItemTitleHighlightedColor(UIColor::colorWithRGB(238, 107, 82));
    std::vector<long> chosen;
    list->setSelectActionBlock([&](long index) { chosen.push_back(index); });
    // Selecting from code must not run the action block: after the tap below, the record holds 0
    // alone.
    list->selectItemWithIndex(1);

    list->setSourceRect(CGRectMake(320, 20, 44, 44));
    list->showInView(window_);
    EXPECT_TRUE(list->isShowed());
    // Centred on the anchor, the list would start at 342 - 52.5 = 289.5 and end at 394.5, past the
    // screen width of 375. It is moved back to 375 - 105 = 270. Two rows of 44 give the height of
    // 88.
    EXPECT_EQ(list->tableView()->frame(), CGRectMake(270, 20, 105, 88));
    advance(0.25);
    // Converting to nullptr gives window coordinates. Once open, the list begins at the lower edge
    // of its anchor, 20 + 44 = 64.
    EXPECT_EQ(list->tableView()->convertRectToView(list->tableView()->bounds(), nullptr).origin.y, 64);
    ASSERT_TRUE(driver_.tapText("练习模式"));
    EXPECT_EQ(chosen, std::vector<long>{0});
    EXPECT_FALSE(list->isShowed());  // already while it fades
    advance(0.25);
    EXPECT_EQ(list->superview(), nullptr);

    list->setSourceRect(CGRectMake(100, 20, 44, 44));
    list->showInView(window_);
    // This anchor's centre is 122, and 122 - 52.5 = 69.5 fits on the screen, so nothing is
    // shifted.
    EXPECT_EQ(list->tableView()->frame(), CGRectMake(69.5, 20, 105, 88));
    advance(0.25);
    ASSERT_TRUE(driver_.tapPoint(CGPointMake(300, 500)));  // the background
    advance(0.25);
    EXPECT_EQ(list->superview(), nullptr);
    // Closing by the background reports no row, so the record is unchanged since the first tap.
    EXPECT_EQ(chosen, std::vector<long>{0});
}

// The guide lives in a window of its own above the test's window. A tap counts when it lands in
// the hole, and closing gives key status back to the window below.
TEST_F(WidgetTest, GuideHoleTakesTapsAndCloseTakesTheWindowAway) {
    auto guide = ZBGuideView::create();
    int taps = 0;
    CGRect hole = CGRectMake(100, 200, 80, 40);
    // The first callback fills the guide's main view with hints, and the second runs for taps
    // inside the hole.
    guide->showWithRect(
        hole,
        [](const std::shared_ptr<UIView>& main) {
            auto hint = UILabel::create(CGRectMake(20, 300, 200, 30));
            hint->setText("点这里查看成绩");
            main->addSubview(hint);
        },
        [&] { ++taps; });
    driver_.settle();
    EXPECT_EQ(guide->overlayWindow()->windowLevel(), UIWindowLevelAlert);
    EXPECT_EQ(guide->overlayWindow()->tag(), ZBGuideView::kWindowTag);
    EXPECT_TRUE(guide->maskView()->layer()->mask());
    // The middle of the hole: 100 + 80 / 2 = 140 and 200 + 40 / 2 = 220.
    ASSERT_TRUE(driver_.tapPoint(CGPointMake(140, 220)));
    EXPECT_EQ(taps, 1);
    driver_.tapPoint(CGPointMake(20, 20));
    EXPECT_EQ(taps, 1);

    // Both callbacks may be null. The count staying at 1 below proves that the first step's tap
    // block was dropped too.
    guide->showWithRect(hole, nullptr, nullptr);  // the second step replaces the hints; no tap block
    driver_.settle();
    EXPECT_FALSE(driver_.findViewWithText("点这里查看成绩"));
    driver_.tapPoint(CGPointMake(140, 220));
    EXPECT_EQ(taps, 1);

    // Taken before closing, because overlayWindow() gives a different window afterwards.
    auto overlay = guide->overlayWindow();
    guide->close();
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_TRUE(window_->isKeyWindow());
    EXPECT_NE(guide->overlayWindow(), overlay);  // a new window next time
}

// The caller passes the copies itself: the first view stands for the last page and the last view
// for the first. Dragging onto a copy moves the offset to the matching real page, which makes the
// carousel look endless.
TEST_F(WidgetTest, CarouselJumpsFromTheCopiesToTheRealPages) {
    auto carousel = ZBCycleScrollView::create(CGRectMake(0, 0, 375, 200));
    std::vector<std::shared_ptr<UIView>> pages;
    for (int i = 0; i < 6; ++i) pages.push_back(UIView::create());
    carousel->setViews(pages);
    window_->addSubview(carousel);
    driver_.settle();
    auto scroll = carousel->scrollView();
    // Offset 0 belongs to the copy of the last page, so the first real page is at 375. The page
    // number is offset / 375 - 1.
    EXPECT_EQ(scroll->contentOffset().x, 375);
    // Six views minus the two copies leave four real pages.
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 4);
    EXPECT_EQ(carousel->pageControl()->currentPage(), 0);
    EXPECT_EQ(carousel->pageControl()->frame(), CGRectMake(0, 170, 375, 30));

    scroll->dragBy(CGPointMake(-375, 0));  // to the copy of the last page
    // The drag reaches offset 0 and is then moved to 4 * 375 = 1500, the real last page with
    // number 1500 / 375 - 1 = 3.
    EXPECT_EQ(scroll->contentOffset().x, 375 * 4);
    EXPECT_EQ(carousel->pageControl()->currentPage(), 3);
    scroll->dragBy(CGPointMake(375, 0));  // to the copy of the first page
    // From 1500 the drag reaches 1875, the copy of the first page, and is moved back to 375.
    EXPECT_EQ(scroll->contentOffset().x, 375);
    EXPECT_EQ(carousel->pageControl()->currentPage(), 0);
    scroll->dragBy(CGPointMake(375, 0));
    // An ordinary step from 375 to 750 needs no jump and gives page 1.
    EXPECT_EQ(carousel->pageControl()->currentPage(), 1);

    carousel->setViews({UIView::create(), UIView::create(), UIView::create()});  // replaces
    // A lower bound rather than an exact count, since a scroll view may hold subviews besides the
    // pages.
    EXPECT_EQ(scroll->subviews().size() >= 3u, true);
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 1);
    for (auto& old : pages) EXPECT_EQ(old->superview(), nullptr);
}

TEST(Badge, SizedByItsTextWithFixedMargins) {
    auto badge = ZBBadgeView::create("已评论");
    badge->setColor(UIColor::colorWithRGB(238, 107, 82));
    auto holder = UIView::create(CGRectMake(0, 0, 200, 100));
    holder->addSubview(badge);
    // Callers place the badge; its size comes from its text.
    badge->makeConstraints([&](ConstraintMaker& make) { make.left().top().equalTo(holder).offset(10); });
    holder->layoutIfNeeded();
    CGSize text = badge->label()->intrinsicContentSize();
    // The fixed margins add up to 6 across and 3 down, whatever the text.
    EXPECT_NEAR(badge->frame().size.width, text.width + 6, 0.5);
    EXPECT_NEAR(badge->frame().size.height, text.height + 3, 0.5);
    // One setColor call colours both the border and the text, so the two must stay equal.
    EXPECT_EQ(*badge->layer()->borderColor(), *badge->label()->textColor());
    EXPECT_EQ(badge->layer()->cornerRadius(), 2);
    badge->setTextFont(UIFont::systemFontOfSize(12));
    holder->layoutIfNeeded();
    // The comparison uses the text width measured before the font change, so it passes when the
    // badge has grown with the larger font.
    EXPECT_GT(badge->frame().size.width, text.width + 6);
}

TEST(TextInputs, TextRectsAndThePlaceholder) {
    auto field = ZBTextField::create(CGRectMake(0, 0, 300, 44));
    // An inset of 10 on each side: 300 - 20 = 280 and 44 - 20 = 24.
    EXPECT_EQ(field->textRectForBounds(field->bounds()), CGRectMake(10, 10, 280, 24));
    EXPECT_EQ(field->clearButtonMode(), UITextFieldViewMode::WhileEditing);

    auto login = ZBTextFieldWithLeftImage::create(CGRectMake(0, 0, 300, 44));
    // Without a left image the text starts at 65 and runs to the field's right edge: 300 - 65 =
    // 235.
    EXPECT_EQ(login->textRectForBounds(login->bounds()), CGRectMake(65, 0, 235, 44));
    login->setLeftImage(UIImage::imageNamed("nav_button_back1_default"));
    // With an image the text starts at 35 and stops 22 before the right edge: 300 - 35 - 22 = 243.
    EXPECT_EQ(login->textRectForBounds(login->bounds()), CGRectMake(35, 0, 243, 44));
    EXPECT_EQ(login->leftImageView()->frame(), CGRectMake(0, 10, 24, 24));
    // A shown right view (the login name's clear button and arrow, 58 wide) ends the text before it.
    login->setRightView(std::make_shared<UIView>(CGRectMake(0, 0, 58, 40)));
    login->setRightViewMode(UITextFieldViewMode::Always);
    // The right view replaces the space of 22: 300 - 58 - 35 = 207. It counts while its mode shows
    // it, so Never brings back 243.
    EXPECT_EQ(login->textRectForBounds(login->bounds()), CGRectMake(35, 0, 207, 44));
    login->setRightViewMode(UITextFieldViewMode::Never);
    EXPECT_EQ(login->textRectForBounds(login->bounds()), CGRectMake(35, 0, 243, 44));

    auto note = TextViewWithPlaceholder::create(CGRectMake(0, 0, 300, 100));
    note->setContentInset(UIEdgeInsetsMake(8, 5, 8, 5));
    // The setter does not store the bottom inset as given: 8 reads back as 2, while the other
    // three stay as they were.
    EXPECT_EQ(note->contentInset(), UIEdgeInsetsMake(8, 5, 2, 5));
    note->setPlaceholder("写点什么");
    EXPECT_FALSE(note->viewWithTag(TextViewWithPlaceholder::kPlaceholderTag));  // no label before drawing
    // drawRect creates the placeholder label and is called directly here, so the test has to
    // supply a current graphics context and end it afterwards.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(300, 100), false, 1);
    note->drawRect(note->bounds());
    UIGraphicsEndImageContext();
    auto label = note->viewWithTag(TextViewWithPlaceholder::kPlaceholderTag);
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->isHidden());
    note->setText("有字了");  // from code: the placeholder stays
    EXPECT_FALSE(label->isHidden());
    // Visibility is updated by this notification, which UIKit sends for user edits but not for
    // setText. Code that changes the text must post it for the placeholder to follow.
    NSNotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification);
    EXPECT_TRUE(label->isHidden());
    note->setText("");
    NSNotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification);
    EXPECT_FALSE(label->isHidden());
}

// The picture is centred across the view and the texts are placed below it, so the expected
// positions are computed from the size of the loaded image.
TEST_F(WidgetTest, ResultViewLaysOutItsPictureTitleAndText) {
    auto result = ZBSuccessView::create(CGRectMake(0, 0, 375, 600), 0);
    window_->addSubview(result);
    driver_.settle();
    EXPECT_EQ(result->titleLabel()->text(), "提交成功");
    EXPECT_EQ(result->detailLabel()->text(), "老师批改后会通知你的，快去休息一下吧！");
    CGSize picture = UIImage::imageNamed("submission_success_pic")->size();
    EXPECT_EQ(result->imageView()->frame(),
              CGRectMake((375 - picture.width) / 2, 85, picture.width, picture.height));
    EXPECT_EQ(result->detailLabel()->frame().size.width, 315);  // wraps at 315 on this screen
    // Margins of 30 on both sides give the width: 375 - 2 * 30 = 315.
    EXPECT_EQ(result->detailLabel()->frame().origin.x, 30);
    EXPECT_NEAR(result->titleLabel()->frame().origin.y, 85 + picture.height + 25, 0.01);

    auto other = ZBSuccessView::create(CGRectMake(0, 0, 375, 600), 3);  // no content for this type
    // A type without content still builds a view, with no image and an empty title.
    EXPECT_EQ(other->imageView()->image(), nullptr);
    EXPECT_EQ(other->titleLabel()->text(), "");
}

}  // namespace
