// The practice preview and its outline card: titles and start buttons per kind, the started phase stored on
// the first showing only (told when the store refuses it), the teacher row, and the outline bar's split (a
// segment of no width for a count of none being no fault of the layout).
#include <gtest/gtest.h>

#include "LayoutLint.h"
#include "PracticeReportFixtures.h"
#include "PracticeReportScreenTestSupport.h"
#include "UIImage.h"
#include "UnwritableStore.h"
#include "ZBPracticeCardScrollView.h"
#include "ZBPracticeInfoViewController.h"
#include "ZBPracticeOutlineView.h"
#include "ZBPracticeViewController.h"
#include "ZBUtility.h"

using namespace PracticeReportFixtures;

namespace {

std::shared_ptr<ZBPracticeInfoViewController> preview(std::shared_ptr<ZBPracticeViewModel> viewModel,
                                                      std::optional<std::string> title) {
    auto screen = std::make_shared<ZBPracticeInfoViewController>();
    screen->setInfoViewModel(std::move(viewModel));
    screen->setPracticeTitle(std::move(title));
    return screen;
}

}  // namespace

TEST_F(PracticeReportScreenTest, PreviewTitlesAndStartButtonsPerKind) {
    struct Case {
        long long type;
        std::optional<std::string> title;
        std::string screenTitle, buttonTitle;
        bool rowShown, rowEnabled;
    };
    const Case cases[] = {
        {1, std::nullopt, "自主练习预览-数学", "立即练习", false, true},
        {1, "已提交", "自主练习预览-数学", "已提交", false, false},
        {0, "继续练习", "老师辅导-练习预览", "继续练习", true, true},
        {0, "已提交", "老师辅导-练习预览", "已提交", true, false},
    };
    for (const auto& c : cases) {
        auto screen = push(preview(practice({{}, {.typeName = "解答题"}}, {}, c.type), c.title));
        EXPECT_EQ(screen->titleLabel()->text(), c.screenTitle);
        EXPECT_EQ(screen->teacherInfoView()->isHidden(), !c.rowShown);
        EXPECT_EQ(screen->focusPracticeButton()->isHidden(), c.rowShown);
        EXPECT_EQ(screen->practiceButton()->titleForState(UIControlStateNormal), c.buttonTitle);
        EXPECT_EQ(screen->focusPracticeButton()->titleForState(UIControlStateNormal), c.buttonTitle);
        EXPECT_TRUE(screen->focusPracticeButton()->isEnabled());
        EXPECT_EQ(screen->practiceButton()->isEnabled(), c.rowEnabled);
        EXPECT_DOUBLE_EQ(screen->teacherInfoView()->frame().size.height, c.rowShown ? 77 : 0);
        // The cards scroll within the screen: the scroll view ends at the content's bottom (above the start
        // button of a self practice), never past the window, where its last points could not be reached.
        const auto& content = screen->contentView();
        const CGRect scroll =
            screen->contentScrollView()->convertRectToView(screen->contentScrollView()->bounds(), content);
        EXPECT_DOUBLE_EQ(scroll.origin.y + scroll.size.height,
                         content->bounds().size.height - (c.rowShown ? 0 : 50));
    }
}

TEST_F(PracticeReportScreenTest, PreviewStoresTheStartedPhaseOnTheFirstShowingOnly) {
    for (const long long type :
         {ZBPracticeViewModel::PracticeTypeSelf, ZBPracticeViewModel::PracticeTypeTutor}) {
        SCOPED_TRACE(type);
        const bool self = type == ZBPracticeViewModel::PracticeTypeSelf;
        auto viewModel = practice({{}, {}}, {}, type);
        // Stored new (phase 1), as the list leaves it; the stored row's phase, and another writer's move.
        std::function<long long()> stored;
        std::function<void(long long)> storeElsewhere;
        if (self) {
            viewModel->focusPracticeModel()->insertOrReplace();
            stored = [] {
                return ZBPracticeModel::findObjectsByProperty("practiceId", Value("p1")).front()->phase();
            };
            storeElsewhere = [](long long phase) {
                auto row = ZBPracticeModel::findObjectsByProperty("practiceId", Value("p1")).front();
                row->jumpToPhase(phase);
                row->insertOrReplace();
            };
        } else {
            viewModel->tutorModel()->insertOrReplace();
            stored = [] {
                return ZBTutorModel::findObjectsByProperty("tutorId", Value("t1")).front()->phase();
            };
            storeElsewhere = [](long long phase) {
                auto row = ZBTutorModel::findObjectsByProperty("tutorId", Value("t1")).front();
                row->jumpToPhase(phase);
                row->insertOrReplace();
            };
        }
        auto screen = push(preview(viewModel, std::nullopt));
        EXPECT_EQ(stored(), 2);
        // Another writer moves the stored row on; the answering screen and coming back to the preview store
        // nothing.
        storeElsewhere(3);
        ASSERT_TRUE(driver_.tap(self ? screen->focusPracticeButton() : screen->practiceButton()));
        advance(0.5);
        EXPECT_TRUE(std::dynamic_pointer_cast<ZBPracticeViewController>(top()));
        navigation_->popViewControllerAnimated(false);
        advance(0.5);
        EXPECT_EQ(top(), screen);
        EXPECT_EQ(stored(), 3);
        navigation_->popViewControllerAnimated(false);
        advance(0.5);
    }
}

// A store that refuses the started phase: the preview tells it with the storage text, once; the answering
// screen opened from it has no phase left to write and tells nothing more.
TEST_F(PracticeReportScreenTest, PreviewTellsAStartedPhaseTheStoreRefuses) {
    auto toasts = [&] { return driver_.countVisibleText(ZBNetWorkError::storageFailureText); };
    for (const long long type :
         {ZBPracticeViewModel::PracticeTypeSelf, ZBPracticeViewModel::PracticeTypeTutor}) {
        SCOPED_TRACE(type);
        const bool self = type == ZBPracticeViewModel::PracticeTypeSelf;
        auto viewModel = practice({{}, {}}, {}, type);
        UnwritableStore store(ZBPracticeModel::cls());
        auto screen = push(preview(viewModel, std::nullopt));
        EXPECT_EQ(toasts(), 1);
        EXPECT_EQ(store.reasonsLogged(), 1);
        advance(2);
        ASSERT_TRUE(driver_.tap(self ? screen->focusPracticeButton() : screen->practiceButton()));
        advance(0.5);
        EXPECT_TRUE(std::dynamic_pointer_cast<ZBPracticeViewController>(top()));
        EXPECT_EQ(toasts(), 0);
        navigation_->popViewControllerAnimated(false);
        navigation_->popViewControllerAnimated(false);
        advance(2);
    }
}

TEST_F(PracticeReportScreenTest, TutoringPreviewShowsTheTeacherAndTheSubjectIconWithoutAvatar) {
    for (const std::string avatar : {"", "file:///etc/passwd"}) {
        auto viewModel = practice({{}}, {}, ZBPracticeViewModel::PracticeTypeTutor);
        viewModel->tutorModel()->setTeacherName(std::string("李老师"));
        viewModel->tutorModel()->setTeacherAvatar(avatar);
        viewModel->tutorModel()->insertOrReplace();
        auto screen = push(preview(viewModel, std::nullopt));
        EXPECT_EQ(screen->teacherNameLabel()->text(), "李老师");
        EXPECT_EQ(screen->subjectNameLabel()->text(), "数学");
        EXPECT_EQ(screen->teacherIcon()->image(),
                  UIImage::imageNamed(ZBUtility::getSubjectImageNameWithSubjectName("数学")));
        EXPECT_EQ(viewModel->tutorModel()->phase(), 2);
    }
}

TEST_F(PracticeReportScreenTest, OutlineBarSplitsChoiceAgainstFreeAnswers) {
    struct Case {
        int choice, free;
        double share;
    };
    const Case cases[] = {{12, 3, 0.8}, {5, 0, 1}, {0, 4, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        std::vector<ProblemShape> problems(c.choice);
        for (int i = 0; i < c.free; ++i) problems.push_back({.typeName = "解答题"});
        auto card = ZBPracticeBasicCardView::create<ZBPracticeOutlineView>();
        card->setFrame(CGRectMake(0, 0, 375, 300));
        card->renderWithViewModel(*practice(problems));
        card->layoutIfNeeded();
        EXPECT_EQ(card->leftNumLabel()->text(), std::to_string(c.choice));
        EXPECT_EQ(card->rightNumLabel()->text(), std::to_string(c.free));
        EXPECT_EQ(card->summeryLabel()->text(),
                  "本次你的个性化练习一共" + std::to_string(c.choice + c.free) + "题");
        const double bar = card->singleBar()->frame().size.width;
        EXPECT_NEAR(card->leftNumLabel()->frame().size.width, c.share * bar, 0.5);
        EXPECT_NEAR(card->rightNumLabel()->frame().size.width, (1 - c.share) * bar, 0.5);
        // A segment of no width for a count of none is the bar's design, not a squeezed-out label.
        std::string findings;
        for (const LayoutFinding& finding : lintLayout(*card)) findings += finding.text() + "\n";
        EXPECT_EQ(findings, "") << c.choice << " choice, " << c.free << " free";
    }
}
