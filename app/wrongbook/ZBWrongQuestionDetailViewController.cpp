/*
 * Pages through an array of questions in two modes, practice and review, by showing and hiding one
 * fixed set of views. selectQuestion takes the question at currentIndex_, and reloadData decides
 * from the mode and the question's type which views are visible. After views are shown or hidden,
 * remakePageConstraints chains the visible ones and layoutPage then sizes the page from their
 * frames, so new code that changes visibility needs both calls in that order. The constructor sets
 * mode and index before the page is built, and loaded_ holds reloadData back until viewDidLoad has
 * built it.
 */
#include "ZBWrongQuestionDetailViewController.h"

#include <algorithm>

#include "AnalyticsClient.h"
#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "NSParagraphStyle.h"
#include "UIApplication.h"
#include "UIButton+Margin.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBAlertView.h"
#include "ZBPalette.h"
#include "ZBPullSelectionView.h"
#include "ZBToast.h"
#include "ZBWrongQuestionService.h"

namespace {

const char* const kPage = "page_wrongQuestionDetailPage";

// Read at each call rather than cached, so every layout pass works with the width the screen
// reports at that moment.
CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

}  // namespace

ZBWrongQuestionDetailViewController::ZBWrongQuestionDetailViewController(
    std::shared_ptr<ZBWQQuestionModel> question, std::shared_ptr<ZBWQSubjectsModel> subjectModel,
    QuestionList questions)
    : ZBQuestionPagerViewController(kPage),
      questionArray_(std::move(questions)),
      subjectModel_(std::move(subjectModel)) {
    // The mode first: a subject without one is stored as practice mode at its first opening.
    const Value& stored = subjectModel_->isPractice();
    // A null value counts as practice mode. Going through setIsPractice hands the mode to the
    // store even when it was just read from there. modelButton_ is still null here, so no title is
    // set yet.
    setIsPractice(stored.isNull() ? true : stored.boolValue());
    // Compares pointers, not question ids: a separate copy of the same question is not found and
    // the pager opens at index 0. For the third entry the iterator difference gives index 2.
    auto found = std::find(questionArray_.begin(), questionArray_.end(), question);
    setCurrentIndex(found == questionArray_.end() ? 0
                                                  : static_cast<std::size_t>(found - questionArray_.begin()));
}

std::shared_ptr<NSAttributedString> ZBWrongQuestionDetailViewController::switchText(bool practice) {
    auto text = std::make_shared<NSMutableAttributedString>();
    const auto font14 = UIFont::systemFontOfSize(14);
    text->appendAttributedString(NSAttributedString(
        "已切换为：",
        {{NSFontAttributeName, font14}, {NSForegroundColorAttributeName, ZBPalette::textDark()}}));
    text->appendAttributedString(NSAttributedString(
        practice ? practiceTitle : reviewTitle,
        {{NSFontAttributeName, font14}, {NSForegroundColorAttributeName, ZBPalette::brandRed()}}));
    text->appendAttributedString(NSAttributedString(
        std::string("\n") + (practice ? "再做一遍错题，不要跌倒两次~" : "回顾错题答案，方便掌握知识~"),
        {{NSFontAttributeName, UIFont::systemFontOfSize(12)},
         {NSForegroundColorAttributeName, ZBPalette::textMedium()}}));
    // The paragraph style goes on last because its range has to cover the finished length of all
    // three pieces. It centres both lines and puts 8 points between the mode line and the hint.
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(8);
    style->setAlignment(NSTextAlignment::Center);
    text->addAttributes({{NSParagraphStyleAttributeName, style}}, NSMakeRange(0, text->length()));
    return text;
}

void ZBWrongQuestionDetailViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("错题详情");
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default, true);
    setUpSubViews();
    // Must follow setUpSubViews and precede reloadData, which returns at once while this is false.
    loaded_ = true;
    reloadData();
}

void ZBWrongQuestionDetailViewController::viewWillDisappear(bool animated) {
    ZBQuestionPagerViewController::viewWillDisappear(animated);
    // Ends the visit for the refusal messages, so a mode refused after the page is shown again can
    // be told anew.
    refusals_.endVisit();
}

void ZBWrongQuestionDetailViewController::setUpSubViews() {
    navigationBar()->addSubview(modelButton());
    addWeakTarget(titleView()->masterButton(), weakSelfOf(this),
                  &ZBWrongQuestionDetailViewController::masterButtonAction);
    for (const auto& answer : {myAnswerView(), correctAnswerView()})
        setBottomLineWithColor(*answer, ZBPalette::separatorGrey(), 0.5, 14, 14);
    // This order is just how the views are added to the page. Their order from top to bottom comes
    // from the list in remakePageConstraints, so a new page view has to be entered in both.
    setUpPage({titleView(), questionView(), correctAnswerView(), myAnswerView(), submitView(),
               selectionView(), noteView()});
    const auto& bar = navigationBar();
    // Set after modelButton has been added to the bar, since constraints between two views need
    // them in one hierarchy.
    modelButton()->makeConstraints([&](ConstraintMaker& make) {
        make.top().bottom().equalTo(bar);
        make.right().equalTo(bar).offset(-14);
    });
}

// The visible views one under the other, in page order; hidden ones stay out of the chain.
void ZBWrongQuestionDetailViewController::remakePageConstraints() {
    const std::vector<std::shared_ptr<UIView>> order{titleView(),  questionView(), selectionView(),
                                                     submitView(), myAnswerView(), correctAnswerView(),
                                                     noteView()};
    // Holds the last visible view so far. A hidden view is pinned to the top of the page and never
    // becomes the anchor, so it leaves no gap. For a choice question in practice mode the chain is
    // title, question, selection, submit; the two answer views and the note wait at the top,
    // hidden.
    std::shared_ptr<UIView> above;
    const CGFloat width = screenWidth();
    for (const auto& view : order) {
        view->remakeConstraints([&](ConstraintMaker& make) {
            if (view->isHidden() || !above)
                make.top().equalTo(pageView_);
            else
                make.top().equalTo(above, Attribute::Bottom);
            make.left().equalTo(pageView_);
            make.width().equalTo(width);
            // Just these two rows get a fixed height here. The 97 must agree with the offsets
            // inside submitView, whose bottom line is drawn at 96.5.
            if (view == titleView()) make.height().equalTo(45);
            if (view == submitView()) make.height().equalTo(97);
        });
        if (!view->isHidden()) above = view;
    }
}

// Takes the largest bottom edge among the shown subviews as the page height and adds 20 points of
// scroll room below. If the lowest shown view ends at 600, the page is 600 high and the scroll
// content 620. Hidden views are skipped, as their frames may still reach further down.
void ZBWrongQuestionDetailViewController::layoutPage() {
    if (!pageView_) return;
    const CGFloat width = screenWidth();
    // The page ends at its lowest shown view (the chain has no bottom of its own).
    CGFloat height = 0;
    for (const auto& view : pageView_->subviews())
        if (!view->isHidden()) height = std::max(height, CGRectGetMaxY(view->frame()));
    pageView_->setFrame(CGRectMake(0, 0, width, height));
    rootScrollView()->setContentSize(CGSizeMake(width, height + 20));
}

const std::shared_ptr<ZBWrongQuestionDetailSelectionView>&
ZBWrongQuestionDetailViewController::selectionView() {
    // Created at first use and hidden from the start; reloadData reveals it for a choice question
    // in practice mode.
    if (!selectionView_) {
        selectionView_ = ZBWrongQuestionDetailSelectionView::create();
        selectionView_->setHidden(true);
    }
    return selectionView_;
}

// Built at first use. The accessors submitLabel() and submitButton() run before the constraints,
// which read the members directly and would meet null pointers otherwise. The heights add up to
// the 97 set in remakePageConstraints: the label spans 15 to 30, the button 42 to 82, and the
// half-point line ends at 97.
const std::shared_ptr<UIView>& ZBWrongQuestionDetailViewController::submitView() {
    if (!submitView_) {
        submitView_ = UIView::create();
        submitView_->setBackgroundColor(ZBPalette::backgroundLight());
        submitView_->addSubview(submitLabel());
        submitView_->addSubview(submitButton());
        auto line = UIView::create(CGRectMake(0, 96.5, screenWidth(), 0.5));
        line->setBackgroundColor(ZBPalette::borderGrey());
        submitView_->addSubview(line);
        submitLabel_->makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(submitView_).offset(15);
            make.left().equalTo(submitView_).offset(14);
            make.right().equalTo(submitView_).offset(-14);
            make.height().equalTo(15);
        });
        submitButton_->makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(submitView_).offset(42);
            make.left().equalTo(submitView_).offset(14);
            make.right().equalTo(submitView_).offset(-14);
            make.height().equalTo(40);
        });
    }
    return submitView_;
}

const std::shared_ptr<UILabel>& ZBWrongQuestionDetailViewController::submitLabel() {
    if (!submitLabel_) {
        submitLabel_ = UILabel::create();
        submitLabel_->setFont(UIFont::systemFontOfSize(14));
        submitLabel_->setTextColor(ZBPalette::textSoft());
    }
    return submitLabel_;
}

const std::shared_ptr<UIButton>& ZBWrongQuestionDetailViewController::submitButton() {
    if (!submitButton_) {
        submitButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        submitButton_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        submitButton_->setTitleColor(ZBPalette::textTitle(), UIControlStateNormal);
        // One-pixel images are stretched over the button so that each state gets its own fill
        // colour. Clipping is needed as well, because the corner radius alone would not cut the
        // corners of a background image.
        submitButton_->setBackgroundImage(imageWithColor(ZBPalette::brandYellow(), CGSizeMake(1, 1)),
                                          UIControlStateNormal);
        submitButton_->setBackgroundImage(imageWithColor(ZBPalette::amber(), CGSizeMake(1, 1)),
                                          UIControlStateHighlighted);
        submitButton_->layer()->setCornerRadius(3);
        submitButton_->setClipsToBounds(true);
        addWeakTarget(submitButton_, weakSelfOf(this),
                      &ZBWrongQuestionDetailViewController::submitButtonPressed);
    }
    return submitButton_;
}

const std::shared_ptr<UIButton>& ZBWrongQuestionDetailViewController::modelButton() {
    if (!modelButton_) {
        modelButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        modelButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        modelButton_->setTitleColor(ZBPalette::textTitle(), UIControlStateNormal);
        // The title comes from isPractice_, which the constructor has set before this button
        // exists; later changes reach it through setIsPractice.
        modelButton_->setTitle(isPractice_ ? practiceTitle : reviewTitle, UIControlStateNormal);
        modelButton_->setImage(UIImage::imageNamed("wrong_question_putdown"), UIControlStateNormal);
        addTitleMarginToImageWithPadding(*modelButton_, 5);
        reverseTitleAndImage(*modelButton_);
        addWeakTarget(modelButton_, weakSelfOf(this),
                      &ZBWrongQuestionDetailViewController::changeModelAction);
    }
    return modelButton_;
}

const std::shared_ptr<ZBPullSelectionView>& ZBWrongQuestionDetailViewController::pullSelectView() {
    if (!pullSelectView_) {
        pullSelectView_ = ZBPullSelectionView::create();
        // The order of the titles fixes the meaning of the row numbers: chooseMode takes row 0 as
        // practice and any other row as review. The preselected index below follows the same
        // order.
        pullSelectView_->setDataArr({practiceTitle, reviewTitle});
        pullSelectView_->setItemSize(CGSizeMake(105, 44));
        pullSelectView_->setItemTitleFont(UIFont::systemFontOfSize(14));
        pullSelectView_->setItemTitleDefaultColor(ZBPalette::textTitle());
        pullSelectView_->setItemTitleSelectColor(ZBPalette::textTitle());
        pullSelectView_->setItemTitleHighlightedColor(ZBPalette::brandRed());
        pullSelectView_->selectItemWithIndex(isPractice_ ? 0 : 1);
        auto weakSelf = weakSelfOf(this);
        // Set after the preselection, so marking the current mode while the menu is built cannot
        // run chooseMode. The weak capture keeps the menu, which the pager owns, from keeping the
        // pager alive in turn.
        pullSelectView_->setSelectActionBlock([weakSelf](long row) {
            if (auto self = weakSelf.lock()) self->chooseMode(row);
        });
    }
    return pullSelectView_;
}

// Puts the page into its unanswered state for the current mode and question type. In practice mode
// type 2 shows the grid and the submit bar, type 1 the submit bar alone. Review mode, or another
// type such as 3, shows answers and note without a submit bar. submitButtonPressed later changes
// the visibility set here, and calling this again undoes that.
void ZBWrongQuestionDetailViewController::reloadData() {
    if (!loaded_ || !currentQuestionModel_) return;
    const auto& question = currentQuestionModel_;
    showRecord();
    const bool practiceChoice = isPractice_ && question->type() == choiceType;
    const bool practiceWritten = isPractice_ && question->type() == writtenType;
    selectionView()->setHidden(!practiceChoice);
    if (practiceChoice) selectionView()->setContent(question);
    submitView()->setHidden(!practiceChoice && !practiceWritten);
    submitLabel()->setText(practiceChoice ? "想好了，再提交" : "先验算，再查看");
    submitButton()->setTitle(practiceChoice ? "提交答案" : "查看答案", UIControlStateNormal);
    const bool answersShown = !practiceChoice && !practiceWritten;
    myAnswerView()->setHidden(!answersShown);
    correctAnswerView()->setHidden(!answersShown);
    noteView()->setHidden(!answersShown);
    remakePageConstraints();
    layoutPage();
}

void ZBWrongQuestionDetailViewController::selectQuestion() {
    // The index is not checked by this access, so currentIndex_ must be below the array's size.
    // markMastered keeps to that by leaving the page when the array becomes empty and limiting the
    // index otherwise.
    currentQuestionModel_ = questionArray_[currentIndex_];
    // The list hands over what it read for its rows; the page needs the whole question.
    if (currentQuestionModel_) ZBWrongQuestionService::completeQuestion(*currentQuestionModel_);
    reloadData();
    // Tests the member instead of calling pullSelectView(), so stepping between questions does not
    // build a menu nobody opened.
    if (pullSelectView_ && pullSelectView_->isShowed()) pullSelectView_->hiddenForSuperView();
}

// Changes the mode, passes it to the store and updates the button title, but does not redraw the
// page; chooseMode calls reloadData for that. The member modelButton_ is tested because the
// constructor calls this before the button is created.
void ZBWrongQuestionDetailViewController::setIsPractice(bool practice) {
    isPractice_ = practice;
    refusals_.tell(ZBWrongQuestionService::storeMode(*subjectModel_, practice));
    if (modelButton_) modelButton_->setTitle(practice ? practiceTitle : reviewTitle, UIControlStateNormal);
}

void ZBWrongQuestionDetailViewController::changeModelAction() {
    auto menu = pullSelectView();
    if (menu->isShowed()) {
        menu->hiddenForSuperView();
        return;
    }
    // The menu is shown in view(), while the button lives in the navigation bar, so its bounds are
    // converted to view() coordinates. This is done at each opening, so the menu follows the
    // button's current place.
    menu->setSourceRect(modelButton()->convertRectToView(modelButton()->bounds(), view()));
    menu->showInView(view());
}

// There is no check for the mode already in use: picking it again shows the overlay, stores the
// mode and resets the page just the same.
void ZBWrongQuestionDetailViewController::chooseMode(long row) {
    const bool practice = row == 0;
    showTitleInfoViewWithAttributedString(switchText(practice), 1.0, nullptr);
    setIsPractice(practice);
    reloadData();
    scrollToPageTop();  // the page starts afresh, practice hiding the answers
}

std::string ZBWrongQuestionDetailViewController::switchEvent() const {
    return isPractice_ ? "switch_errors_collection_practice_detail"
                       : "switch_errors_collection_review_detail";
}

// Reveals the outcome of an attempt. The event is sent first, so a press with nothing picked is
// counted too. A choice question keeps its grid view, now with the result, and adds the note;
// otherwise both answers and the note appear.
void ZBWrongQuestionDetailViewController::submitButtonPressed() {
    AnalyticsClient::sharedInstance().event("click_errors_collection_practice_submit");
    if (currentQuestionModel_ && currentQuestionModel_->type() == choiceType) {
        // Called for its side effect: it rebuilds selectedAnswer, which the next line tests.
        // Without it the test would see the picks of an earlier call. The returned verdict is not
        // needed here.
        selectionView()->judgeAnswer();
        if (selectionView()->selectedAnswer().empty()) {
            ZBToast::showInfo("请选择答案");
            return;
        }
        selectionView()->showPracticeResult();
        submitView()->setHidden(true);
        myAnswerView()->setHidden(true);
        correctAnswerView()->setHidden(true);
        noteView()->setHidden(false);
    } else {
        submitView()->setHidden(true);
        myAnswerView()->setHidden(false);
        correctAnswerView()->setHidden(false);
        noteView()->setHidden(false);
    }
    // With the submit bar hidden, the chain has to be rebuilt so that the views below move up into
    // its place.
    remakePageConstraints();
    layoutPage();
}

void ZBWrongQuestionDetailViewController::masterButtonAction() {
    auto alert = ZBAlertView::create(2, true);
    alert->titleLabel()->setText("标记掌握");
    alert->contentLabel()->setText("如果你已经掌握了本题，可以把题目标记为掌握并且放到错题回收站中。");
    alert->cancelButton()->setTitle("我再想想", UIControlStateNormal);
    alert->confirmButton()->setTitle("放入回收站", UIControlStateNormal);
    auto weakSelf = weakSelfOf(this);
    // Nothing is marked until the user confirms. The weak capture lets the pager close while the
    // alert is still up.
    alert->setHideWithConfirmBlock([weakSelf] {
        if (auto self = weakSelf.lock()) self->markMastered();
    });
    alert->show();
}

void ZBWrongQuestionDetailViewController::markMastered() {
    if (!currentQuestionModel_) return;
    AnalyticsClient::sharedInstance().event("click_mark_wrong_question");
    showLoadingView();
    // Held by the callback so that the answer is matched to the question that was marked, by
    // identity, whatever the current page is by then.
    auto question = currentQuestionModel_;
    auto weakSelf = weakSelfOf(this);
    ZBWrongQuestionService::graspQuestionWithQuestionId(
        question->questionId().value_or(""), question->subject().value_or(""), 1,
        [weakSelf, question] {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            auto& pages = self->questionArray_;
            const auto found = std::find(pages.begin(), pages.end(), question);
            if (found == pages.end()) return;
            QuestionList remaining;
            for (const auto& page : pages)
                if (page != question) remaining.push_back(page);
            // The position must be taken before the array is replaced, because that invalidates
            // the iterator.
            const auto at = static_cast<std::size_t>(found - pages.begin());
            pages = std::move(remaining);
            if (pages.empty()) {
                if (auto navigation = self->navigationController())
                    navigation->popViewControllerAnimated(true);
                return;
            }
            // The following question has moved into the freed position, so the index can stay;
            // after the final entry it steps back by one. With three questions, removing index 1
            // gives min(1, 1) = 1, and removing index 2 gives min(2, 1) = 1.
            self->setCurrentIndex(std::min(at, pages.size() - 1));
        },
        [weakSelf](const ZBNetWorkError& error) {
            // On failure the array stays as it was. The message is shown even if the pager has
            // closed meanwhile.
            if (auto self = weakSelf.lock()) self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}
