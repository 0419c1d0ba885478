// The practice views without the service: the list's view model (day sections, rows by phase, banner,
// default subjects), the problem number grid (heights, the notice a tap posts, cell looks), the choice
// answer view's rules and marks, and the analytics ids of the answering screen.
#include <gtest/gtest.h>

#include "AnalyticsClient.h"
#include "AppTest.h"
#include "NSNotificationCenter.h"
#include "ZBPracticeAnswerSelectionView.h"
#include "ZBPracticeListHeaderView.h"
#include "ZBPracticeListStackView.h"
#include "ZBPracticeListViewModel.h"
#include "ZBPracticeViewController.h"
#include "ZBProblemCollectionView.h"
#include "ZBProblemNavCell.h"

namespace {

// Times are in milliseconds, so a day is 24 * 60 * 60 * 1000.
constexpr long long kDay = 86400000;
// 2017-03-05 00:00 UTC.
constexpr long long kDay1 = 1488672000000;

std::shared_ptr<ZBPracticeModel> practice(const std::string& id, long long time, long long phase,
                                          const std::string& subject = "数学") {
    auto model = std::make_shared<ZBPracticeModel>();
    model->setPracticeId(id);
    model->setTime(time);
    model->setPhase(phase);
    model->setSubject(subject);
    return model;
}

// The time zone is fixed to GMT so that days begin exactly at kDay1 plus multiples of kDay,
// wherever the tests run.
ZBPracticeListViewModel listOf(ZBPracticeModel::List practices, ValueArray packages = {},
                               std::vector<std::string> content = {}) {
    return ZBPracticeListViewModel(std::move(practices), std::move(packages), content, NSTimeZone::GMT());
}

class PracticeViewsTest : public AppTest {};

}  // namespace

// A new section starts whenever the day differs from that of the practice just before it. Nothing
// is sorted or merged across a gap, so day 1, day 2, day 1 gives three sections and repeats the
// first date.
TEST_F(PracticeViewsTest, ListSectionsJoinOnlyNeighboursOfTheSameDay) {
    struct Case {
        const char* name;
        std::vector<long long> times;
        std::vector<std::string> dates;
        std::vector<std::size_t> rows;
    };
    // The last case has falling times, from the final millisecond of day 1 back to its first, and
    // still forms one section: only the calendar day is compared.
    const std::vector<Case> cases = {
        {"none", {}, {}, {}},
        {"day 1, day 1, day 2",
         {kDay1 + 1000, kDay1 + 5000, kDay1 + kDay},
         {"2017-03-05", "2017-03-06"},
         {2, 1}},
        {"day 1, day 2, day 1",
         {kDay1, kDay1 + kDay, kDay1 + 10},
         {"2017-03-05", "2017-03-06", "2017-03-05"},
         {1, 1, 1}},
        {"the last millisecond of a day", {kDay1 + kDay - 1, kDay1}, {"2017-03-05"}, {2}},
    };
    for (const auto& c : cases) {
        ZBPracticeModel::List practices;
        for (std::size_t i = 0; i < c.times.size(); ++i)
            practices.push_back(practice("p" + std::to_string(i), c.times[i], 2));
        auto model = listOf(practices);
        EXPECT_EQ(model.dateArr(), c.dates) << c.name;
        // Only the number of rows in each section is compared here; their content has its own
        // test.
        std::vector<std::size_t> rows;
        for (const auto& section : model.tableviewItemArr()) rows.push_back(section.size());
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

TEST_F(PracticeViewsTest, ListRowsBySubjectPhaseAndContent) {
    // All three practices share one day and so one section, which lets rows, content texts and
    // expected values be matched by index.
    auto model =
        listOf({practice("a", kDay1, 3, "物理"), practice("b", kDay1, 1), practice("c", kDay1, 4, "化学")},
               {}, {"一", "二", "三"});
    ASSERT_EQ(model.tableviewItemArr().size(), 1u);
    const auto& rows = model.tableviewItemArr()[0];
    struct Row {
        const char* text;
        const char* detail;
        const char* state;
        const char* action;
        bool preview;
    };
    // Phase 3 is finished and offers the report, and phase 1 is unfinished, offers to continue and
    // shows the preview. Phase 4 is neither, so its state and action stay empty.
    const Row expected[] = {{"物理", "一", "已完成", "查看报告", false},
                            {"数学", "二", "未完成", "继续练习", true},
                            {"化学", "三", "", "", false}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]->text(), expected[i].text) << i;
        EXPECT_EQ(rows[i]->detailText(), expected[i].detail) << i;
        EXPECT_EQ(rows[i]->additionTextOne(), expected[i].state) << i;
        EXPECT_EQ(rows[i]->additionTextTwo(), expected[i].action) << i;
        EXPECT_EQ(rows[i]->isShow(), expected[i].preview) << i;
        // Each row needs an image name, even the one whose phase gives no texts.
        EXPECT_FALSE(rows[i]->imageName().empty()) << i;
    }
    // A submitted practice hides the banner; without one it shows.
    EXPECT_FALSE(model.isShowBanner());
    // Phase 2 does not count as submitted, so a list with only such a practice keeps the banner,
    // as an empty list does.
    EXPECT_TRUE(listOf({practice("b", kDay1, 2)}).isShowBanner());
    EXPECT_TRUE(listOf({}).isShowBanner());
    // The fallback's empty content list leaves the rows without detail text.
    EXPECT_EQ(listOf({practice("b", kDay1, 2)}).tableviewItemArr()[0][0]->detailText(), "");
}

TEST_F(PracticeViewsTest, ListSubjectsFromThePackagesOrTheFourDefaults) {
    auto defaults = listOf({});
    EXPECT_EQ(defaults.subjectArr(), (std::vector<std::string>{"数学", "物理", "化学", "生物"}));
    EXPECT_EQ(defaults.stackViewItemArr(), std::vector<std::string>(4, "生成练习"));
    // With packages given, there is one subject per package and the four defaults are not used.
    // Only the counts are compared, not the names made from the codes 2 and 5.
    auto packaged =
        listOf({}, {Value::dictionary({{"subject", Value(2)}}), Value::dictionary({{"subject", Value(5)}})});
    ASSERT_EQ(packaged.subjectArr().size(), 2u);
    EXPECT_EQ(packaged.stackViewItemArr(), std::vector<std::string>(2, "生成练习"));
    EXPECT_EQ(ZBPracticeListStackView::knowledgeText(0), "暂无薄弱知识点");
    EXPECT_EQ(ZBPracticeListStackView::knowledgeText(3), "共3个薄弱知识点");
    // Three items need the same height as four, so a partly filled row takes its full height. No
    // items take no height at all, without any margin left over.
    EXPECT_EQ(ZBPracticeListHeaderView::gridHeight(3), 254);
    EXPECT_EQ(ZBPracticeListHeaderView::gridHeight(4), 254);
    EXPECT_EQ(ZBPracticeListHeaderView::gridHeight(0), 0);
}

// 物理 is set both as the advantage and as the disadvantage subject, and the advantage image must
// win. It is the second default subject, hence item 1; item 0 is neither and gets no image.
TEST_F(PracticeViewsTest, HeaderTagsTheAdvantageSubjectFirst) {
    auto model = listOf({});
    // These counts run parallel to the subjects, so the 3 belongs to 数学, the first default.
    model.setKnowledgeArr({3, 0, 0, 0});
    model.setAdvantageSubject("物理");
    model.setDisAdvantageSubject("物理");
    auto header = ZBPracticeListHeaderView::create();
    header->renderWithViewModel(model);
    ASSERT_EQ(header->items().size(), 4u);
    EXPECT_EQ(header->items()[0]->contentLabel()->text(), "共3个薄弱知识点");
    EXPECT_EQ(header->items()[1]->contentLabel()->text(), "暂无薄弱知识点");
    EXPECT_EQ(header->items()[1]->tagImageview()->image(), UIImage::imageNamed("against_title_advantage"));
    EXPECT_EQ(header->items()[0]->tagImageview()->image(), nullptr);
}

// Below the header the grid takes 10 plus 58 for each started row of five: 5 items make one row
// and 68, 6 items two rows and 126, 11 items three rows and 184. An empty grid keeps the 10.
TEST_F(PracticeViewsTest, GridHeightFollowsTheRowsOfFive) {
    // The header's height is read from the class, so the table only fixes what comes below it.
    const double header = ZBProblemCollectionView::headerHeight();
    const std::pair<std::size_t, double> cases[] = {{0, 10}, {1, 68}, {5, 68}, {6, 126}, {11, 184}};
    for (const auto& [count, extra] : cases) {
        auto grid = ZBProblemCollectionView::initWithCustomLayout();
        std::vector<std::shared_ptr<ZBTableItem>> items;
        for (std::size_t i = 0; i < count; ++i) {
            auto item = std::make_shared<ZBTableItem>();
            item->setText(std::to_string(i + 1));
            item->setDetailText("0");
            items.push_back(item);
        }
        grid->setDataArr(items);
        EXPECT_DOUBLE_EQ(grid->contentHeight(), header + extra) << count;
    }
}

// The posted index comes from the number shown in the cell, less one, and not from the cell's
// position: the first cell shows 6 and posts 5. This matters because a grid may hold only some of
// the practice's problems. A text that is no number posts -1.
TEST_F(PracticeViewsTest, GridTapPostsTheProblemsIndexInThePractice) {
    auto grid = ZBProblemCollectionView::initWithCustomLayout();
    std::vector<std::shared_ptr<ZBTableItem>> items;
    for (const char* number : {"6", "9", "x"}) {
        auto item = std::make_shared<ZBTableItem>();
        item->setText(number);
        item->setDetailText("1");
        items.push_back(item);
    }
    grid->setDataArr(items);
    std::vector<long> posted;
    // The block writes to a local vector through a reference, so the observer has to be removed
    // before the test returns.
    NSNotificationCenter::defaultCenter().addObserver(
        this, ZBProblemCollectionView::cellSelectKey, [&](const NSNotification& notification) {
            posted.push_back(*ZBProblemCollectionView::indexOfNotification(notification));
        });
    for (long item = 0; item < 3; ++item) grid->tapItemAtIndexPath(NSIndexPath::indexPathForItem(item, 0));
    NSNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(posted, (std::vector<long>{5, 8, -1}));
    // A tap leaves nothing selected, so the same cell can be tapped again.
    EXPECT_TRUE(grid->indexPathsForSelectedItems().empty());
}

// The same cell runs through all looks on purpose, since a reused cell must show only what its
// latest render asked for. Looks 0 and 1 have no icon; 2 to 4 have one each.
TEST_F(PracticeViewsTest, CellLooksAndAReusedCellLosesItsMark) {
    ZBProblemNavCell cell;
    const std::pair<long, const char*> looks[] = {
        {0, ""}, {1, ""}, {2, "nav_icon_correct"}, {3, "nav_icon_maybe"}, {4, "nav_icon_worry"}};
    for (const auto& [type, icon] : looks) {
        cell.renderWithIndexString("7", type);
        EXPECT_EQ(cell.iconName(), icon) << type;
        // The icon layer must be hidden exactly when the look has no icon name.
        EXPECT_EQ(cell.iconLayer()->isHidden(), std::string(icon).empty()) << type;
        EXPECT_EQ(cell.indexLabel()->text(), "7");
    }
    // A marked render followed by a plain one checks that the icon of look 2 does not stay behind.
    cell.renderWithIndexString("8", 2);
    cell.renderWithIndexString("3", 0);
    EXPECT_TRUE(cell.iconLayer()->isHidden());
    // An unknown look changes only the number.
    cell.renderWithIndexString("4", 9);
    EXPECT_EQ(cell.indexLabel()->text(), "4");
    EXPECT_TRUE(cell.iconLayer()->isHidden());
}

// In single mode a tap moves the selection, and a tap on the selected option clears it. In
// multiple mode each tap switches only its own option. Taps outside the options change nothing.
TEST_F(PracticeViewsTest, ChoiceRulesForSingleAndMultipleSelection) {
    auto options = ZBPracticeAnswerSelectionView::Options(4);
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto text = std::make_shared<ZBPracticeProblemItem>();
        text->setType(std::string("text"));
        // The cast turns the sum back into a character; 'A' + i is a std::size_t, which cannot be
        // appended to a string. The options read A to D after a leading space.
        text->setValue(std::string(" ") + static_cast<char>('A' + i) + ": 选项");
        options[i] = {text};
    }
    using Flags = std::vector<bool>;
    struct Case {
        const char* name;
        bool multiple;
        std::vector<long> taps;
        Flags expected;
    };
    const std::vector<Case> cases = {
        {"single: B after A", false, {0, 1}, {false, true, false, false}},
        {"single: the selected one again clears it", false, {2, 2}, {false, false, false, false}},
        {"multiple: three taps", true, {0, 1, 3}, {true, true, false, true}},
        {"multiple: again clears only that one", true, {0, 1, 3, 1}, {true, false, false, true}},
        {"outside the options", false, {7, -1}, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        auto view = ZBPracticeAnswerSelectionView::create();
        int calls = 0;
        view->setSelectBlock([&] { ++calls; });
        view->renderViewWithOptions(options, c.multiple);
        for (long tap : c.taps) view->tapRowAtIndex(tap);
        EXPECT_EQ(view->selections(), c.expected) << c.name;
        // The block is expected once for every tap on an existing option, including taps that
        // clear one: 0, 1, 3, 1 makes four calls, while 7 and -1 make none.
        int valid = 0;
        for (long tap : c.taps) valid += tap >= 0 && tap < 4;
        EXPECT_EQ(calls, valid) << c.name;
        EXPECT_EQ(view->views().size(), 4u) << c.name;
    }
    // A stored choice adds to what is selected; marks replace the icons until the next redraw.
    auto view = ZBPracticeAnswerSelectionView::create();
    view->renderViewWithOptions(options, false);
    // Unlike a tap, this call does not clear the other options even in single mode, so 0 and 2 end
    // up selected together. Index 9 is beyond the four options and is ignored.
    view->setSelectionWithIndex(0);
    view->setSelectionWithIndex(2);
    view->setSelectionWithIndex(9);
    EXPECT_EQ(view->selections(), (Flags{true, false, true, false}));
    using Icon = ZBPracticeAnswerSelectionView::Icon;
    // Option 2 is marked wrong and then right, and the later mark wins.
    view->setWrongSelectionWithIndex(2);
    view->setRightSelectionWithIndex(2);
    view->setWrongSelectionWithIndex(0);
    EXPECT_EQ(view->icons(),
              (std::vector<Icon>{Icon::Wrong, Icon::Unselected, Icon::Right, Icon::Unselected}));
    // Redrawing builds the icons from the selections again. The marks never changed those, so 0
    // and 2 return to the selected icon.
    view->reloadSubViews();
    EXPECT_EQ(view->icons(),
              (std::vector<Icon>{Icon::Selected, Icon::Unselected, Icon::Selected, Icon::Unselected}));
    // A later render with fewer options leaves none of the earlier rows.
    view->renderViewWithOptions({options[0]}, false);
    EXPECT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->selections(), Flags{false});
}

// The id is click_, then qv for type 1 or tt for type 0, then the action. Another type, such as 2,
// gives an empty id.
TEST_F(PracticeViewsTest, AnalyticsIdsByActionAndPracticeType) {
    const std::tuple<long long, const char*, const char*> cases[] = {
        {1, "exercises_navigation", "click_qv_exercises_navigation"},
        {0, "exercises_navigation", "click_tt_exercises_navigation"},
        {1, "exercises_previous", "click_qv_exercises_previous"},
        {0, "exercises_next", "click_tt_exercises_next"},
        {1, "exercises_uploadimage_start", "click_qv_exercises_uploadimage_start"},
        {0, "exercises_uploadimage_finish", "click_tt_exercises_uploadimage_finish"},
        {1, "exercises_deleteimage", "click_qv_exercises_deleteimage"},
        {2, "exercises_next", ""},
    };
    for (const auto& [type, action, id] : cases)
        EXPECT_EQ(ZBPracticeViewController::eventId(type, action), id);
}
