// The wrong-question detail pager: the stored mode, practice with choice and written questions, review,
// the mode menu, mastering pages away, the bar's buttons (another question opens at its top), a note written
// from the pager (also when the pager closes before it is stored, and when the account's file is set aside
// while it is written), and the album.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "KVDImagesAlbumView.h"
#include "NSFileManager.h"
#include "NSNotificationCenter.h"
#include "SQLiteDatabaseQueue.h"
#include "UnwritableStore.h"
#include "WrongBookTestSupport.h"
#include "ZBDataBaseUtility.h"
#include "ZBPublishView.h"
#include "ZBPublishViewController.h"
#include "ZBPullSelectionView.h"
#include "ZBWrongQuestionDetailViewController.h"

namespace {

class DetailPagerTest : public WrongBookFixture {
protected:
    void SetUp() override {
        WrongBookFixture::SetUp();
        storeBook();
        math_ = subject("数学");
        ASSERT_TRUE(math_);
        // The newest semester's questions, as the list shows them.
        semester_ = ZBWrongQuestionService::fetchQuestionListWithSubject("数学", false)->front();
        ASSERT_GE(semester_.size(), 3u);
    }
    std::shared_ptr<ZBWQQuestionModel> firstOfType(long type) {
        for (const auto& q : semester_)
            if (q->type() == type) return q;
        return nullptr;
    }
    std::shared_ptr<ZBWrongQuestionDetailViewController> open(
        const std::shared_ptr<ZBWQQuestionModel>& question,
        std::vector<std::shared_ptr<ZBWQQuestionModel>> pages) {
        auto pager =
            push(std::make_shared<ZBWrongQuestionDetailViewController>(question, math_, std::move(pages)));
        passTime(0.3);
        return pager;
    }
    std::shared_ptr<ZBWrongQuestionDetailViewController> open(
        const std::shared_ptr<ZBWQQuestionModel>& question) {
        return open(question, semester_);
    }
    // Opens the note composer from the page, types the note and sends it; the composer, or null when it
    // did not open.
    std::shared_ptr<ZBPublishViewController> sendNote(ZBWrongQuestionDetailViewController& pager,
                                                      const std::string& text) {
        if (!driver_.tap(pager.noteView()->inputAnswerButton())) return nullptr;
        passTime(0.5);
        auto composer = top<ZBPublishViewController>();
        if (!composer || !driver_.tap(composer->publishView()->textView())) return nullptr;
        driver_.typeText(text);
        if (!driver_.tap(composer->rightBarButton())) return nullptr;
        return composer;
    }
    // Shown on the page, scrolled to as a person would when the sheets push it below the screen.
    bool visible(const std::shared_ptr<UIView>& view) {
        return driver_.isVisible(*view) || (!view->isHidden() && driver_.scrollToView(view));
    }
    // Scrolls the page to its end as a finger would; whether it moved at all.
    bool scrollToEnd(ZBWrongQuestionDetailViewController& pager) {
        waitUntilNothingInFlight();  // the answer sheets arrive and lengthen the page
        settle();
        auto scroll = pager.rootScrollView();
        for (int i = 0; i < 40 && scroll->contentOffset().y < scroll->maximumContentOffset().y - 0.5; ++i) {
            driver_.scroll(scroll, 0, 300);
            settle();
        }
        return scroll->contentOffset().y > 0 &&
               scroll->contentOffset().y >= scroll->maximumContentOffset().y - 0.5;
    }
    void confirmMastered() {
        ASSERT_TRUE(driver_.tapText("标记掌握"));
        passTime(0.5);
        ASSERT_TRUE(driver_.tapText("放入回收站"));
        settleUntil([&] { return requestsTo(ZBWrongQuestionService::markPath) > marks_; });
        waitUntilNothingInFlight();  // the demo logs a request before it answers
        ++marks_;
        passTime(0.5);
    }
    std::shared_ptr<ZBWQSubjectsModel> math_;
    std::vector<std::shared_ptr<ZBWQQuestionModel>> semester_;
    std::size_t marks_ = 0;
};

TEST_F(DetailPagerTest, AFirstOpeningStoresPracticeAndAChoiceQuestionIsAnsweredAgain) {
    ASSERT_TRUE(math_->isPractice().isNull());
    auto choice = firstOfType(ZBWrongQuestionDetailViewController::choiceType);
    ASSERT_TRUE(choice);
    auto pager = open(choice);
    EXPECT_EQ(subject("数学")->isPractice(), Value(1));
    EXPECT_EQ(pager->modelButton()->titleForState(UIControlStateNormal), "练习模式");
    EXPECT_TRUE(visible(pager->selectionView()));
    EXPECT_TRUE(showsText("想好了，再提交"));
    EXPECT_FALSE(visible(pager->myAnswerView()));
    EXPECT_FALSE(visible(pager->correctAnswerView()));
    EXPECT_FALSE(visible(pager->noteView()));

    ASSERT_TRUE(driver_.tapText("提交答案"));
    EXPECT_TRUE(toastContains("请选择答案"));
    passTime(1.5);  // the toast goes
    EXPECT_TRUE(visible(pager->selectionView()->collectionView()));
    EXPECT_TRUE(visible(pager->submitView()));

    const std::string right =
        ZBWrongQuestionDetailSelectionView::handleAnswerText(choice->answer().value_or(""));
    ASSERT_FALSE(right.empty());
    for (char letter : right) ASSERT_TRUE(driver_.tapText(std::string(1, letter)));
    ASSERT_TRUE(driver_.tapText("提交答案"));
    settle();
    EXPECT_TRUE(showsText("练习结果"));
    EXPECT_TRUE(driver_.findViewContainingText("正确答案是" + right + "，你选择了" + right + "，回答正确"));
    EXPECT_FALSE(visible(pager->submitView()));
    EXPECT_FALSE(visible(pager->myAnswerView()));
    EXPECT_TRUE(visible(pager->noteView()));
    EXPECT_EQ(events(), (std::vector<std::string>{"click_errors_collection_practice_submit",
                                                  "click_errors_collection_practice_submit"}));
}

TEST_F(DetailPagerTest, AWrittenQuestionShowsItsAnswersOnAskingAndReviewShowsThemAtOnce) {
    auto written = firstOfType(ZBWrongQuestionDetailViewController::writtenType);
    ASSERT_TRUE(written);
    auto pager = open(written);
    EXPECT_FALSE(visible(pager->selectionView()));
    EXPECT_TRUE(showsText("先验算，再查看"));
    EXPECT_FALSE(visible(pager->correctAnswerView()));
    ASSERT_TRUE(driver_.tapText("查看答案"));
    settle();
    EXPECT_FALSE(visible(pager->submitView()));
    EXPECT_TRUE(visible(pager->myAnswerView()));
    EXPECT_TRUE(visible(pager->correctAnswerView()));
    EXPECT_TRUE(visible(pager->noteView()));
    back();

    // Review mode, stored for the subject: everything at once, for either type.
    math_->setIsPractice(Value(0));
    for (const auto& question : {written, firstOfType(ZBWrongQuestionDetailViewController::choiceType)}) {
        pager = open(question);
        EXPECT_EQ(pager->modelButton()->titleForState(UIControlStateNormal), "复习模式");
        EXPECT_FALSE(visible(pager->submitView()));
        EXPECT_FALSE(visible(pager->selectionView()));
        EXPECT_TRUE(visible(pager->myAnswerView()));
        EXPECT_TRUE(visible(pager->noteView()));
        back();
    }
}

TEST_F(DetailPagerTest, TheModeMenuSwitchesWithAnOverlayStoresPerSubjectAndPreselects) {
    auto pager = open(firstOfType(ZBWrongQuestionDetailViewController::choiceType));
    ASSERT_TRUE(driver_.tap(pager->modelButton()));
    passTime(0.5);
    auto menu = pager->pullSelectView();
    ASSERT_TRUE(menu->isShowed());
    EXPECT_TRUE(menu->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))->isSelected());
    ASSERT_TRUE(driver_.tap(menu->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0))));
    passTime(0.3);
    EXPECT_TRUE(driver_.findViewContainingText("回顾错题答案，方便掌握知识~"));
    EXPECT_EQ(subject("数学")->isPractice(), Value(0));
    EXPECT_TRUE(visible(pager->myAnswerView()));
    EXPECT_FALSE(visible(pager->selectionView()));
    passTime(1.5);
    EXPECT_FALSE(driver_.findViewContainingText("回顾错题答案，方便掌握知识~"));
    back();

    auto again = open(semester_.front());
    ASSERT_TRUE(driver_.tap(again->modelButton()));
    passTime(0.5);
    EXPECT_TRUE(again->pullSelectView()
                    ->tableView()
                    ->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0))
                    ->isSelected());
}

// Toasts on the manual clock: one stays until time is passed, however slow the machine.
class DetailPagerToastTest : public DetailPagerTest {
protected:
    DetailPagerToastTest() { needs_.manualClock = true; }
};

// A mode the store refuses holds on the page and is told with the storage text once a visit: the first
// opening's practice mode and a switch from the menu make one tell, the next visit tells again, and the
// subject's stored row keeps no mode.
TEST_F(DetailPagerToastTest, AModeTheStoreRefusesHoldsOnThePageAndIsToldOnceAVisit) {
    auto storageToasts = [&] { return driver_.countVisibleText(ZBNetWorkError::storageFailureText); };
    UnwritableStore refusing(ZBWQSubjectsModel::cls());
    auto pager = open(firstOfType(ZBWrongQuestionDetailViewController::choiceType));
    EXPECT_EQ(storageToasts(), 1);
    EXPECT_EQ(pager->modelButton()->titleForState(UIControlStateNormal), "练习模式");
    passTime(3);  // the toast goes
    ASSERT_EQ(storageToasts(), 0);
    ASSERT_TRUE(driver_.tap(pager->modelButton()));
    passTime(0.5);
    ASSERT_TRUE(driver_.tap(
        pager->pullSelectView()->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0))));
    passTime(0.3);
    EXPECT_EQ(pager->modelButton()->titleForState(UIControlStateNormal), "复习模式");
    EXPECT_TRUE(visible(pager->myAnswerView()));
    EXPECT_EQ(storageToasts(), 0);
    back();
    passTime(3);

    open(semester_.front());
    EXPECT_EQ(storageToasts(), 1);
    refusing.release();
    EXPECT_TRUE(subject("数学")->isPractice().isNull());
}

TEST_F(DetailPagerTest, MasteringTakesPagesAwayAndTheLastOneClosesThePager) {
    std::vector<std::shared_ptr<ZBWQQuestionModel>> pages(semester_.begin(), semester_.begin() + 3);
    const auto a = pages[0], b = pages[1], c = pages[2];
    auto pager = open(b, pages);
    EXPECT_TRUE(showsText("2/3"));
    EXPECT_TRUE(pager->bottomNavView()->leftButton()->isEnabled());
    // A middle page: the next question moves into its place.
    confirmMastered();
    EXPECT_EQ(pager->currentQuestionModel(), c);
    EXPECT_TRUE(showsText("2/2"));
    EXPECT_FALSE(pager->bottomNavView()->rightButton()->isEnabled());
    EXPECT_TRUE(question(b->questionId().value_or(""))->master());
    // The last page: the new last page shows.
    confirmMastered();
    EXPECT_EQ(pager->currentQuestionModel(), a);
    EXPECT_TRUE(showsText("1/1"));
    EXPECT_FALSE(pager->bottomNavView()->leftButton()->isEnabled());
    EXPECT_FALSE(pager->bottomNavView()->rightButton()->isEnabled());
    // The only page: the pager closes; the list's array is untouched.
    confirmMastered();
    EXPECT_FALSE(top<ZBWrongQuestionDetailViewController>());
    EXPECT_EQ(pages.size(), 3u);
    for (const auto& q : {a, b, c}) EXPECT_TRUE(question(q->questionId().value_or(""))->master());

    // A mark that fails keeps the page.
    failHTTP(ZBWrongQuestionService::markPath);
    pager = open(semester_[3 % semester_.size()], semester_);
    const auto shown = pager->currentQuestionModel();
    confirmMastered();
    EXPECT_EQ(pager->currentQuestionModel(), shown);
    EXPECT_EQ(top<ZBWrongQuestionDetailViewController>(), pager);
}

TEST_F(DetailPagerTest, TheBarStepsBetweenPagesWithinTheSemester) {
    auto pager = open(semester_.front());
    EXPECT_FALSE(pager->bottomNavView()->leftButton()->isEnabled());
    ASSERT_TRUE(driver_.tap(pager->bottomNavView()->rightButton()));
    settle();
    EXPECT_EQ(pager->currentQuestionModel(), semester_[1]);
    EXPECT_TRUE(showsText("2/" + std::to_string(semester_.size())));
    EXPECT_EQ(events().back(), "switch_errors_collection_practice_detail");
}

// The scroll area is shared by the pages: another question opens at its top, not where the last one
// was left, past the end of a shorter page.
TEST_F(DetailPagerTest, AnotherQuestionOpensAtItsTopWhereverTheLastWasScrolledTo) {
    auto atTop = [&](ZBWrongQuestionDetailViewController& pager) {
        settle();
        return pager.rootScrollView()->contentOffset().y ==
                   pager.rootScrollView()->minimumContentOffset().y &&
               driver_.isVisible(*pager.titleView());
    };
    // Practice mode: a written question's answers asked for, read to the end, then the next question.
    auto written = std::find_if(semester_.begin(), semester_.end() - 1, [](const auto& q) {
        return q->type() == ZBWrongQuestionDetailViewController::writtenType;
    });
    ASSERT_NE(written, semester_.end() - 1);
    auto pager = open(*written);
    ASSERT_TRUE(driver_.tapText("查看答案"));
    ASSERT_TRUE(scrollToEnd(*pager));
    ASSERT_TRUE(driver_.tap(pager->bottomNavView()->rightButton()));
    EXPECT_EQ(pager->currentQuestionModel(), *(written + 1));
    EXPECT_TRUE(atTop(*pager));
    back();

    // Review mode, every page whole: either button.
    math_->setIsPractice(Value(0));
    for (const bool next : {true, false}) {
        SCOPED_TRACE(next ? "下一题" : "上一题");
        pager = open(semester_[1]);
        ASSERT_TRUE(scrollToEnd(*pager));
        const auto& bar = pager->bottomNavView();
        ASSERT_TRUE(driver_.tap(next ? bar->rightButton() : bar->leftButton()));
        EXPECT_EQ(pager->currentQuestionModel(), semester_[next ? 2 : 0]);
        EXPECT_TRUE(atTop(*pager));
        back();
    }

    // The same page shown afresh in practice mode, its answers hidden again.
    pager = open(semester_[1]);
    ASSERT_TRUE(scrollToEnd(*pager));
    ASSERT_TRUE(driver_.tap(pager->modelButton()));
    passTime(0.5);
    ASSERT_TRUE(driver_.tap(
        pager->pullSelectView()->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))));
    passTime(0.3);
    EXPECT_TRUE(pager->isPractice());
    EXPECT_TRUE(atTop(*pager));
}

TEST_F(DetailPagerTest, ANoteWrittenHereIsStoredOnTheQuestionAndShownThenDeleted) {
    math_->setIsPractice(Value(0));
    auto target = semester_.front();
    auto pager = open(target);
    auto composer = sendNote(*pager, "先画图");
    ASSERT_TRUE(composer);
    EXPECT_TRUE(settleUntil([&] { return top<ZBWrongQuestionDetailViewController>() == pager; }));
    passTime(0.5);
    auto stored = question(target->questionId().value_or(""));
    EXPECT_EQ(stored->noteText(), "先画图");
    EXPECT_TRUE(showsText("我的笔记"));
    for (const auto& request : demo().requests())
        if (request.path == ZBWrongQuestionService::notePath) {
            EXPECT_NE(request.body.find("pictures=&"), std::string::npos) << request.body;
        }

    ASSERT_TRUE(driver_.tap(pager->noteView()->cleanButton()));
    settleUntil([&] { return question(target->questionId().value_or(""))->noteText() == ""; });
    passTime(0.3);
    EXPECT_TRUE(showsText("添加笔记"));
}

TEST_F(DetailPagerTest, ANoteSentJustBeforeThePagerClosesIsStoredWithoutKeepingThePager) {
    math_->setIsPractice(Value(0));
    auto target = semester_.front();
    auto pager = open(target);
    auto composer = sendNote(*pager, "回去再看");
    ASSERT_TRUE(composer);
    // Back to the book before the answer comes: nothing holds the pager any more.
    navigation_->popToRootViewControllerAnimated(false);
    std::weak_ptr<ZBWrongQuestionDetailViewController> closed = pager;
    pager.reset();
    composer.reset();
    EXPECT_TRUE(
        settleUntil([&] { return question(target->questionId().value_or(""))->noteText() == "回去再看"; }));
    // The note is stored before the answer's last blocks have run on the main queue, and screen
    // transitions still under way keep their screens until they end (a short while in real time here);
    // once both are over, nothing may hold the closed pager.
    EXPECT_TRUE(settleUntil([&] {
        waitUntilNothingInFlight();
        settle();
        return closed.expired();
    }));
}

// The note is being written when a damaged file is put in place of the account's and met (by a read): the
// new file holds nothing of the book, and the note sent then is stored there, on its question.
TEST_F(DetailPagerTest, ANoteWrittenWhileTheFileIsSetAsideIsStoredInTheNewFile) {
    math_->setIsPractice(Value(0));
    auto target = semester_.front();
    const std::string id = target->questionId().value_or("");
    auto pager = open(target);
    ASSERT_TRUE(driver_.tap(pager->noteView()->inputAnswerButton()));
    passTime(0.5);
    auto composer = top<ZBPublishViewController>();
    ASSERT_TRUE(composer);
    ASSERT_TRUE(driver_.tap(composer->publishView()->textView()));
    driver_.typeText("先画图");

    std::atomic<int> setAside{0};
    NSNotificationCenter::defaultCenter().addObserver(
        this, ZBDataBaseUtility::accountFileSetAsideNotification, [&](const NSNotification&) { ++setAside; });
    const std::string path = ModelObject::queueFor(ZBWQQuestionModel::cls())->path();
    auto contents = NSFileManager::defaultManager().contentsAtPath(path);
    ASSERT_TRUE(contents && contents->size() > 100);
    std::string bytes(contents->begin(), contents->end());
    std::fill(bytes.begin(), bytes.begin() + 100, 'x');
    ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(path, bytes));
    EXPECT_FALSE(question(id));
    NSNotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_EQ(setAside, 1);

    ASSERT_TRUE(driver_.tap(composer->rightBarButton()));
    EXPECT_TRUE(settleUntil([&] {
        auto stored = question(id);
        return stored && stored->noteText() == "先画图";
    }));
    auto stored = question(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->subject(), target->subject());
    EXPECT_EQ(stored->examName(), target->examName());
}

TEST_F(DetailPagerTest, ATapOnTheQuestionPicturesOpensTheAlbumAtThem) {
    math_->setIsPractice(Value(0));
    auto pager = open(semester_.front());
    long start = -1;
    const auto keys = pager->albumKeys(0, &start);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(start, 0);
    pager->showBigImagesWithIndex(0);
    settle();
    auto album = pager->imagesAlbumView();
    EXPECT_TRUE(album->superview());
    EXPECT_EQ(album->currentIndex(), 0);
    EXPECT_EQ(album->images(), keys);
}

}  // namespace
