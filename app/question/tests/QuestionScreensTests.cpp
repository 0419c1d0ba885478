// The question analysis screens against the demo service, driven through the screen driver: the exam
// list and its binding refusals, the question list with its tabs and header, the detail pager with its
// bar (another question opening at its top), notes and album, the note composer, the web action (from an
// allowed page and another) and the debug row, the seeded pictures, and a measured row height the store
// refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "DemoAnalysisData.h"
#include "DemoPaperPictureRoutes.h"
#include "KVDImagesAlbumView.h"
#include "LayoutLint.h"
#include "MBProgressHUD.h"
#include "NSArray+Json.h"
#include "NSNotificationCenter.h"
#include "RemoteImageCache.h"
#include "RemoteImageLoader.h"
#include "UIWindow.h"
#include "UnwritableStore.h"
#include "ZBCombinedPicture.h"
#include "ZBEnvManager.h"
#include "ZBMineBindingTelephoneNumberViewController.h"
#include "ZBMineRegisterBindingStudentViewController.h"
#include "ZBNavigationController.h"
#include "ZBPublishViewController.h"
#include "ZBQuestionAnalysisController.h"
#include "ZBQuestionAnalysisService.h"
#include "ZBQuestionDetailViewController.h"
#include "ZBQuestionListViewCell.h"
#include "ZBQuestionListViewController.h"
#include "ZBQuestionScreens.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"
#include "ZBShellNotifications.h"
#include "ZBWebViewController.h"

namespace {

class QuestionScreenTest : public AnalysisFixture {
protected:
    // gtest constructs the fixture before it calls SetUp, so the wish for a key window has to be
    // recorded here.
    QuestionScreenTest() { needs_.keyWindow = true; }

    // Each call builds a new navigation stack and puts it in the window. The earlier stack is let
    // go, which tests that show a second screen rely on.
    std::shared_ptr<ZBNavigationController> show(const std::shared_ptr<UIViewController>& screen) {
        navigation_ = ZBNavigationController::create(screen);
        window_->setRootViewController(navigation_);
        settle();
        return navigation_;
    }
    // Each poll settles the driver first, so text that came with the latest answer is laid out
    // before the search.
    bool waitForText(const std::string& text) {
        return waitFor([&] {
            driver_.settle();
            return driver_.findViewWithText(text) != nullptr;
        });
    }
    template <class Screen>
    std::shared_ptr<Screen> top() {
        // The cast gives null when another kind of screen is on top, so a test can assert on the
        // result directly.
        return std::dynamic_pointer_cast<Screen>(navigation_->topViewController());
    }
    // The stored questions of the demo student's mathematics paper of the newest exam.
    std::vector<std::shared_ptr<ZBQAQuestionModel>> mathQuestions() {
        // The questions go through the store: refreshed from the demo first, then read back. Tests
        // therefore hold stored rows, and get an empty list rather than a missing one when nothing
        // came.
        Outcome outcome;
        run(outcome, [](Outcome& o) {
            ZBQuestionAnalysisService::getQuestionListWithSubject("数学", "E3", o.success(), o.failure());
        });
        return ZBQuestionAnalysisService::fetchQuestionListFromDBWithSubjectName("数学", "E3", true)
            .value_or(ZBQuestionAnalysisService::QuestionList{});
    }
    // The pager is pushed above an empty screen, so there is something to go back to. The index
    // must lie within the paper, as at() throws otherwise.
    std::shared_ptr<ZBQuestionDetailViewController> openPager(std::size_t index) {
        auto questions = mathQuestions();
        auto pager = ZBQuestionDetailViewController::create(questions.at(index), questions);
        show(std::make_shared<ZBViewController>());
        navigation_->pushViewController(pager, false);
        settle();
        // The page counts as ready once its note view is shown. The result of the wait is not
        // asserted, so a test that depends on the page must check it itself.
        waitFor([&] {
            settle();
            return !pager->noteView()->isHidden();
        });
        return pager;
    }
    // The pager on the first question answered wrong (or right), and the note composer its add-note button
    // opened; both null when the paper has no such question.
    std::pair<std::shared_ptr<ZBQuestionDetailViewController>, std::shared_ptr<ZBPublishViewController>>
    openNoteComposer(bool onAWrongQuestion) {
        // The search for the question runs before anything is opened, and a pair of nulls reports
        // that the paper has none. Callers have to assert on both pointers.
        auto questions = mathQuestions();
        std::size_t index = 0;
        while (index < questions.size() && questions[index]->isWrong() != onAWrongQuestion) ++index;
        if (index >= questions.size()) return {};
        auto pager = openPager(index);
        // The button may lie below the visible part of the page, and a tap needs it on the screen.
        driver_.scrollToView(pager->noteView()->inputAnswerButton());
        driver_.tap(pager->noteView()->inputAnswerButton());
        // The push takes a moment, so the top screen is read only after it.
        passTime(0.6);
        return {pager, top<ZBPublishViewController>()};
    }
    std::size_t pictureRequests() {
        std::size_t n = 0;
        // Each comparison adds 1 for a path that begins with "/pic/" and 0 for the others.
        for (const auto& request : demo().requests()) n += request.path.rfind("/pic/", 0) == 0;
        return n;
    }
    std::shared_ptr<ZBNavigationController> navigation_;
};

}  // namespace

TEST_F(QuestionScreenTest, AnalysisScreenListsExamsWithTheirPapersAndOpensOneList) {
    AuthorizationCenter::defaultCenter().setNetworkState(2);  // Wi-Fi: no placeholder while the list loads
    auto screen = std::make_shared<ZBQuestionAnalysisController>();
    show(screen);
    ASSERT_TRUE(waitForText("数学"));
    EXPECT_EQ(screen->titleLabel()->text(), "试题解析");
    // One section stands for one exam. Its first row is the exam itself and the papers follow,
    // hence 6 rows for five papers.
    auto table = screen->questionTableView();
    EXPECT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(0), 6);  // the exam and its five papers
    EXPECT_TRUE(driver_.scrollToText("142分"));
    EXPECT_TRUE(driver_.findViewContainingText("期末考试 2016-07-05") ||
                driver_.findViewContainingText(" 2016-07-05"));
    // The search above may have scrolled the table. A table returns cells only for visible rows,
    // so the top has to be back in view before row 0 is fetched.
    table->setContentOffset(CGPointMake(0, 0));
    settle();

    // The exam row opens nothing.
    auto examRow = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(examRow);
    driver_.tap(examRow);
    settle();
    // The stack still holds the analysis screen alone.
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);

    // Two quick taps on paper rows push a single list.
    EXPECT_TRUE(driver_.tapText("数学"));
    // No time passes between the two taps, so the second one falls into the first one's push.
    // Whether that tap is taken or ignored does not matter, as long as no third screen is on the
    // stack.
    EXPECT_FALSE(driver_.tapText("语文") && navigation_->viewControllers().size() > 2);
    passTime(0.6);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    auto list = top<ZBQuestionListViewController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->subjectName(), "数学");
    // The store returns the exams last written first, which puts E1 in the first section. The tap
    // on the first 数学 in view therefore opens E1's paper.
    EXPECT_EQ(list->paperId(), "P-E1-数学");  // the first section: the exam written last
}

// A refusal opens a binding screen, and the finished binding is announced by a notification. The
// analysis screen must listen exactly once however often it was refused, and must not be kept
// alive by listening.
TEST_F(QuestionScreenTest, RefusalsForBindingOpenTheBindingScreenAndRefetchOnce) {
    struct Case {
        const DemoAccount& account;
        bool student;
    };
    for (const Case& c :
         {Case{DemoAccounts::unboundStudent, true}, Case{DemoAccounts::schoolAssigned, false}}) {
        signIn(c.account.login);
        // The requests are counted from here, so those of the account before do not enter into the
        // numbers below.
        demo().clearRequests();
        auto screen = std::make_shared<ZBQuestionAnalysisController>();
        show(screen);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return navigation_->viewControllers().size() == 2;
        })) << c.account.userId;
        // The kind of refusal chooses the screen: a missing student leads to the student binding,
        // a missing phone number to the telephone binding.
        if (c.student)
            EXPECT_TRUE(top<ZBMineRegisterBindingStudentViewController>());
        else
            EXPECT_TRUE(top<ZBMineBindingTelephoneNumberViewController>());
        // Refused twice: still one observation, so one binding brings one new request.
        navigation_->popViewControllerAnimated(false);
        // Going back and asking again brings the second refusal. If each refusal added an
        // observer, the notification below would send two requests.
        screen->getRemoteData();
        waitFor([&] {
            settle();
            return requestsTo("/v1/analysis/list") == 2 && navigation_->viewControllers().size() == 2;
        });
        // The count is taken once both refusals have been handled, so the increase can come only
        // from the notification.
        const std::size_t before = requestsTo("/v1/analysis/list");
        NSNotificationCenter::defaultCenter().post(ZBBindingFinishedReloadNotification);
        waitFor([&] {
            settle();
            return requestsTo("/v1/analysis/list") > before;
        });
        // The wait above ends with the first new request. This extra time gives a duplicate the
        // chance to appear before the exact count is checked.
        passTime(0.2);
        EXPECT_EQ(requestsTo("/v1/analysis/list"), before + 1) << c.account.userId;
        // The window and the fixture both hold the navigation stack, so both have to drop it, and
        // then the test drops its own pointer. What still keeps the screen after that would be a
        // cycle or a leftover observer.
        window_->setRootViewController(nullptr);
        navigation_.reset();
        std::weak_ptr<ZBQuestionAnalysisController> gone = screen;
        screen.reset();
        EXPECT_TRUE(waitFor([&] {
            settle();
            return gone.expired();
        })) << "the screen outlives its stack";
    }
}

TEST_F(QuestionScreenTest, ListShowsCountedTabsFiltersAndTheMeasuredHeader) {
    auto list = std::make_shared<ZBQuestionListViewController>("数学", "E3", "P-E3-数学");
    show(list);
    EXPECT_EQ(list->titleLabel()->text(), "数学试题解析");
    // The rows and the header come from separate answers, so the test waits until both are there.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !list->headerView()->isHidden() && !list->rows().empty();
    }));
    const auto all = list->rows().size();
    // The filtered count is read from the store, not from the screen, so the tab's number is
    // checked against an independent source.
    const auto wrong =
        ZBQuestionAnalysisService::fetchQuestionListFromDBWithSubjectName("数学", "E3", false)->size();
    EXPECT_TRUE(driver_.findViewWithText("全卷试题(" + std::to_string(all) + ")"));
    EXPECT_TRUE(driver_.findViewWithText("仅看错题(" + std::to_string(wrong) + ")"));
    EXPECT_TRUE(driver_.findViewContainingText("题型得分占比"));
    // The header must have room for its other parts too: being only as tall as the chart would
    // mean its content was not measured.
    EXPECT_GT(list->headerView()->frame().size.height, list->headerView()->chartHeight() + 100);
    EXPECT_EQ(list->tableView()->tableHeaderView(), list->headerView());

    // The first pictures are measured and their row heights kept in the stored rows for the next opening.
    auto storedHeight = [] {
        // The row is read afresh from the store at each call, because the height must be saved and
        // not merely set on the object the cell shows.
        auto stored = ZBQuestionAnalysisService::fetchQuestionListFromDBWithSubjectName("数学", "E3", true);
        return stored && !stored->empty() ? stored->front()->cellHeight() : 0.0;
    };
    ASSERT_TRUE(waitFor([&] {
        settle();
        // 55 is the part of a row without its picture: in the refused-height test below, a picture
        // of 173.5 makes a row of 228.5. A stored height above 55 therefore means that a picture
        // has been measured.
        return storedHeight() > 55;
    }));
    EXPECT_DOUBLE_EQ(list->heightForRowAtIndexPath(*list->tableView(), NSIndexPath::indexPathForRow(0, 0)),
                     storedHeight());

    // Setting the index from code does not send the control's action, so the test loads the
    // filtered rows itself, as a tap on the tab would.
    list->segControl()->setSelectedSegmentIndex(1);
    list->getLocalData(1);
    settle();
    EXPECT_EQ(list->rows().size(), wrong);
    for (const auto& question : list->rows()) EXPECT_TRUE(question->isWrong());

    // Statistics refused: a toast, and the header stays hidden; the list still shows.
    failEnvelope("/v1/analysis/question-stat", 1);
    // A new screen is needed, since the first one has its header already.
    auto second = std::make_shared<ZBQuestionListViewController>("数学", "E3", "P-E3-数学");
    show(second);
    // The first screen asked once for the items, so a second request shows that the new screen has
    // asked as well.
    waitFor([&] {
        settle();
        return requestsTo("/mapi/v1/analysis/items") >= 2;
    });
    // The refused statistics need a moment to arrive; checked at once, a hidden header would prove
    // nothing.
    passTime(0.3);
    EXPECT_TRUE(second->headerView()->isHidden());
    EXPECT_FALSE(second->rows().empty());
}

// A measured row height the store refuses (a read-only container) leaves the stored row as it was and is
// logged once with the database's reason; the row still takes the height it measured.
TEST_F(QuestionScreenTest, AMeasuredHeightTheStoreRefusesIsLoggedAndTheRowKept) {
    const auto questions = mathQuestions();
    ASSERT_FALSE(questions.empty());
    const auto first = questions.front();
    // An id above 0 marks a row that is in the store, so the cell really has something to update.
    ASSERT_GT(first->Id(), 0);
    auto cell = std::make_shared<ZBQuestionListViewCell>(UITableViewCellStyle::Default, "question");
    cell->setContentWithQuestionModel(first, NSIndexPath::indexPathForRow(0, 0));
    const std::vector<std::string> tables{ZBQAQuestionModel::tableName()};
    // The complete rows are compared before and after, so a partial write of another column would
    // be seen too.
    const auto before = UnwritableStore::rowsOf(ZBQAQuestionModel::cls(), tables);
    {
        // The store refuses writes while this object lives. The inner scope ends that before the
        // rows are read again, and the logged reasons have to be counted inside it.
        UnwritableStore store(ZBQAQuestionModel::cls());
        cell->reloadSectionWithSize(CGSizeMake(600, 300));  // 173.5 high on a 375-point screen
        EXPECT_EQ(store.reasonsLogged(), 1);
    }
    EXPECT_EQ(UnwritableStore::rowsOf(ZBQAQuestionModel::cls(), tables), before);
    // The picture's 173.5 plus the fixed 55 make 228.5. The model in memory takes the new height
    // although the store did not, so the shown row is right even when the saving fails.
    EXPECT_DOUBLE_EQ(first->cellHeight(), 228.5);
}

TEST_F(QuestionScreenTest, ListSpinsOnlyWithNothingStoredAndItsRefreshReplacesOnlyItsOwnRows) {
    // The spinner is looked for over the screen's content view, so toasts or spinners placed
    // elsewhere do not count.
    auto spinning = [](const std::shared_ptr<ZBQuestionListViewController>& list) {
        return MBProgressHUD::HUDForView(list->contentView()) != nullptr;
    };
    // A scope with nothing stored gives an empty list here, which keeps the comparisons below
    // simple.
    auto storedIds = [](const std::string& subject, const std::string& examId) {
        std::vector<std::string> ids;
        for (const auto& q :
             ZBQuestionAnalysisService::fetchQuestionListFromDBWithSubjectName(subject, examId, true)
                 .value_or(ZBQuestionAnalysisService::QuestionList{}))
            ids.push_back(q->questionId().value_or(""));
        return ids;
    };
    // A held request stays unanswered until it is released, which makes the loading state last as
    // long as the test needs. It works for one request only, so later ones are answered normally.
    DemoServer::Fault held;
    held.heldUntilReleased = true;
    held.times = 1;

    // Nothing stored: the spinner shows while the list is on its way and goes with the answer.
    demo().setFault("/mapi/v1/analysis/items", held);
    auto first = std::make_shared<ZBQuestionListViewController>("数学", "E3", "P-E3-数学");
    show(first);
    // While the answer is held there can be no rows, so the spinner is checked at a moment that
    // does not depend on timing.
    EXPECT_TRUE(first->rows().empty());
    EXPECT_TRUE(spinning(first));
    ASSERT_TRUE(releaseHeldRequests("/mapi/v1/analysis/items"));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !first->rows().empty();
    }));
    // The spinner needs time to go after the rows are there.
    passTime(1);
    EXPECT_FALSE(spinning(first));
    const auto served = storedIds("数学", "E3");
    ASSERT_EQ(first->rows().size(), served.size());

    // Rows of another exam of the subject and of another subject, and a row of this paper the service
    // no longer lists.
    Outcome otherExam, otherSubject;
    // Each of these scopes shares one half of the paper's key, the subject or the exam. A refresh
    // that deleted by one half alone would empty one of them.
    run(otherExam, [](Outcome& o) {
        ZBQuestionAnalysisService::getQuestionListWithSubject("数学", "E2", o.success(), o.failure());
    });
    run(otherSubject, [](Outcome& o) {
        ZBQuestionAnalysisService::getQuestionListWithSubject("语文", "E3", o.success(), o.failure());
    });
    const auto e2 = storedIds("数学", "E2"), chinese = storedIds("语文", "E3");
    ASSERT_FALSE(e2.empty());
    ASSERT_FALSE(chinese.empty());
    // The row is written straight into the store with the paper's own subject and exam, so the
    // next refresh has to remove it because the service does not list Q99.
    auto withdrawn = std::make_shared<ZBQAQuestionModel>();
    withdrawn->setSubject("数学");
    withdrawn->setExamId("E3");
    withdrawn->setPaperId("P-E3-数学");
    withdrawn->setQuestionId("P-E3-数学-Q99");
    withdrawn->setName("已撤下的题");
    ASSERT_TRUE(withdrawn->insertOrReplace());

    // Something stored: no spinner; the stored rows show at once, then the refresh replaces this
    // paper's rows (the withdrawn one goes) and leaves every other scope as it was.
    const std::size_t asked = requestsTo("/mapi/v1/analysis/items");
    // The first fault was used up by one request, so it has to be set again for the second screen.
    demo().setFault("/mapi/v1/analysis/items", held);
    auto second = std::make_shared<ZBQuestionListViewController>("数学", "E3", "P-E3-数学");
    show(second);
    EXPECT_FALSE(spinning(second));
    // One row more than served: the withdrawn question is still shown, which proves that these
    // rows came from the store and not from the held answer.
    EXPECT_EQ(second->rows().size(), served.size() + 1);
    // The second argument is one more than the requests made so far, so the release waits for this
    // screen's request and not for one already answered.
    ASSERT_TRUE(releaseHeldRequests("/mapi/v1/analysis/items", asked + 1));
    ASSERT_TRUE(waitFor([&] {
        settle();
        // The list must shrink by the withdrawn row; waiting for a list that is merely not empty
        // would end at once.
        return second->rows().size() == served.size();
    }));
    EXPECT_FALSE(spinning(second));
    // Comparing ids with those of the first refresh checks the order as well as the count.
    EXPECT_EQ(storedIds("数学", "E3"), served);
    for (const auto& row : second->rows()) {
        EXPECT_EQ(row->subject(), "数学");
        EXPECT_EQ(row->examId(), "E3");
    }
    EXPECT_EQ(storedIds("数学", "E2"), e2);
    EXPECT_EQ(storedIds("语文", "E3"), chinese);
}

// The pager holds the list it was given and moves within it. A detail that fails to arrive must
// not stop the move, because the stored list row is enough to show the question.
TEST_F(QuestionScreenTest, PagerBarFollowsThePageAndAFailedDetailStillShowsTheSelectedQuestion) {
    auto pager = openPager(0);
    auto bar = pager->bottomNavView();
    // The first page has nothing before it, so only the way forward is open. The label counts from
    // 1 while currentIndex counts from 0.
    EXPECT_FALSE(bar->leftButton()->isEnabled());
    EXPECT_TRUE(bar->rightButton()->isEnabled());
    EXPECT_EQ(bar->indexLabel()->text(), "1/" + std::to_string(pager->questionArray().size()));
    EXPECT_TRUE(driver_.findViewWithText("考试作答"));

    // The refusal is set after the first page has opened, so it meets only the detail of the next
    // one.
    failEnvelope("/v1/analysis/question", 1);
    driver_.tap(bar->rightButton());
    settle();
    passTime(0.3);
    EXPECT_EQ(pager->currentIndex(), 1u);
    // The comparison is by pointer: with no detail stored, the pager goes on showing the very
    // object from its list.
    EXPECT_EQ(pager->currentQuestionModel(), pager->questionArray()[1]);
    EXPECT_EQ(pager->titleView()->nameLabel()->text(), "第2题");
    EXPECT_EQ(bar->indexLabel()->text(), "2/" + std::to_string(pager->questionArray().size()));
    EXPECT_TRUE(bar->leftButton()->isEnabled());
}

// The pages share one scroll area: another question opens at its top, not where the last one was left,
// past the end of a shorter page.
TEST_F(QuestionScreenTest, AnotherQuestionOpensAtItsTopWhereverTheLastWasScrolledTo) {
    for (const bool next : {true, false}) {
        SCOPED_TRACE(next ? "下一题" : "上一题");
        // Starting at the second question gives both directions somewhere to go: index 2 forwards,
        // index 0 backwards.
        auto pager = openPager(1);
        waitUntilNothingInFlight();  // the answer sheet arrives and lengthens the page
        settle();
        auto scroll = pager->rootScrollView();
        // The page is scrolled in steps of 300 until it is within half a point of its end. The
        // limit of 40 steps keeps a page that does not move from looping without end, and the
        // assertion below then fails.
        for (int i = 0; i < 40 && scroll->contentOffset().y < scroll->maximumContentOffset().y - 0.5; ++i) {
            driver_.scroll(scroll, 0, 300);
            settle();
        }
        ASSERT_GT(scroll->contentOffset().y, 0);
        const auto& bar = pager->bottomNavView();
        ASSERT_TRUE(driver_.tap(next ? bar->rightButton() : bar->leftButton()));
        settle();
        EXPECT_EQ(pager->currentIndex(), next ? 2u : 0u);
        // The top is the smallest offset the scroll view allows, which need not be 0 when it has
        // insets.
        EXPECT_EQ(scroll->contentOffset().y, scroll->minimumContentOffset().y);
        EXPECT_TRUE(driver_.isVisible(*pager->titleView()));
    }
}

// A note passes through the composer, the service, the store and the page again. Each stage is
// checked, first for the writing and then for the deletion.
TEST_F(QuestionScreenTest, NotesArePostedStoredAndDeletedForTheQuestionShown) {
    const auto opened = openNoteComposer(true);
    const auto& pager = opened.first;
    const auto& composer = opened.second;
    ASSERT_TRUE(pager && composer);
    // The id is kept now, so the store is asked about the question that was on the page when the
    // note was written.
    const std::string id = pager->currentQuestionModel()->questionId().value_or("");
    EXPECT_EQ(composer->titleLabel()->text(), "发笔记");
    // The pager sets these limits for a note: two pictures and 200 units of text. A composer made
    // without them has other values.
    EXPECT_EQ(composer->publishView()->imagesView()->maxPhotosNumber(), 2);
    EXPECT_EQ(composer->publishView()->maxTextNumber(), 200);
    composer->publishView()->textView()->setText("先画图再列式");
    EXPECT_TRUE(driver_.tap(composer->rightBarButton()));
    // The composer closes by itself after a successful post, so the pager being on top again is
    // the sign of success.
    const bool back = waitFor([&] {
        settle();
        return navigation_->topViewController() == pager;
    });
    ASSERT_TRUE(back);
    auto stored = ZBQuestionAnalysisService::fetchQuestionDetailInfoFromDBWithPaperId("P-E3-数学", id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->noteText(), "先画图再列式");
    // A note without pictures is stored as an empty JSON array, not as a missing value.
    EXPECT_EQ(stored->notePicsArrString(), "[]");
    EXPECT_TRUE(driver_.scrollToText("我的笔记"));
    EXPECT_TRUE(driver_.scrollToText("先画图再列式"));
    EXPECT_TRUE(driver_.isVisible(*pager->noteView()->cleanButton()));

    driver_.tap(pager->noteView()->cleanButton());
    ASSERT_TRUE(waitForText("添加笔记"));
    // The row has to be fetched again, as the earlier object is a reading from before the
    // deletion. A deleted note is stored as an empty text.
    stored = ZBQuestionAnalysisService::fetchQuestionDetailInfoFromDBWithPaperId("P-E3-数学", id);
    EXPECT_EQ(stored->noteText(), "");
}

TEST_F(QuestionScreenTest, ANoteSentJustBeforeThePagerClosesIsStoredWithoutKeepingThePager) {
    auto questions = mathQuestions();
    std::size_t wrong = 0;
    while (wrong < questions.size() && !questions[wrong]->isWrong()) ++wrong;
    ASSERT_LT(wrong, questions.size());
    auto pager = openPager(wrong);
    // The model is held separately, so the arrival of the note can be observed after the pager is
    // gone. Holding it does not hold the pager.
    auto question = pager->currentQuestionModel();
    driver_.scrollToView(pager->noteView()->inputAnswerButton());
    driver_.tap(pager->noteView()->inputAnswerButton());
    passTime(0.6);
    auto composer = top<ZBPublishViewController>();
    ASSERT_TRUE(composer);
    composer->publishView()->textView()->setText("回去再看");
    ASSERT_TRUE(driver_.tap(composer->rightBarButton()));
    // Back to the first screen before the answer comes: nothing holds the pager any more.
    navigation_->popToRootViewControllerAnimated(false);
    // From here only a weak pointer watches the pager. The test's own pointers to the pager and
    // the composer are dropped, so an unfinished post that captured the pager strongly would keep
    // it alive.
    std::weak_ptr<ZBQuestionDetailViewController> closed = pager;
    pager.reset();
    composer.reset();
    // The request alone is not enough: the model must also have the text, which shows that the
    // answer was handled without the pager.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return requestsTo("/mapi/v1/wrong-info/note") == 1 && question->noteText() == "回去再看";
    }));
    // Screen transitions still under way keep their screens until they end (a short while in real
    // time here); after that nothing may hold the closed pager.
    EXPECT_TRUE(waitFor([&] {
        settle();
        return closed.expired();
    }));
    // The paper and question ids are taken from the model, since the pager can no longer be asked.
    auto stored = ZBQuestionAnalysisService::fetchQuestionDetailInfoFromDBWithPaperId(
        question->paperId().value_or(""), question->questionId().value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->noteText(), "回去再看");
}

// A question answered right offers a note as well, and the service takes it.
TEST_F(QuestionScreenTest, ANoteOnAQuestionAnsweredRightIsSaved) {
    // False asks for the first question answered right, the opposite of the case in the posting
    // test.
    const auto opened = openNoteComposer(false);
    const auto& pager = opened.first;
    const auto& composer = opened.second;
    ASSERT_TRUE(pager && composer);
    const std::string id = pager->currentQuestionModel()->questionId().value_or("");
    composer->publishView()->textView()->setText("全对也记一笔");
    ASSERT_TRUE(driver_.tap(composer->rightBarButton()));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return navigation_->topViewController() == pager;
    }));
    // The check goes to the store, since the return to the pager only shows that the post was
    // accepted.
    auto stored = ZBQuestionAnalysisService::fetchQuestionDetailInfoFromDBWithPaperId("P-E3-数学", id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->noteText(), "全对也记一笔");
}

TEST_F(QuestionScreenTest, AFailedNoteKeepsTheComposerAndWhatWasTyped) {
    auto pager = openPager(0);
    // The fault is set before the composer is opened, so it is in place when the note is sent.
    failEnvelope("/mapi/v1/wrong-info/note", 9001);
    // The action is called directly; reaching the button by scrolling is covered by the tests that
    // go through the composer helper.
    pager->inputAnswerButtonAction();
    passTime(0.6);
    auto composer = top<ZBPublishViewController>();
    ASSERT_TRUE(composer);
    composer->publishView()->textView()->setText("再算一遍");
    driver_.tap(composer->rightBarButton());
    waitFor([&] { return requestsTo("/mapi/v1/wrong-info/note") == 1; });
    waitUntilNothingInFlight();  // the demo logs a request before it answers
    // The wrong behaviour would be the composer closing. That takes a moment, so the test lets
    // time pass before it looks.
    passTime(0.5);
    EXPECT_EQ(navigation_->topViewController(), composer);
    EXPECT_EQ(composer->text(), "再算一遍");
    // Neither may the refused text have reached the model, or the page would show a note the
    // service does not have.
    EXPECT_FALSE(pager->currentQuestionModel()->noteText().value_or("") == "再算一遍");
}

TEST_F(QuestionScreenTest, AlbumPagesAreTheShownPicturesAndStartAtTheTappedOne) {
    auto questions = mathQuestions();
    // A written question with an answer sheet and top-student answers.
    std::size_t written = 0;
    while (written < questions.size() && questions[written]->type() != 1) ++written;
    // The search runs off the end when the paper has no written question, so this has to stop the
    // test before the pager is opened.
    ASSERT_LT(written, questions.size());
    auto pager = openPager(written);
    // The start begins at an impossible value, so a call that leaves it unset cannot pass for a
    // right answer.
    long start = -1;
    auto keys = pager->albumKeys(1, &start);
    // The album holds three pictures. The student's answer is at 1 and the correct answer at 2,
    // and the start is the position within this list, not a tag of its own.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(keys[1], pager->myAnswerView()->pictureKey());
    EXPECT_EQ(keys[2], pager->correctAnswerView()->pictureKey());
    // Opening the album at 2 must lead to the same keys and to the last picture.
    pager->showBigImagesWithIndex(2);
    settle();
    auto album = pager->imagesAlbumView();
    EXPECT_TRUE(album->superview());
    EXPECT_EQ(album->currentIndex(), 2);
    EXPECT_EQ(album->images(), keys);

    // A choice question has no answer pictures: a tap on its (hidden) answer opens nothing.
    start = -1;
    // The first question is a choice question, so asking for its answer must give an empty album,
    // not one that starts at some other picture.
    EXPECT_TRUE(openPager(0)->albumKeys(1, &start).empty());
}

TEST_F(QuestionScreenTest, ASecondShowingOfAnAnswerSheetDownloadsNothing) {
    auto questions = mathQuestions();
    std::size_t written = 0;
    while (written < questions.size() && questions[written]->type() != 1) ++written;
    auto pager = openPager(written);
    // The picture counts as shown when it has a height and fills its view. Before that the view
    // may still be waiting, and a second showing would prove nothing.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return pager->myAnswerView()->pictureHeight() > 0 &&
               pager->myAnswerView()->imageView()->contentMode() == UIViewContentMode::ScaleToFill;
    }));
    const auto key = pager->myAnswerView()->pictureKey();
    // The combined sheet is kept in memory under the view's key. The second showing depends on
    // that entry, so its presence is checked first.
    EXPECT_TRUE(RemoteImageLoader::sharedLoader().imageCache().imageFromMemoryCacheForKey(key));
    // The first showing needed downloads, so the log is emptied to leave only what the second one
    // asks for.
    demo().clearRequests();
    pager->myAnswerView()->setContent(pager->currentQuestionModel());
    passTime(0.2);
    EXPECT_EQ(pictureRequests(), 0u);
    // The content mode shows that the finished picture is there again and that the view did not
    // fall back to waiting.
    EXPECT_EQ(pager->myAnswerView()->imageView()->contentMode(), UIViewContentMode::ScaleToFill);
}

TEST_F(QuestionScreenTest, ALatePictureOfOnePageNeverLandsOnTheNext) {
    auto questions = mathQuestions();
    std::size_t first = 0;
    while (first < questions.size() && questions[first]->type() != 1) ++first;
    // The next question is needed too, because the test moves from this page to the one after it.
    ASSERT_LT(first + 1, questions.size());
    // The first written question's sheets come late.
    Outcome detail;
    // The detail is fetched ahead of the pager only to learn the addresses of the sheets, so that
    // they can be slowed before the page asks for them.
    run(detail, [&](Outcome& o) {
        ZBQuestionAnalysisService::getQuestionDetailInfoWithPaperId(
            "P-E3-数学", questions[first]->questionId().value_or(""), o.success(), o.failure());
    });
    auto stored = ZBQuestionAnalysisService::fetchQuestionDetailInfoFromDBWithPaperId(
        "P-E3-数学", questions[first]->questionId().value_or(""));
    ASSERT_TRUE(stored);
    const std::string base = demo().baseURL();
    DemoServer::Fault slow;
    slow.delaySeconds = 1.5;
    // A fault is set by path, so the demo's base address is cut off the front of each picture's
    // address.
    for (const auto& url : stored->myAnswerArr().value_or(std::vector<std::string>{}))
        demo().setFault(url.substr(base.size()), slow);

    auto pager = openPager(first);
    // The page is left while its sheets are still on their way, which is the situation under test:
    // two pages share one answer view.
    driver_.tap(pager->bottomNavView()->rightButton());
    auto mine = pager->myAnswerView();
    ASSERT_TRUE(waitFor([&] {
        settle();
        // The second page's own picture has to be in place first. Only then can a late one be seen
        // to replace it.
        return pager->currentIndex() == first + 1 &&
               mine->imageView()->contentMode() == UIViewContentMode::ScaleToFill;
    }));
    const std::string key = mine->pictureKey();
    // 2.5 seconds are longer than the delay of 1.5, so the late sheets have arrived by the time
    // the view is checked.
    passTime(2.5);  // the first page's sheets arrive meanwhile
    EXPECT_EQ(mine->pictureKey(), key);
    // The key alone would not show a wrong picture put under the right key, so the image itself is
    // compared with the cached one.
    EXPECT_EQ(mine->imageView()->image(),
              RemoteImageLoader::sharedLoader().imageCache().imageFromMemoryCacheForKey(key));
}

// Marks are drawn into the picture, so the same sheet with and without them makes two different
// pictures. The key must differ too, or one record would show the picture cached for the other.
TEST_F(QuestionScreenTest, TheBookShowsASheetUnmarkedUnderItsOwnKey) {
    const std::vector<std::string> sheets = {"http://127.0.0.1:9/pic/answer/x-1.png"};
    ValueArray list;
    for (const auto& url : sheets) list.push_back(Value(url));
    auto marked = std::make_shared<ZBQAQuestionModel>();
    // Type 1 is a written question, the kind whose answer is a picture. Both records get the same
    // sheet, and only this one has marks.
    marked->setType(1);
    marked->setMyAnswerString(jsonString(list));
    marked->setRemark2String(R"([{"type":4,"i":0,"x":1,"y":1}])");
    auto book = std::make_shared<ZBWQQuestionModel>();
    book->setType(1);
    book->setMyAnswerString(jsonString(list));
    auto view = ZBQuestionAnswerView::create();
    // The tag tells the view which answer it stands for, so it is set before the content.
    view->setTag(ZBQuestionAnswerView::myAnswerTag);
    view->setContent(book);
    EXPECT_EQ(view->type(), ZBQuestionAnswerView::MyWrittenAnswer);
    EXPECT_EQ(view->pictureKey(), ZBCombinedPicture::keyFor(sheets));
    view->setContent(marked);
    // The key with marks adds a digest of them to the sheets, so changed marks would lead to a new
    // picture rather than to the old one.
    EXPECT_NE(view->pictureKey(), ZBCombinedPicture::keyFor(sheets));
    EXPECT_EQ(view->pictureKey(),
              ZBCombinedPicture::keyFor(sheets, ZBTeacherMarks::digestOfQuestion(marked.get())));
    // A record of neither type keeps what the view shows.
    auto odd = std::make_shared<ZBQAQuestionModel>();
    odd->setType(7);
    view->setContent(odd);
    // The view still has the type from the record before, since 7 is neither a written nor a
    // choice question.
    EXPECT_EQ(view->type(), ZBQuestionAnswerView::MyWrittenAnswer);
}

TEST_F(QuestionScreenTest, ComposerAsksForSomethingAndCutsWholeCharacters) {
    auto composer = std::make_shared<ZBPublishViewController>();
    // A small limit makes the cutting visible with short texts.
    composer->setMaxTextNumber(5);
    int sent = 0;
    composer->setCompletAction([&](ZBPublishViewController&) { ++sent; });
    show(std::make_shared<ZBViewController>());
    navigation_->pushViewController(composer, false);
    settle();
    driver_.tap(composer->rightBarButton());
    settle();
    // An empty note is stopped in the composer: the action is not called, and a toast says what is
    // missing.
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(driver_.findViewWithText("请输入文字或选择图片"));

    // The limit counts UTF-16 units, in which an emoji takes two and a Chinese character one. A
    // cut falls between whole characters, so the text kept may be shorter than the limit.
    struct Cut {
        std::string text;
        int limit;
        std::string kept;
    };
    // In "abc😀x" with a limit of 4, the emoji would take units 4 and 5. It does not fit, and the x
    // after it is not pulled forward: "abc" is kept.
    const Cut cuts[] = {
        {"abcdef", 5, "abcde"},
        {"abc😀", 5, "abc😀"},  // exactly five units
        {"abcde😀", 5, "abcde"},
        {"abc😀x", 4, "abc"},  // the pair would straddle the limit: left out whole
        {"题目解析好", 3, "题目解"},
        {"anything", 0, ""},  // no limit set: no text at all
    };
    for (const auto& c : cuts) EXPECT_EQ(ZBPublishView::limitedText(c.text, c.limit), c.kept) << c.text;

    auto view = composer->publishView()->textView();
    // Setting text from code does not notify the text view's delegate, so the change is reported
    // by hand. The text has 4 + 2 + 2 units; the first emoji would end at 6, past the limit of 5.
    view->setText("abcd😀😀");
    composer->publishView()->textViewDidChange(*view);
    EXPECT_EQ(view->text(), "abcd");
    passTime(1.5);  // the toast is gone
    // With some text left the same button now sends, and exactly once.
    driver_.tap(composer->rightBarButton());
    EXPECT_EQ(sent, 1);
}

// Typing and pasting into the note's text past its 200 units: what fits goes in, whole characters
// only, the placeholder goes, and one toast says the limit.
TEST_F(QuestionScreenTest, ANotePastItsLimitTakesWhatFitsWithOneToast) {
    auto composer = std::make_shared<ZBPublishViewController>();
    composer->setMaxTextNumber(200);
    show(std::make_shared<ZBViewController>());
    navigation_->pushViewController(composer, false);
    settle();
    auto view = composer->publishView()->textView();
    // Only toasts with the exact text of the limit are counted, so another message on the screen
    // does not disturb the number.
    auto toasts = [&] {
        long count = 0;
        for (auto& hud : driver_.findViewsOfClass<MBProgressHUD>())
            if (hud->detailsLabelText() == "最多输入200个字") ++count;
        return count;
    };
    // The tap gives the text view the focus, which typing needs. Unlike setText, typing goes
    // through the same checks as a user's input.
    ASSERT_TRUE(driver_.tap(view));
    std::string paste, kept;
    // The character is one unit, so of 250 pasted exactly 200 fit.
    for (int i = 0; i < 250; ++i) paste += "题";
    for (int i = 0; i < 200; ++i) kept += "题";
    ASSERT_TRUE(driver_.typeText(paste));
    EXPECT_EQ(view->text(), kept);
    // The placeholder must go even though part of the paste was refused.
    EXPECT_FALSE(driver_.findViewWithText("请输入内容"));
    EXPECT_EQ(toasts(), 1);
    ASSERT_TRUE(driver_.typeText("a"));  // refused while the toast shows: no second one
    EXPECT_EQ(view->text(), kept);
    EXPECT_EQ(toasts(), 1);
    // The first toast has to be gone, or the count of one further down could be the old one.
    passTime(3);  // the toast goes

    // One unit left: an emoji of two does not go in by half.
    view->setText(std::string(199, 'a'));
    ASSERT_TRUE(driver_.typeText("😀"));
    // The emoji would end at unit 201. It is left out whole, and the one free unit stays free.
    EXPECT_EQ(view->text(), std::string(199, 'a'));
    EXPECT_EQ(toasts(), 1);
}

TEST_F(QuestionScreenTest, WebActionAndDebugRowOpenTheirScreens) {
    // The screens have to be registered before they are made by their class names below.
    ZBQuestionScreens::registerScreens();
    auto web = ZBWebViewController::create("http://127.0.0.1:9/fe/#/x");
    show(web);
    // The action is handed to the web screen directly, without a page sending it, so only the
    // opening is tested here.
    web->handleAction("questionAnalysis");
    passTime(0.6);
    EXPECT_TRUE(top<ZBQuestionAnalysisController>());

    auto composer =
        std::dynamic_pointer_cast<ZBPublishViewController>(ZBScreenRegistry::make("ZBPublishViewController"));
    ASSERT_TRUE(composer);
    // Made without arguments, the composer has its own defaults. A text limit of 0 lets no text
    // in, so whoever opens it for writing has to set one.
    EXPECT_EQ(composer->maxImageNumber(), 1);
    EXPECT_EQ(composer->maxTextNumber(), 0);
    navigation_->pushViewController(composer, false);
    settle();
    EXPECT_EQ(composer->titleLabel()->text(), "发笔记");

    // The analysis report opens one paper's questions by name.
    auto list = std::dynamic_pointer_cast<ZBQuestionListViewController>(ZBScreenRegistry::make(
        "ZBQuestionListViewController", ZBScreenArguments()
                                            .set("subjectName", std::string("数学"))
                                            .set("examId", std::string("E3"))
                                            .set("paperId", std::string("P-E3-数学"))));
    // The arguments are given by name, so a misspelt name would appear here as a missing field and
    // not as a compile error.
    ASSERT_TRUE(list);
    EXPECT_EQ(list->subjectName(), "数学");
    EXPECT_EQ(list->examId(), "E3");
    EXPECT_EQ(list->paperId(), "P-E3-数学");
}

TEST_F(QuestionScreenTest, TheBridgeOpensTheAnalysisOnlyForAPageOfTheWebFrontEnd) {
    ZBQuestionScreens::registerScreens();
    // This has to run before the addresses below are built, because feBaseURL is read from the
    // environment it sets.
    ZBEnvManager::sharedInstance().setEnvironmentParams();  // the web front end on the demo service
    show(std::make_shared<ZBViewController>());
    // Opens a page, lets it send the action and reports whether the analysis opened. The stack
    // goes back to its root at the end, so each call starts from the same depth.
    auto openFrom = [&](const std::string& address) {
        auto web = ZBWebViewController::create(address);
        navigation_->pushViewController(web, false);
        settle();
        // The message is sent only after the page has finished loading, so the web view has its
        // address when the request is judged.
        EXPECT_TRUE(waitFor([&] {
            return web->webView()->estimatedProgress() >= 1 && !web->webView()->isLoading();
        })) << address;
        web->bridge()->injectMessageFromPage(Value{{"action", "questionAnalysis"}});
        passTime(0.6);
        const bool opened = top<ZBQuestionAnalysisController>() != nullptr;
        const auto depth = navigation_->viewControllers().size();
        navigation_->popToRootViewControllerAnimated(false);
        settle();
        // A depth of 3 is the root, the web screen and one analysis screen. A second analysis
        // opened by the same message would make it 4.
        return opened && depth == 3;
    };
    // The demo answers on "localhost" too: the same page there is another host, not allowed.
    std::string other = demo().baseURL();
    // Only the host's nine characters are replaced; the port and the server stay the same. The
    // refusal can then depend on nothing but the host.
    other.replace(other.find("127.0.0.1"), 9, "localhost");
    EXPECT_FALSE(openFrom(other + "/fe/#/questions"));
    EXPECT_TRUE(openFrom(ZBEnvManager::sharedInstance().feBaseURL() + "/#/questions"));
}

// First the addresses of the whole paper are collected from the stored details, then each one is
// downloaded and decoded. A few paths that the demo does not offer follow as the opposite case.
TEST_F(QuestionScreenTest, EverySeededPictureDecodesAndNothingElseIsServed) {
    auto questions = mathQuestions();
    std::vector<std::string> addresses;
    for (const auto& question : questions) {
        Outcome outcome;
        run(outcome, [&](Outcome& o) {
            ZBQuestionAnalysisService::getQuestionDetailInfoWithPaperId(
                "P-E3-数学", question->questionId().value_or(""), o.success(), o.failure());
        });
        auto stored = ZBQuestionAnalysisService::fetchQuestionDetailInfoFromDBWithPaperId(
            "P-E3-数学", question->questionId().value_or(""));
        ASSERT_TRUE(stored);
        // Picture lists may be missing, as with the answer sheet of a choice question, and then
        // count as empty.
        for (const auto& list : {stored->pictureArr(), stored->myAnswerArr()})
            for (const auto& url : list.value_or(std::vector<std::string>{})) addresses.push_back(url);
        // These answers are one level deeper: a list of answers, each with its own list of
        // pictures.
        for (const auto& answer : stored->xbAnswerArr().value_or(std::vector<std::vector<std::string>>{}))
            for (const auto& url : answer) addresses.push_back(url);
    }
    ASSERT_FALSE(addresses.empty());
    // unique removes only neighbouring duplicates, so the addresses are sorted first. Without
    // this, a picture shared by several questions would be fetched repeatedly.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    const std::string base = demo().baseURL();
    for (const auto& url : addresses) {
        // An address outside the demo's picture path would make the test depend on another server,
        // so it stops here.
        ASSERT_EQ(url.rfind(base + "/pic/", 0), 0u) << url;
        std::shared_ptr<UIImage> image;
        // The flag is separate from the image because a failed download also calls back, only
        // without an image. Waiting for the image would not tell a failure from a slow answer.
        bool done = false;
        RemoteImageLoader::sharedLoader().downloadImageWithURL(url, [&](std::shared_ptr<UIImage> got) {
            image = got;
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_TRUE(image) << url;
    }
    // This picture is served under a path of its own, so the test makes sure that the stored
    // details really refer to it.
    EXPECT_TRUE(std::find(addresses.begin(), addresses.end(), base + DemoPaperPictureRoutes::bannerPath) !=
                addresses.end());
    // The three paths fail in different ways: one climbs out of its folder, one has the usual form
    // but names a picture that does not exist, and one is an unknown name.
    for (const std::string bad :
         {"/pic/answer/../question/x.png", "/pic/answer/E3-1-99-1.png", "/pic/secret.png"}) {
        bool done = false;
        std::shared_ptr<UIImage> image;
        RemoteImageLoader::sharedLoader().downloadImageWithURL(base + bad, [&](std::shared_ptr<UIImage> got) {
            image = got;
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_FALSE(image) << bad;
    }
}

// The page follows its note: a long note sent (a paste of 10,000 characters, cut to its 200) makes the
// page taller rather than squeezing the question's heading to nothing, and the note deleted after the
// page was shown with it makes it short again rather than stretching the heading.
TEST_F(QuestionScreenTest, ThePageGrowsWithANoteSentAndShrinksWithItDeleted) {
    auto pager = openPager(0);
    // The whole window is checked, not just the page, so a layout fault in the bars around it is
    // reported as well.
    auto findings = [&] {
        std::string text;
        for (const auto& finding : lintLayout(*window_)) text += finding.text() + "\n";
        return text;
    };
    auto heading = driver_.findViewWithText("题目");
    ASSERT_TRUE(heading);
    // The heading's height is the measure for the test: it is squeezed when the page is too short
    // for its content and stretched when the page is too tall.
    const CGFloat headingHeight = heading->bounds().size.height;
    EXPECT_GT(headingHeight, 10);
    EXPECT_EQ(findings(), "");

    driver_.scrollToView(pager->noteView()->inputAnswerButton());
    ASSERT_TRUE(driver_.tap(pager->noteView()->inputAnswerButton()));
    passTime(0.6);
    auto composer = top<ZBPublishViewController>();
    ASSERT_TRUE(composer);
    ASSERT_TRUE(driver_.tap(composer->publishView()->textView()));
    std::string paste, kept;
    for (int i = 0; i < 10000; ++i) paste += "测";
    for (int i = 0; i < 200; ++i) kept += "测";
    // Only 200 of the 10,000 characters stay, still enough to take several lines and change the
    // page's height.
    ASSERT_TRUE(driver_.typeText(paste));
    passTime(3);  // the limit's toast goes
    ASSERT_TRUE(driver_.tap(composer->rightBarButton()));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return navigation_->topViewController() == pager;
    }));
    EXPECT_EQ(findings(), "");
    // The pager was not rebuilt after the post, so the same heading view is checked again, and its
    // height must be unchanged.
    EXPECT_TRUE(driver_.isVisible(*heading));
    EXPECT_EQ(heading->bounds().size.height, headingHeight);
    EXPECT_TRUE(driver_.scrollToText(kept));

    // Shown with the note from the start, then the note deleted.
    const auto& bar = pager->bottomNavView();
    // Going to the next question and back lays the page out anew with the note already in the
    // stored row, a different path from a note that arrives while the page is shown.
    ASSERT_TRUE(driver_.tap(bar->rightButton()));
    waitUntilNothingInFlight();
    settle();
    ASSERT_TRUE(driver_.tap(bar->leftButton()));
    // The detail of the page returned to may still change its height, so it must have arrived
    // before the note is searched and deleted.
    waitUntilNothingInFlight();
    settle();
    ASSERT_TRUE(driver_.scrollToText(kept));
    ASSERT_TRUE(driver_.scrollToView(pager->noteView()->cleanButton()));
    driver_.tap(pager->noteView()->cleanButton());
    // The button for adding a note comes back only when the deletion has been accepted, so the
    // layout is checked after that.
    ASSERT_TRUE(waitForText("添加笔记"));
    settle();
    EXPECT_EQ(findings(), "");
    EXPECT_EQ(heading->bounds().size.height, headingHeight);
}
