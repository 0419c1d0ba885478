/*
 * Runs a practice or tutoring page by page: it shows a problem's stem with the block for its kind
 * of answer and keeps what the student enters. setViewModel has to come before the view loads; it
 * takes the problems and records and merges in the stored rows. viewDidLoad then builds the views
 * and shows the first problem, and setItemIndex drives the later changes. Answers go from the
 * blocks into the current record, and saveLocalAnswerData adds the time spent and stores it. The
 * bar's titles and the layout follow from itemIndex_, subItemIndex_ and problemType_.
 */
#include "ZBPracticeViewController.h"

#include <algorithm>
#include <cmath>

#include "AnalyticsClient.h"
#include "ConstraintMaker.h"
#include "Dispatch.h"
#include "KVDImagesAlbumView.h"
#include "NSMutableAttributedString.h"
#include "NSNotificationCenter.h"
#include "NSParagraphStyle.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "UIPanGestureRecognizer.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "UIWindow.h"
#include "ZBAlertView.h"
#include "ZBDataBaseUtility.h"
#include "ZBMultiSubItemView.h"
#include "ZBPalette.h"
#include "ZBPracticeProblemAnswerItem.h"
#include "ZBPracticeProblemAnswerModel.h"
#include "ZBPracticeProblemViewModel.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"
#include "ZBPracticeViewUtil.h"
#include "ZBPublishView.h"
#include "ZBPublishViewController.h"

namespace {

// Time for changing a single choice before the screen moves on: a new choice within it starts the
// delay again.
constexpr double kAutoAdvanceDelay = 0.25;

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

double nowSeconds() {
    return Clock::current().wallNow();
}

std::shared_ptr<ZBPracticeProblemAnswerItem> item(const std::string& type, const std::string& value) {
    auto answer = std::make_shared<ZBPracticeProblemAnswerItem>();
    answer->setType(type);
    answer->setValue(value);
    return answer;
}

// Turns marks into letters by position: {true, false, true} gives "AC", no mark gives an empty
// string. Positions past 25 have no letter and are left out.
std::string lettersOf(const std::vector<bool>& selections) {
    std::string letters;
    for (std::size_t i = 0; i < selections.size() && i < 26; ++i)
        if (selections[i]) letters += static_cast<char>('A' + i);
    return letters;
}

}  // namespace

ZBPracticeViewController::~ZBPracticeViewController() {
    // observing_ is set at the end of viewDidLoad, so a screen whose view was never loaded leaves
    // the centre alone.
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Joins a prefix for the kind of practice to the action: "exercises_next" becomes
// "click_qv_exercises_next" for a self practice and "click_tt_exercises_next" for a tutoring.
// Another kind gives an empty id, which logEvent does not send.
std::string ZBPracticeViewController::eventId(long long practiceType, const std::string& action) {
    if (practiceType == ZBPracticeViewModel::PracticeTypeSelf) return "click_qv_" + action;
    if (practiceType == ZBPracticeViewModel::PracticeTypeTutor) return "click_tt_" + action;
    return {};
}

void ZBPracticeViewController::logEvent(const std::string& action) const {
    const std::string id = eventId(practiceType_, action);
    if (!id.empty()) AnalyticsClient::sharedInstance().event(id);
}

// An item counts by its type, not its value, so a composite answer of "", "C", "" is an answer.
// For the same reason subChoiceSelected stores no items at all once the last mark is gone.
bool ZBPracticeViewController::hasAnswer(const ZBPracticeProblemAnswerModel& record) {
    return std::any_of(record.answers().begin(), record.answers().end(),
                       [](const auto& answer) { return answer && !answer->type().value_or("").empty(); });
}

// ---- Opening

void ZBPracticeViewController::setViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel) {
    // The lists are copies, but their elements are shared pointers: an answer written here changes
    // the very records the view model handed over. The stored rows are merged last, since
    // loadLocalAnswerData works on answerArr_.
    viewModel_ = std::move(viewModel);
    problemArr_.clear();
    answerArr_.clear();
    if (!viewModel_) return;
    problemArr_ = viewModel_->problemArr();
    answerArr_ = viewModel_->answerArr();
    practiceType_ = viewModel_->praticeType();
    loadLocalAnswerData();
}

// Rows are matched by problem id, not by position, so the store may hold just some of the
// problems. A record without a row stays as it is.
void ZBPracticeViewController::loadLocalAnswerData() {
    if (!viewModel_) return;
    const auto stored = ZBPracticeService::fetchStoredAnswersOfPractice(viewModel_->practiceId());
    for (const auto& record : answerArr_) {
        auto found = std::find_if(stored.begin(), stored.end(),
                                  [&](const auto& row) { return row->problemId() == record->problemId(); });
        if (found == stored.end()) continue;
        const auto& row = *found;
        // The timing carries over: the first-shown time and the duration summed so far.
        if (row->startTime().isNumber() && row->startTime().doubleValue() != 0)
            record->setStartTime(row->startTime());
        if (row->duration().isNumber()) record->setDuration(row->duration());
        // An answer already in the record wins over the stored one and is written back together
        // with the stored timing, which is why the timing is copied first. A record without items
        // takes the stored ones.
        if (record->answers().empty())
            record->setAnswers(row->answers());
        else
            storeAnswer(record);
    }
}

void ZBPracticeViewController::storeAnswer(const std::shared_ptr<ZBPracticeProblemAnswerModel>& record) {
    // A refused write leaves the answer in the record, where the submission takes it from; the student
    // learns that it is not kept on the device.
    refusals_.tell(ZBPracticeService::saveAnswer(record));
}

void ZBPracticeViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setupUI();
    renderSubviews();
    // The blocks stay with the notification centre. A strong pointer there would keep the screen
    // alive, and its destructor, which removes the observers, would not run.
    auto weakSelf = weakSelfOf(this);
    auto save = [weakSelf](const NSNotification&) {
        if (auto self = weakSelf.lock()) self->saveLocalAnswerData();
    };
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIApplicationDidEnterBackgroundNotification, save);
    center.addObserver(this, UIApplicationWillTerminateNotification, save);
    // Posted on the thread of the store operation that met the file, from inside it: the answers are
    // written after it, on the main queue.
    center.addObserver(this, ZBDataBaseUtility::accountFileSetAsideNotification,
                       [weakSelf](const NSNotification&) {
                           DispatchQueue::main()->async([weakSelf] {
                               if (auto self = weakSelf.lock()) self->storeEveryAnswer();
                           });
                       });
    observing_ = true;
}

// Runs again on the way back from the composer or the navigator, so updatePhase may meet a
// practice it has already marked as started.
void ZBPracticeViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    updatePhase();
}

void ZBPracticeViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    saveLocalAnswerData();
    // The save on the way out still belongs to this visit; what is written while covered, to the next.
    refusals_.endVisit();
}

void ZBPracticeViewController::setupUI() {
    setTitle("智能练习");
    contentView()->setBackgroundColor(ZBPalette::backgroundLight());
    multiItemHeight_ = 251;
    // The answer blocks start hidden; setProblemType shows the one that fits the problem. An empty
    // practice does not get that far and shows none.
    selectionView()->setHidden(true);
    multiSubItemView()->setHidden(true);
    subjectiveItemView()->setHidden(true);
    panView()->setHidden(true);
    rightBarButton()->setImage(UIImage::imageNamed("navigation_normal"), UIControlStateNormal);
    rightBarButton()->setImage(UIImage::imageNamed("navigation_press"), UIControlStateHighlighted);
    navigationBar()->addSubview(rightBarButton());
    const auto& content = contentView();
    content->addSubview(contentScrollView());
    content->addSubview(multiSubItemView());
    content->addSubview(panView());
    content->addSubview(bottomNavView());
    contentScrollView()->addSubview(scrollContent_);
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{topTitleView(), problemItemView(),
                                                                 selectionView(), subjectiveItemView()})
        scrollContent_->addSubview(view);
    bottomNavView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().bottom().equalTo(content);
        make.height().equalTo(45);
    });
    topTitleView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalTo(scrollContent_);
        make.height().equalTo(40);
    });
    problemItemView()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(topTitleView(), Attribute::Bottom).offset(12);
        make.left().equalTo(scrollContent_).offset(14);
        make.width().equalTo(screenWidth() - 28);
    });
}

void ZBPracticeViewController::renderSubviews() {
    // The shorter list sets the count, so an index below it is valid in both: 5 problems with 4
    // records give 4 pages.
    itemTotalNum_ = static_cast<int>(std::min(problemArr_.size(), answerArr_.size()));
    bottomNavView()->setTotalNumber(itemTotalNum_);
    subItemIndex_ = 0;
    if (itemTotalNum_ == 0) {
        // Nothing to answer: an empty page, nothing stored.
        bottomNavView()->setCurrentNumber(0);
        bottomNavView()->leftButton()->setEnabled(false);
        bottomNavView()->rightButton()->setEnabled(false);
        rightBarButton()->setEnabled(false);
        updateLayout();
        return;
    }
    setItemIndex(0);
}

// ---- Views

const std::shared_ptr<UIScrollView>& ZBPracticeViewController::contentScrollView() {
    // Both are made together, so an existing scrollContent_ tells updateLayout that the scroll
    // view is there too. setupUI relies on having called this getter before it uses
    // scrollContent_.
    if (!contentScrollView_) {
        contentScrollView_ = UIScrollView::create();
        scrollContent_ = UIView::create();
    }
    return contentScrollView_;
}

const std::shared_ptr<ZBPracticeTopTitleView>& ZBPracticeViewController::topTitleView() {
    if (!topTitleView_) topTitleView_ = ZBPracticeTopTitleView::create();
    return topTitleView_;
}

const std::shared_ptr<RichTextLabel>& ZBPracticeViewController::problemItemView() {
    if (!problemItemView_) {
        problemItemView_ = RichTextLabel::create();
        problemItemView_->setNumberOfLines(0);
        // The same width as the label's constraint, the screen less 14 on either side (375 gives
        // 347), so that the lines are wrapped for the width the label really gets.
        problemItemView_->setPreferredMaxLayoutWidth(screenWidth() - 28);
        // The stem keeps its text's height: the content is sized to fit, and half a point the fit leaves
        // over goes to the answer below, the same in every layout pass.
        problemItemView_->setContentHuggingPriority(1000, UILayoutConstraintAxis::Vertical);
        problemItemView_->setContentCompressionResistancePriority(1000, UILayoutConstraintAxis::Vertical);
    }
    return problemItemView_;
}

const std::shared_ptr<ZBPracticeAnswerSelectionView>& ZBPracticeViewController::selectionView() {
    if (!selectionView_) {
        selectionView_ = ZBPracticeAnswerSelectionView::create();
        setTopLineWithColor(*selectionView_, ZBPalette::separatorGrey(), 0.5, 0, 0);
        // The view is owned by this screen and keeps the block, so a strong pointer would make a
        // cycle in which neither is freed. The other getters with blocks capture the same way.
        auto weakSelf = weakSelfOf(this);
        selectionView_->setSelectBlock([weakSelf] {
            if (auto self = weakSelf.lock()) self->choiceSelected();
        });
    }
    return selectionView_;
}

const std::shared_ptr<ZBProblemSubjectiveItemView>& ZBPracticeViewController::subjectiveItemView() {
    if (!subjectiveItemView_) {
        subjectiveItemView_ = ZBProblemSubjectiveItemView::create();
        auto weakSelf = weakSelfOf(this);
        subjectiveItemView_->inputAnswerButton()->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->inputAnswerButtonAction();
            },
            UIControlEventTouchUpInside);
        subjectiveItemView_->cleanButton()->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->cleanSubjectiveItemAnswer();
            },
            UIControlEventTouchUpInside);
        // A photo that arrives after the answer was shown makes the block taller: the scrolled content
        // follows, or the block's growth would squeeze the stem and run past the scroll area's end.
        subjectiveItemView_->cardView()->setPhotoSizeHandler([weakSelf] {
            if (auto self = weakSelf.lock()) self->updateLayout();
        });
    }
    return subjectiveItemView_;
}

const std::shared_ptr<ZBMultiSubItemView>& ZBPracticeViewController::multiSubItemView() {
    if (!multiSubItemView_) {
        multiSubItemView_ = ZBMultiSubItemView::create();
        multiSubItemView_->setBackgroundColor(ZBPalette::backgroundLight());
        auto weakSelf = weakSelfOf(this);
        multiSubItemView_->selectionsForPage = [weakSelf](long page) {
            auto self = weakSelf.lock();
            return self ? self->subSelections(page) : std::vector<bool>{};
        };
        multiSubItemView_->subSelectBlock = [weakSelf](long page, const std::vector<bool>& selections) {
            if (auto self = weakSelf.lock()) self->subChoiceSelected(page, selections);
        };
    }
    return multiSubItemView_;
}

const std::shared_ptr<UIImageView>& ZBPracticeViewController::panView() {
    if (!panView_) {
        panView_ = UIImageView::create(UIImage::imageNamed("content_pullup_button"));
        panView_->setUserInteractionEnabled(true);
        auto weakSelf = weakSelfOf(this);
        panView_->addGestureRecognizer(
            UIPanGestureRecognizer::create([weakSelf](UIGestureRecognizer& recognizer) {
                auto self = weakSelf.lock();
                auto* pan = dynamic_cast<UIPanGestureRecognizer*>(&recognizer);
                if (!self || !pan) return;
                // The translation counts from the start of the gesture. Setting it back to zero
                // after each reading leaves the step since the last call; otherwise readings of 10
                // and then 25 would move the edge by 35 instead of 25.
                const CGPoint moved = pan->translationInView(self->contentView());
                pan->setTranslation(CGPointZero, self->contentView());
                self->panBy(moved.y);
            }));
    }
    return panView_;
}

const std::shared_ptr<ZBPracticeBottomNavView>& ZBPracticeViewController::bottomNavView() {
    if (!bottomNavView_) {
        auto weakSelf = weakSelfOf(this);
        bottomNavView_ = ZBPracticeBottomNavView::createWithActions(
            [weakSelf] {
                if (auto self = weakSelf.lock()) self->leftButtonAction();
            },
            [weakSelf] {
                if (auto self = weakSelf.lock()) self->rightButtonAction();
            });
    }
    return bottomNavView_;
}

const std::shared_ptr<KVDImagesAlbumView>& ZBPracticeViewController::imagesAlbumView() {
    if (!imagesAlbumView_) imagesAlbumView_ = KVDImagesAlbumView::create(UIScreen::mainScreen().bounds());
    return imagesAlbumView_;
}

// ---- Problems

std::shared_ptr<ZBPracticeProblemViewModel> ZBPracticeViewController::currentProblem() const {
    // Null when there is no problem at the index, as in an empty practice. currentRecord follows
    // the same rule with the same index, so a problem and its record come as a pair.
    return itemIndex_ >= 0 && itemIndex_ < itemTotalNum_ ? problemArr_[static_cast<std::size_t>(itemIndex_)]
                                                         : nullptr;
}

std::shared_ptr<ZBPracticeProblemAnswerModel> ZBPracticeViewController::currentRecord() const {
    return itemIndex_ >= 0 && itemIndex_ < itemTotalNum_ ? answerArr_[static_cast<std::size_t>(itemIndex_)]
                                                         : nullptr;
}

bool ZBPracticeViewController::isCommplete() const {
    // Looks at the position, not at what has been answered. With 5 problems, the last a composite
    // of 3 sub-questions, it turns true at itemIndex_ 4 and subItemIndex_ 2.
    if (itemIndex_ != itemTotalNum_ - 1) return false;
    return problemType_ != ZBPracticeProblemViewModel::TypeComposite ||
           subItemIndex_ >= std::max(subItemTotalNum_, 1) - 1;
}

void ZBPracticeViewController::setItemIndex(int index) {
    if (itemTotalNum_ == 0) return;
    index = std::clamp(index, 0, itemTotalNum_ - 1);
    // A pending advance belongs to the problem being left; running after the move it would skip
    // one more.
    cancelAutoAdvance();
    // Has to come before itemIndex_ changes: the save adds the elapsed time to the record at the
    // current index, which is still the old problem.
    if (index != itemIndex_) saveLocalAnswerData();
    itemIndex_ = index;
    contentScrollView()->setContentOffset(CGPointZero);
    beginDate_ = nowSeconds();
    auto record = currentRecord();
    // Set at the first showing, in whole milliseconds, and kept on later visits; a start restored
    // from the store is kept too.
    if (!record->startTime().isNumber() || record->startTime().doubleValue() == 0)
        record->setStartTime(Value(static_cast<long long>(std::floor(beginDate_ * 1000))));

    auto problem = currentProblem();
    NSMutableAttributedString stem;
    auto weakSelf = weakSelfOf(this);
    ZBPracticeViewUtil::layoutContent(problem->stem(), 0, stem,
                                      [weakSelf](const std::vector<std::string>& urls, long tapped) {
                                          if (auto self = weakSelf.lock()) self->showImages(urls, tapped);
                                      });
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(6);
    const NSRange all{0, stem.length()};
    stem.addAttribute(NSFontAttributeName, UIFont::systemFontOfSize(14), all);
    stem.addAttribute(NSForegroundColorAttributeName, ZBPalette::textDark(), all);
    stem.addAttribute(NSParagraphStyleAttributeName, style, all);
    problemItemView()->setAttributedText(std::make_shared<NSAttributedString>(stem));
    topTitleView()->renderSubviewWithName(problem->knowledgeName().value_or(""), problem->difficultDegree());

    // A composite problem pages through its own sub-questions from the first.
    subItemIndex_ = 0;
    // Set before renderBottomNavView, whose titles compare subItemIndex_ with this count; a
    // problem without sub-questions has 0.
    subItemTotalNum_ = problem->type() == ZBPracticeProblemViewModel::TypeComposite
                           ? static_cast<int>(problem->subStems().size())
                           : 0;
    if (problem->type() == ZBPracticeProblemViewModel::TypeComposite)
        multiSubItemView()->setViewModel(problem);
    setProblemType(problem->type());
    selectionView()->renderViewWithOptions(problem->options(),
                                           problem->type() == ZBPracticeProblemViewModel::TypeMultipleChoice);
    renderBottomNavView();
    // The marks go onto the options just rendered, so the order matters. The layout after it is
    // needed although setProblemType has already run one, because the options and the answer were
    // not in place then.
    showStoredAnswer();
    updateLayout();
}

void ZBPracticeViewController::showStoredAnswer() {
    auto record = currentRecord();
    if (!record) return;
    if (problemType_ == ZBPracticeProblemViewModel::TypeSingleChoice ||
        problemType_ == ZBPracticeProblemViewModel::TypeMultipleChoice) {
        for (const auto& answer : record->answers()) {
            const std::string value = answer ? answer->value().value_or("") : "";
            // Letters outside the options are ignored by the list.
            if (answer && answer->type() == "choice" && !value.empty())
                selectionView()->setSelectionWithIndex(static_cast<long>(value[0]) - 'A');
        }
    } else if (problemType_ == ZBPracticeProblemViewModel::TypeFreeAnswer) {
        std::string text;
        std::vector<std::string> images;
        for (const auto& answer : record->answers()) {
            if (!answer) continue;
            if (answer->type() == "text") text = answer->value().value_or("");
            if (answer->type() == "image") images.push_back(answer->value().value_or(""));
        }
        // Also called with nothing to show, because the one view serves several problems and would
        // otherwise keep the previous answer.
        subjectiveItemView()->renderWithAnswerText(text, images);
    }
}

void ZBPracticeViewController::setSubItemIndex(int index) {
    // The inner max keeps the upper bound at 0 when there are no sub-questions; std::clamp is
    // undefined with an upper bound of -1. With 3 sub-questions an index of 3 becomes 2.
    subItemIndex_ = std::clamp(index, 0, std::max(subItemTotalNum_ - 1, 0));
    multiSubItemView()->scrollToPageWithIndex(subItemIndex_);
    renderBottomNavView();
}

void ZBPracticeViewController::setProblemType(long long type) {
    problemType_ = type;
    const bool choice = type == ZBPracticeProblemViewModel::TypeSingleChoice ||
                        type == ZBPracticeProblemViewModel::TypeMultipleChoice;
    if (choice || type == ZBPracticeProblemViewModel::TypeFreeAnswer ||
        type == ZBPracticeProblemViewModel::TypeComposite) {
        // The hidden flags are set before updateLayout, which reads them to decide which block
        // ends the scrolled content.
        selectionView()->setHidden(!choice);
        subjectiveItemView()->setHidden(type != ZBPracticeProblemViewModel::TypeFreeAnswer);
        multiSubItemView()->setHidden(type != ZBPracticeProblemViewModel::TypeComposite);
        panView()->setHidden(type != ZBPracticeProblemViewModel::TypeComposite);
    }
    updateLayout();
}

void ZBPracticeViewController::renderBottomNavView() {
    // The titles are more than labels: leftButtonAction and rightButtonAction read them back to
    // choose between a problem and a sub-question, so a changed text has to change there too. A
    // composite of 3 in the middle of a practice shows 上一题 and 下一问, then 上一问 and 下一问, then 上一问 and
    // 下一题.
    auto& bar = *bottomNavView();
    bar.setCurrentNumber(itemIndex_ + 1);
    const bool composite = problemType_ == ZBPracticeProblemViewModel::TypeComposite;
    std::string right, left = "上一题";
    if (isCommplete()) {
        right = "提交";
    } else if (!composite) {
        right = "下一题";
        left = "上一题";
    } else {
        right = subItemIndex_ >= std::max(subItemTotalNum_, 1) - 1 ? "下一题" : "下一问";
        left = subItemIndex_ != 0 ? "上一问" : "上一题";
    }
    if (composite && isCommplete()) left = subItemIndex_ != 0 ? "上一问" : "上一题";
    bar.rightButton()->setTitle(right, UIControlStateNormal);
    bar.leftButton()->setTitle(left, UIControlStateNormal);
    // Disabled just at the very first page; on the second sub-question of problem 0 the title is
    // 上一问 and the button works.
    bar.leftButton()->setEnabled(!(left == "上一题" && itemIndex_ == 0));
    bar.rightButton()->setEnabled(true);
}

// ---- Bar

void ZBPracticeViewController::leftButtonAction() {
    if (itemTotalNum_ == 0) return;
    logEvent("exercises_previous");
    if (bottomNavView()->leftButton()->titleForState(UIControlStateNormal).value_or("") == "上一题")
        setItemIndex(std::max(itemIndex_ - 1, 0));
    else
        setSubItemIndex(std::max(subItemIndex_ - 1, 0));
}

void ZBPracticeViewController::rightButtonAction() {
    if (itemTotalNum_ == 0) return;
    logEvent("exercises_next");
    // On the last page the button opens the navigator; nothing is submitted from here.
    if (isCommplete()) {
        rightBarButtonPressed();
        return;
    }
    if (bottomNavView()->rightButton()->titleForState(UIControlStateNormal).value_or("") == "下一题")
        setItemIndex(std::min(itemIndex_ + 1, itemTotalNum_ - 1));
    else
        setSubItemIndex(std::min(subItemIndex_ + 1, subItemTotalNum_ - 1));
}

// ---- Answers

void ZBPracticeViewController::choiceSelected() {
    // The record's items are rebuilt from the full list of marks, one item per letter: A and C
    // marked give two items. Removing the last mark leaves an empty list, which counts as
    // unanswered.
    auto record = currentRecord();
    if (!record) return;
    cancelAutoAdvance();
    std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> items;
    const auto& selections = selectionView()->selections();
    bool any = false;
    for (std::size_t i = 0; i < selections.size() && i < 26; ++i) {
        if (!selections[i]) continue;
        any = true;
        items.push_back(item("choice", std::string(1, static_cast<char>('A' + i))));
    }
    record->setAnswers(std::move(items));
    saveLocalAnswerData();
    // Taking the mark away does not move on, and neither does a multiple choice, where more marks
    // may follow.
    if (problemType_ == ZBPracticeProblemViewModel::TypeSingleChoice && any) scheduleAutoAdvance();
}

void ZBPracticeViewController::scheduleAutoAdvance() {
    // A request takes a new number, and the delayed block acts only if its number is still the
    // current one, so a later request makes an earlier one void.
    const std::uint64_t generation = ++advanceGeneration_;
    // Held strongly, so the screen lives until the delay has passed. On the last problem the
    // action opens the navigator, unless another screen is on top by then.
    auto self = std::static_pointer_cast<ZBPracticeViewController>(shared_from_this());
    DispatchQueue::main()->after(kAutoAdvanceDelay, [self, generation] {
        if (self->advanceGeneration_ != generation) return;
        self->rightButtonAction();
    });
}

std::vector<bool> ZBPracticeViewController::subSelections(long page) const {
    auto record = currentRecord();
    auto problem = currentProblem();
    if (!record || !problem || page < 0) return {};
    // Choice items are counted by themselves, so the n-th of them belongs to the n-th sub-question
    // whatever other items the record has.
    std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> choices;
    for (const auto& answer : record->answers())
        if (answer && answer->type() == "choice") choices.push_back(answer);
    const auto index = static_cast<std::size_t>(page);
    const std::size_t count = index < problem->subOptions().size() ? problem->subOptions()[index].size() : 0;
    std::vector<bool> selections(count, false);
    if (index >= choices.size()) return selections;
    // With 4 options "AC" gives {true, false, true, false}; a letter such as "F", position 5, lies
    // outside them and is ignored.
    for (char letter : choices[index]->value().value_or("")) {
        const long option = static_cast<long>(letter) - 'A';
        if (option >= 0 && static_cast<std::size_t>(option) < count)
            selections[static_cast<std::size_t>(option)] = true;
    }
    return selections;
}

void ZBPracticeViewController::subChoiceSelected(long page, const std::vector<bool>& selections) {
    auto record = currentRecord();
    if (!record || page < 0 || page >= subItemTotalNum_) return;
    // The whole answer is written anew, one item per sub-question with its letters joined. The
    // other pages are read back from the record, so it must not be replaced before the loop is
    // done. Choosing C on page 1 of 3 in an empty record gives "", "C", ""; the empty ones hold
    // the places that subSelections counts on.
    std::vector<std::string> letters(static_cast<std::size_t>(subItemTotalNum_));
    for (long sub = 0; sub < subItemTotalNum_; ++sub)
        letters[static_cast<std::size_t>(sub)] = lettersOf(sub == page ? selections : subSelections(sub));
    std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> items;
    if (std::any_of(letters.begin(), letters.end(),
                    [](const std::string& chosen) { return !chosen.empty(); }))
        for (const auto& chosen : letters) items.push_back(item("choice", chosen));
    record->setAnswers(std::move(items));
    saveLocalAnswerData();
}

void ZBPracticeViewController::inputAnswerButtonAction() {
    if (!currentRecord()) return;
    logEvent("exercises_uploadimage_start");
    auto composer = std::make_shared<ZBPublishViewController>();
    composer->setMaxImageNumber(2);
    composer->setMaxTextNumber(200);
    auto weakSelf = weakSelfOf(this);
    composer->setCompletAction([weakSelf](ZBPublishViewController& finished) {
        if (auto self = weakSelf.lock()) self->composerFinished(finished);
    });
    if (navigationController()) navigationController()->pushViewController(composer, true);
}

void ZBPracticeViewController::composerFinished(ZBPublishViewController& composer) {
    logEvent("exercises_uploadimage_finish");
    const std::string text = composer.text();
    const std::vector<std::string> urls = composer.photoUrls();
    std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> items;
    // The text comes first and is stored even when empty as long as there are photos; two photos
    // alone give "text", "image", "image". With neither, the list stays empty and the problem
    // counts as unanswered.
    if (!text.empty() || !urls.empty()) {
        items.push_back(item("text", text));
        for (const auto& url : urls) items.push_back(item("image", url));
    }
    if (auto record = currentRecord()) {
        record->setAnswers(std::move(items));
        // The clock was restarted when the composer covered this screen, so the time spent in the
        // composer is added to the problem here.
        saveLocalAnswerData();
    }
    subjectiveItemView()->renderWithAnswerText(text, urls);
    updateLayout();
    composer.backAction();
}

void ZBPracticeViewController::cleanSubjectiveItemAnswer() {
    logEvent("exercises_deleteimage");
    auto alert = ZBAlertView::create(2);
    alert->contentLabel()->setText("是否删除这条作业信息");
    alert->confirmButton()->setTitle("删除", UIControlStateNormal);
    alert->cancelButton()->setTitle("关闭窗口", UIControlStateNormal);
    auto weakSelf = weakSelfOf(this);
    alert->setHideWithConfirmBlock([weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto record = self->currentRecord()) {
            // Saving the empty list replaces the stored row; otherwise loadLocalAnswerData would
            // bring the deleted answer back at the next opening.
            record->setAnswers({});
            self->saveLocalAnswerData();
        }
        self->subjectiveItemView()->cleanAllAnswer();
        self->updateLayout();
    });
    alert->show();
}

void ZBPracticeViewController::saveLocalAnswerData() {
    auto record = currentRecord();
    if (!record) return;
    const double now = nowSeconds();
    // Whole milliseconds since the span began, added to what the record has: 4000 before and 2.5
    // seconds on the page give 6500. A wall clock set back yields a negative span, which counts as
    // 0.
    const long long elapsed = static_cast<long long>(std::trunc((now - beginDate_) * 1000));
    const long long before = record->duration().isNumber() ? record->duration().longLongValue() : 0;
    record->setDuration(Value(before + std::max(elapsed, 0LL)));
    // Restarts the span, so that two saves in a row do not count the same time twice.
    beginDate_ = now;
    storeAnswer(record);
}

void ZBPracticeViewController::storeEveryAnswer() {
    // The new file holds none of the rows the one set aside had: every problem answered or shown in this
    // practice is written again, the shown one with its time so far.
    for (int index = 0; index < itemTotalNum_; ++index) {
        const auto& record = answerArr_[static_cast<std::size_t>(index)];
        if (index == itemIndex_) {
            saveLocalAnswerData();
        } else if (record && (hasAnswer(*record) || record->startTime().doubleValue() != 0)) {
            storeAnswer(record);
        }
    }
}

void ZBPracticeViewController::updatePhase() {
    // A practice without problems is not marked as started, and neither is one of another kind
    // than the two below.
    if (!viewModel_ || itemTotalNum_ == 0) return;
    if (practiceType_ == ZBPracticeViewModel::PracticeTypeSelf) {
        if (auto practice = viewModel_->focusPracticeModel())
            refusals_.tell(ZBPracticeService::markStarted(*practice));
    } else if (practiceType_ == ZBPracticeViewModel::PracticeTypeTutor) {
        if (auto tutor = viewModel_->tutorModel()) refusals_.tell(ZBPracticeService::markStarted(*tutor));
    }
}

// ---- Navigator

void ZBPracticeViewController::rightBarButtonPressed() {
    if (!viewModel_ || itemTotalNum_ == 0) return;
    // A second quick tap finds the navigator already on top and opens no second one.
    if (auto navigation = navigationController(); navigation && navigation->topViewController().get() != this)
        return;
    logEvent("exercises_navigation");
    // Builds one cell per index that has a record: 3 becomes the text "4", with "1" as detail text
    // if that record has an answer and "0" if not. The cells are built anew at each opening and
    // show the state at that moment.
    auto cells = [this](const ZBPracticeViewModel::IndexList& indexes) {
        std::vector<std::shared_ptr<ZBTableItem>> items;
        for (long index : indexes) {
            if (index < 0 || static_cast<std::size_t>(index) >= answerArr_.size()) continue;
            auto cell = std::make_shared<ZBTableItem>();
            cell->setText(std::to_string(index + 1));
            cell->setDetailText(hasAnswer(*answerArr_[static_cast<std::size_t>(index)]) ? "1" : "0");
            items.push_back(cell);
        }
        return items;
    };
    auto navigator = std::make_shared<ZBProblemNavViewController>();
    navigator->setDelegate(std::static_pointer_cast<ZBPracticeViewController>(shared_from_this()));
    navigator->setSelectDataArr(cells(viewModel_->selectIndexArr()));
    navigator->setSubjectiveDataArr(cells(viewModel_->subjectiveIndexArr()));
    navigator->setViewModel(viewModel_);
    if (navigationController()) navigationController()->pushViewController(navigator, true);
}

void ZBPracticeViewController::didSelectProblemItemWithIndex(int index) {
    // setItemIndex would clamp a wrong index and jump to the first or last problem; here it is
    // dropped and the page stays.
    if (index < 0 || index >= itemTotalNum_) return;
    setItemIndex(index);
}

void ZBPracticeViewController::showImages(const std::vector<std::string>& urls, long index) {
    auto album = imagesAlbumView();
    album->setImages(urls, ZBPalette::backgroundLight());
    album->rootScrollView()->setContentOffset(CGPointMake(static_cast<double>(index) * screenWidth(), 0));
    album->setCurrentIndex(index);
    // Added to the window, not to this screen's view, so that the album also covers the navigation
    // bar.
    if (auto window = UIApplication::sharedApplication().keyWindow()) window->addSubview(album);
}

// ---- Layout

void ZBPracticeViewController::panBy(double dy) {
    // Dragging down makes the pager smaller, up makes it larger: from 251 a step of 30 gives 221,
    // and one of -200 stops at 400.
    multiItemHeight_ = std::clamp(multiItemHeight_ - dy, 20.0, 400.0);
    updateLayout();
}

void ZBPracticeViewController::updateLayout() {
    if (!scrollContent_) return;
    // Stacked from the bottom: the pager sits on the bar, with no height unless the problem is a
    // composite, the handle sits on the pager, and the scroll area takes the rest. Remaking
    // replaces the constraints of the last call, so the method can run as often as needed.
    const auto& content = contentView();
    const bool composite = problemType_ == ZBPracticeProblemViewModel::TypeComposite;
    multiSubItemView()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(content);
        make.bottom().equalTo(bottomNavView(), Attribute::Top);
        make.height().equalTo(composite ? multiItemHeight_ : 0);
    });
    panView()->remakeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(content);
        make.bottom().equalTo(multiSubItemView(), Attribute::Top);
    });
    contentScrollView()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalTo(content);
        const std::shared_ptr<UIView> below =
            composite ? std::static_pointer_cast<UIView>(multiSubItemView()) : bottomNavView();
        make.bottom().equalTo(below, Attribute::Top);
    });
    // Exactly one view ties the scrolled content's bottom: the options, else the free-answer
    // block, else the stem. Without that end the content would have no height to fit; with two,
    // they could contradict each other.
    const bool choice = !selectionView()->isHidden();
    const bool free = !subjectiveItemView()->isHidden();
    // The scrolled content's end: the content's frame is fitted to it below, on half points, so the end
    // gives way by that rounding instead of breaking the block's own height (a sliver under the block).
    constexpr float kEnd = 999;
    selectionView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(problemItemView(), Attribute::Bottom).offset(15);
        make.left().equalTo(scrollContent_).offset(14);
        make.right().equalTo(scrollContent_).offset(-14);
        if (choice) make.bottom().equalTo(scrollContent_).offset(-20).priority(kEnd);
    });
    subjectiveItemView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(problemItemView(), Attribute::Bottom).offset(15);
        make.left().right().equalTo(scrollContent_);
        if (free && !choice) make.bottom().equalTo(scrollContent_).offset(-20).priority(kEnd);
    });
    problemItemView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(topTitleView(), Attribute::Bottom).offset(12);
        make.left().equalTo(scrollContent_).offset(14);
        make.width().equalTo(screenWidth() - 28);
        if (!choice && !free)
            make.bottom().equalTo(scrollContent_).offset(composite ? -34 : -20).priority(kEnd);
    });
    // The answer block's own constraints follow what it shows (input button or answer): brought up to
    // date first, so that the fitted height is the one the next layout pass finds.
    subjectiveItemView()->updateConstraintsIfNeeded();
    const CGFloat width = screenWidth();
    // The width is required (1000) and the height of 0 is a mere wish (50), so the result is the
    // height the content needs at screen width. Frame and content size both take it, so scrolling
    // ends where the content does.
    const CGSize fit = scrollContent_->systemLayoutSizeFittingSize(CGSizeMake(width, 0), 1000, 50);
    scrollContent_->setFrame(CGRectMake(0, 0, width, fit.height));
    contentScrollView()->setContentSize(CGSizeMake(width, fit.height));
    content->setNeedsLayout();
}
