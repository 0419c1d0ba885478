/*
 * Keeps a question page, its note and the position bar in step with one index, `currentIndex_`. A
 * tap on the bar goes through previousQuestion or nextQuestion to setCurrentIndex, which clamps
 * the index, has the subclass select that question, scrolls up and refreshes the bar. The subviews
 * are made on first use by their accessors; code that must not create one reads the member
 * instead. Work that finishes later captures the record it began with and compares it with
 * currentRecord() before touching the note, since the user may have stepped on meanwhile.
 */
#include "ZBQuestionPagerViewController.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "AnalyticsClient.h"
#include "ConstraintMaker.h"
#include "KVDImagesAlbumView.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBPublishViewController.h"
#include "ZBQuestionAlbum.h"
#include "ZBQuestionNotes.h"
#include "ZBQuestionPageView.h"

ZBQuestionPagerViewController::ZBQuestionPagerViewController(std::string analyticsPage)
    : analyticsPage_(std::move(analyticsPage)) {}

void ZBQuestionPagerViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    // The same page name has to open and close the logged view; `analyticsPage_` is set in the
    // constructor and not changed afterwards, so this call and the one in viewWillDisappear match.
    AnalyticsClient::sharedInstance().beginLogPageView(analyticsPage_);
}

void ZBQuestionPagerViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView(analyticsPage_);
}

void ZBQuestionPagerViewController::setUpPage(const std::vector<std::shared_ptr<UIView>>& views) {
    contentView()->setBackgroundColor(ZBPalette::backgroundLight());
    contentView()->addSubview(rootScrollView());
    contentView()->addSubview(bottomNavView());
    auto page = std::make_shared<ZBQuestionPageView>();
    auto weak = weakSelfOf(this);
    // The pager holds the page and the page holds this block, so a strong capture would keep both
    // alive for good.
    page->setOnLayout([weak] {
        if (auto self = weak.lock()) self->layoutPage();
    });
    pageView_ = page;
    rootScrollView()->addSubview(pageView_);
    for (const auto& view : views) pageView_->addSubview(view);
    const auto& content = contentView();
    // The constraints refer to `content`, so both views are added to it first. The scroll area
    // ends 45 points above the bottom and the bar is 45 high, so they meet without overlapping;
    // the two numbers change together, along with the 45 in rootScrollView().
    rootScrollView()->makeConstraints([&](ConstraintMaker& make) {
        make.top().left().right().equalTo(content);
        make.bottom().equalTo(content).offset(-45);
    });
    bottomNavView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().bottom().equalTo(content);
        make.height().equalTo(45);
    });
}

void ZBQuestionPagerViewController::showRecord() {
    const ZBQuestionRecord record = currentRecord();
    std::visit(
        [this](const auto& question) {
            // std::monostate has no note accessors, so the branch is dropped for it at compile
            // time; with a plain `if` the generic lambda would not compile.
            if constexpr (!std::is_same_v<std::decay_t<decltype(question)>, std::monostate>) {
                // The call is made for a question without a note too, with an empty text and list,
                // so that the note of the question before does not stay.
                noteView()->renderWithAnswerText(
                    question->noteText().value_or(""),
                    question->notePicsArr().value_or(std::vector<std::string>{}));
            }
        },
        record);
    titleView()->setContent(record);
    questionView()->setContent(record);
    myAnswerView()->setContent(record);
    correctAnswerView()->setContent(record);
}

void ZBQuestionPagerViewController::showPosition() {
    if (!bottomNavView_) return;  // the bar takes the position when it is made
    // With 5 questions and `currentIndex_` 4 the bar gets total 5 and number 5; 4 + 1 < 5 is
    // false, so the right button is off, and 4 > 0 leaves the left one on. Adding 1 to the index,
    // rather than taking 1 from the count, avoids unsigned wrapping when the count is 0.
    bottomNavView_->setTotalNumber(static_cast<int>(questionCount()));
    bottomNavView_->setCurrentNumber(static_cast<int>(currentIndex_) + 1);
    bottomNavView_->rightButton()->setEnabled(currentIndex_ + 1 < questionCount());
    bottomNavView_->leftButton()->setEnabled(currentIndex_ > 0);
}

void ZBQuestionPagerViewController::setCurrentIndex(std::size_t index) {
    const std::size_t count = questionCount();
    // With no questions `count - 1` would wrap to the largest std::size_t and the clamp would let
    // any index through. With 3 questions an index of 7 becomes min(7, 2) = 2.
    if (count == 0) return;
    currentIndex_ = std::min(index, count - 1);
    // The subclass reads `currentIndex_` here, so the clamped index must already be stored.
    selectQuestion();
    scrollToPageTop();
    showPosition();
}

void ZBQuestionPagerViewController::scrollToPageTop() {
    // The scroll area is shared by every page: left where the last page was scrolled to, a shorter page
    // would open past its end, looking empty.
    if (rootScrollView_) rootScrollView_->setContentOffset(rootScrollView_->minimumContentOffset());
}

void ZBQuestionPagerViewController::previousQuestion() {
    // The event is logged before the bounds test, so a call at the first question counts too. The
    // test keeps 0 - 1 from wrapping to a huge index, which setCurrentIndex would clamp to the
    // last question.
    AnalyticsClient::sharedInstance().event(switchEvent());
    if (currentIndex_ > 0) setCurrentIndex(currentIndex_ - 1);
}

void ZBQuestionPagerViewController::nextQuestion() {
    AnalyticsClient::sharedInstance().event(switchEvent());
    if (currentIndex_ + 1 < questionCount()) setCurrentIndex(currentIndex_ + 1);
}

const std::shared_ptr<UIScrollView>& ZBQuestionPagerViewController::rootScrollView() {
    if (!rootScrollView_) {
        // This is only a starting frame, as setUpPage() constrains the area to the content view. A
        // screen 667 points high gives 667 - 64 - 45 = 558.
        const CGRect screen = UIScreen::mainScreen().bounds();
        // Below the status strip and the navigation bar, above the bottom bar.
        rootScrollView_ =
            UIScrollView::create(CGRectMake(0, 0, screen.size.width, screen.size.height - 64 - 45));
        rootScrollView_->setAlwaysBounceVertical(true);
    }
    return rootScrollView_;
}

const std::shared_ptr<ZBQuestionTitleView>& ZBQuestionPagerViewController::titleView() {
    if (!titleView_) titleView_ = ZBQuestionTitleView::create();
    return titleView_;
}

const std::shared_ptr<ZBQuestionView>& ZBQuestionPagerViewController::questionView() {
    if (!questionView_) {
        questionView_ = ZBQuestionView::create();
        // The pager owns this view, so the view gets only a weak way back; owning pointers in both
        // directions would never be released.
        questionView_->setDelegate(std::weak_ptr<ZBQuestionViewDelegate>(weakSelfOf(this)));
    }
    return questionView_;
}

const std::shared_ptr<ZBQuestionAnswerView>& ZBQuestionPagerViewController::myAnswerView() {
    if (!myAnswerView_) {
        myAnswerView_ = ZBQuestionAnswerView::create();
        // Both answer views share one class and one delegate; the tag marks which of the two this
        // is.
        myAnswerView_->setTag(ZBQuestionAnswerView::myAnswerTag);
        myAnswerView_->setDelegate(std::weak_ptr<ZBQuestionAnswerViewDelegate>(weakSelfOf(this)));
    }
    return myAnswerView_;
}

const std::shared_ptr<ZBQuestionAnswerView>& ZBQuestionPagerViewController::correctAnswerView() {
    if (!correctAnswerView_) {
        correctAnswerView_ = ZBQuestionAnswerView::create();
        correctAnswerView_->setTag(ZBQuestionAnswerView::correctAnswerTag);
        correctAnswerView_->setDelegate(std::weak_ptr<ZBQuestionAnswerViewDelegate>(weakSelfOf(this)));
    }
    return correctAnswerView_;
}

const std::shared_ptr<ZBWrongQuestionNoteView>& ZBQuestionPagerViewController::noteView() {
    if (!noteView_) {
        noteView_ = ZBWrongQuestionNoteView::create();
        auto weak = weakSelfOf(this);
        addWeakTarget(noteView_->inputAnswerButton(), weak,
                      &ZBQuestionPagerViewController::inputAnswerButtonAction);
        addWeakTarget(noteView_->cleanButton(), weak, &ZBQuestionPagerViewController::noteViewCleanAction);
    }
    return noteView_;
}

const std::shared_ptr<ZBPracticeBottomNavView>& ZBQuestionPagerViewController::bottomNavView() {
    if (!bottomNavView_) {
        bottomNavView_ = ZBPracticeBottomNavView::create();
        bottomNavView_->setBackgroundColor(UIColor::whiteColor());
        // Runs after `bottomNavView_` is set, because showPosition() returns at once while it is
        // empty. A bar made after setCurrentIndex() therefore still starts with the current
        // position.
        showPosition();
        auto weak = weakSelfOf(this);
        addWeakTarget(bottomNavView_->rightButton(), weak, &ZBQuestionPagerViewController::nextQuestion);
        addWeakTarget(bottomNavView_->leftButton(), weak, &ZBQuestionPagerViewController::previousQuestion);
    }
    return bottomNavView_;
}

const std::shared_ptr<KVDImagesAlbumView>& ZBQuestionPagerViewController::imagesAlbumView() {
    if (!imagesAlbumView_) imagesAlbumView_ = KVDImagesAlbumView::create(UIScreen::mainScreen().bounds());
    return imagesAlbumView_;
}

void ZBQuestionPagerViewController::inputAnswerButtonAction() {
    auto weak = weakSelfOf(this);
    // The question is read in postNote(), when the composer calls back, and not here when it
    // opens.
    ZBQuestionNotes::openComposer(navigationController(), [weak](ZBPublishViewController& composer) {
        if (auto self = weak.lock()) self->postNote(composer);
    });
}

void ZBQuestionPagerViewController::postNote(ZBPublishViewController& composer) {
    // The note belongs to the question shown when it was sent; the note is stored on it even when the
    // pager has closed by the time the answer comes.
    const ZBQuestionRecord question = currentRecord();
    auto weak = weakSelfOf(this);
    ZBQuestionNotes::Posted shown = [weak, question](const std::string& text,
                                                     const std::vector<std::string>& urls) {
        // Records compare by the kind held and the pointer, not by their fields. If the user sends
        // from one question and steps to the next before the answer comes, the pointers differ and
        // the note view is left alone.
        if (auto self = weak.lock(); self && self->currentRecord() == question)
            self->noteView()->renderWithAnswerText(text, urls);
    };
    std::visit(
        [&](const auto& record) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(record)>, std::monostate>) {
                if (record) ZBQuestionNotes::post(composer, record, shown);
            }
        },
        question);
}

void ZBQuestionPagerViewController::noteViewCleanAction() {
    const ZBQuestionRecord question = currentRecord();
    // Without a record no deletion would start and `done` would not run, so this returns before
    // the loading view goes up.
    if (!ZBQuestionRecordFields::isRecord(question)) return;
    showLoadingView();
    auto weak = weakSelfOf(this);
    auto done = [weak, question](bool deleted) {
        auto self = weak.lock();
        if (!self) return;
        self->hideLoadingView();
        // The loading view is taken down whatever the outcome, but the note is cleared only after
        // a successful deletion and only while its question is still the one shown.
        if (deleted && self->currentRecord() == question) self->noteView()->cleanAllAnswer();
    };
    std::visit(
        [&](const auto& record) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(record)>, std::monostate>) {
                // `record` needs no null test here, unlike in postNote(), because isRecord() has
                // already ruled out a null pointer.
                ZBQuestionNotes::remove(record, done);
            }
        },
        question);
}

std::vector<std::string> ZBQuestionPagerViewController::albumKeys(long index, long* startPage) const {
    const ZBQuestionRecord record = currentRecord();
    // This return leaves `*startPage` untouched, so the caller sets it beforehand, as
    // showBigImagesWithIndex() does with 0.
    if (!ZBQuestionRecordFields::isRecord(record)) return {};
    // This method is const and cannot make the answer views, so it reads the members; a view not
    // made yet contributes an empty picture key.
    return ZBQuestionAlbum::keys(
        ZBQuestionRecordFields::pictureArr(record), ZBQuestionRecordFields::myAnswerArr(record),
        myAnswerView_ ? myAnswerView_->pictureKey() : "",
        correctAnswerView_ ? correctAnswerView_->pictureKey() : "", index, startPage);
}

void ZBQuestionPagerViewController::showBigImagesWithIndex(long index) {
    long start = 0;
    const auto keys = albumKeys(index, &start);
    // Without keys the album view is not even created, and the tap does nothing.
    if (!keys.empty()) ZBQuestionAlbum::show(imagesAlbumView(), keys, start);
}
