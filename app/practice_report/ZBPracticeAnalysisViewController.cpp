/*
 * Drives the answer review of one practice: it builds a scrolling card page once and then refills
 * the same views for each problem. Paging works with positions in a list (all problems, the wrong
 * ones or the free answers); the position is turned into a problem index, and setItemIndex redraws
 * everything from that index. In self-evaluation each grade is written to the current answer
 * record, then the next free answer is shown, or the submission chain starts after the last. That
 * chain runs upload, post, level fetch and report, with submitting_ blocking a second start and
 * posted_ remembering that the post is done. Rendering needs the views made in viewDidLoad, so
 * setupUI has to run before any page is shown.
 */
#include "ZBPracticeAnalysisViewController.h"

#include <algorithm>
#include <cstdio>

#include "AnalyticsClient.h"
#include "ConstraintMaker.h"
#include "KVDImagesAlbumView.h"
#include "NSParagraphStyle.h"
#include "NSTextAttachment.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "UIWindow.h"
#include "ZBNetWorkError.h"
#include "ZBPalette.h"
#include "ZBPracticeAnalysisCardView.h"
#include "ZBPracticeAnswerSelectionView.h"
#include "ZBPracticeBottomNavView.h"
#include "ZBPracticeCardScrollView.h"
#include "ZBPracticeListViewController.h"
#include "ZBPracticeReportViewController.h"
#include "ZBPracticeService.h"
#include "ZBPracticeTopTitleView.h"
#include "ZBPracticeViewModel.h"
#include "ZBPracticeViewUtil.h"
#include "ZBProblemObjKnowledge.h"
#include "ZBProblemObjReference.h"
#include "ZBProblemSubjectiveItemView.h"
#include "ZBToast.h"

namespace {

using Problem = ZBPracticeProblemViewModel;

// These are functions rather than constants so the palette is asked at the moment of use, not
// during static initialisation.
const auto kGreen = [] { return ZBPalette::chartGreen(); };
const auto kRed = [] { return ZBPalette::brandRed(); };
const auto kLine = [] { return ZBPalette::separatorGrey(); };

// The separator goes before every part except the first, so {"A", "C"} with "、" gives "A、C", a
// single part stays bare and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
    return text;
}

// Every character (UTF-8 sequence) of a text.
std::vector<std::string> characters(const std::string& text) {
    // The lead byte alone decides the length: "A，B" splits into "A" (1 byte), "，" (lead 0xEF, 3
    // bytes) and "B". A stray continuation byte below 0xC0 counts as one character, so the loop
    // always advances.
    std::vector<std::string> list;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // substr stops at the end of the text, so a sequence cut short yields the bytes that are
        // left and the loop then ends.
        list.push_back(text.substr(i, length));
        i += length;
    }
    return list;
}

// The right-answer characters of a problem that are option letters.
std::vector<std::string> rightLettersOf(const Problem& problem) {
    // Reads just the first entry of the right answers. Filtering each character through
    // optionIndexOfLetter drops commas, spaces and letters beyond the options, so "AC" and "A,C"
    // both give {"A", "C"}.
    std::vector<std::string> letters;
    if (!problem.rightAnswers() || problem.rightAnswers()->empty()) return letters;
    for (const auto& part : problem.rightAnswers()->front())
        for (const std::string& letter : characters(ZBPracticeViewUtil::plainText(part)))
            if (ZBPracticeAnalysisViewController::optionIndexOfLetter(letter, problem.options().size()))
                letters.push_back(letter);
    return letters;
}

// The chosen letters of an answer that are option letters.
std::vector<std::string> chosenLettersOf(const ZBPracticeProblemAnswerModel* answer, std::size_t options) {
    // Goes through the same letter filter as rightLettersOf, which is what lets renderAnswers
    // dereference the option index without testing it. A missing answer or one without "choice"
    // items gives an empty list.
    std::vector<std::string> letters;
    if (!answer) return letters;
    for (const auto& item : answer->answers())
        if (item && item->type() == "choice")
            for (const std::string& letter : characters(item->value().value_or("")))
                if (ZBPracticeAnalysisViewController::optionIndexOfLetter(letter, options))
                    letters.push_back(letter);
    return letters;
}

// Wraps an image as a text attachment so it can sit within a line of text. An image that can't be
// found takes a zero size instead of being dereferenced.
NSAttributedString inlineImage(const char* name, double fontSize) {
    auto image = UIImage::imageNamed(name);
    const CGSize size = image ? image->size() : CGSizeMake(0, 0);
    auto view = std::make_shared<UIImageView>(image);
    return *NSAttributedString::attributedStringWithAttachment(
        NSTextAttachment::attachmentWithView(view, size, fontSize));
}

std::shared_ptr<UIButton> gradingButton(const char* title, const char* image, const char* pressed) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    button->setTitleColor(ZBPalette::textTitle(), UIControlStateNormal);
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    button->setImage(UIImage::imageNamed(pressed), UIControlStateHighlighted);
    // The left content inset reserves 5 points and the image insets move the icon 5 points into
    // it, which leaves a gap between icon and title without widening past the button's own content
    // area.
    button->setContentEdgeInsets(UIEdgeInsetsMake(0, 5, 0, 0));
    button->setImageEdgeInsets(UIEdgeInsetsMake(0, -5, 0, 5));
    return button;
}

}  // namespace

// ---- Properties ----

void ZBPracticeAnalysisViewController::setViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel) {
    // Takes a provisional total over all problems; renderSubviews replaces it with the count for
    // the current mode. Nothing is redrawn here, so a model set after loading needs a
    // renderSubviews call to appear.
    viewModel_ = std::move(viewModel);
    itemTotalNum_ = viewModel_ ? static_cast<int>(viewModel_->problemArr().size()) : 0;
}

// May be called before the views exist, hence the null checks; viewDidLoad calls it again after
// setupUI to apply the stored flag. The two bottom bars occupy the same strip, so one is hidden
// exactly when the other is shown. The stored result label is hidden while grading.
void ZBPracticeAnalysisViewController::setShowAsSelfEvaluate(bool selfEvaluate) {
    showAsSelfEvaluate_ = selfEvaluate;
    if (selfEvaluateView_) selfEvaluateView_->setHidden(!selfEvaluate);
    if (bottomNavView_) bottomNavView_->setHidden(selfEvaluate);
    if (subjectSelfEvalueAnswerLabel_) subjectSelfEvalueAnswerLabel_->setHidden(selfEvaluate);
}

// Shows the blocks that fit the type: selection and answer line for choice problems, the
// free-answer block for free answers, none of them for other types. Unlike setShowAsSelfEvaluate
// it uses the views unchecked, so it must not run before setupUI.
void ZBPracticeAnalysisViewController::setProblemType(long long type) {
    problemType_ = type;
    const bool choice = type == Problem::TypeSingleChoice || type == Problem::TypeMultipleChoice;
    selectionView_->setHidden(!choice);
    myAnswerCardView_->setHidden(!choice);
    subjectiveItemView_->setHidden(type != Problem::TypeFreeAnswer);
    // The section cards hang from a different view depending on the type, so the constraints have
    // to be rebuilt after problemType_ changes.
    layoutPage();
}

// Created on first use and kept, so a page whose pictures are never tapped doesn't pay for the
// album and later taps reuse the same one.
const std::shared_ptr<KVDImagesAlbumView>& ZBPracticeAnalysisViewController::imagesAlbumView() {
    if (!imagesAlbumView_) imagesAlbumView_ = KVDImagesAlbumView::create(UIScreen::mainScreen().bounds());
    return imagesAlbumView_;
}

// ---- Loading ----

void ZBPracticeAnalysisViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    // Self-evaluation wins over wrong-only when both flags are set, in the title as in
    // renderSubviews.
    setTitle(showAsSelfEvaluate_ ? "自评解答题" : showOnlyWrongItem_ ? "错题解析" : "全部解析");
    // The order matters: addLayout ties together views that setupUI creates and places in their
    // parents, and the mode can be applied to the bars only once they exist.
    setupUI();
    addLayout();
    setShowAsSelfEvaluate(showAsSelfEvaluate_);
    // With nothing to grade no page is rendered: the content is hidden and the submission starts
    // straight away, leaving just the loading view and, after a failure, the retry button.
    if (showAsSelfEvaluate_ && viewModel_ && viewModel_->subjectiveIndexArr().empty()) {
        contentScrollView_->setHidden(true);
        gotoReportViewController();
        return;
    }
    renderSubviews();
}

void ZBPracticeAnalysisViewController::setupUI() {
    contentView()->setBackgroundColor(ZBPalette::backgroundLight());
    contentScrollView_ = ZBPracticeCardScrollView::create(20);
    // The bar belongs to this screen, so its actions hold the screen weakly; a strong capture
    // would make the two keep each other alive.
    auto weakSelf = weakSelfOf(this);
    bottomNavView_ = ZBPracticeBottomNavView::createWithActions(
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->leftButtonAction();
        },
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->rightButtonAction();
        });
    // Must come before selfEvaluateView_ is added to the content view below, because this call
    // creates it.
    setupSelfEvaluateView();
    contentView()->addSubview(contentScrollView_);
    contentView()->addSubview(bottomNavView_);
    contentView()->addSubview(selfEvaluateView_);

    topTitleView_ = ZBPracticeTopTitleView::create();
    problemItemView_ = RichTextLabel::create();
    problemItemView_->setNumberOfLines(0);
    problemItemView_->setBackgroundColor(ZBPalette::backgroundLight());
    problemItemView_->setPreferredMaxLayoutWidth(UIScreen::mainScreen().bounds().size.width - 28);
    // A placeholder, centred until the first page is drawn; renderProblemItemView then switches
    // the label to left alignment and sets the real stem.
    problemItemView_->setText("题干");
    problemItemView_->setTextAlignment(NSTextAlignment::Center);
    selectionView_ = ZBPracticeAnswerSelectionView::create();
    setTopLineWithColor(*selectionView_, kLine(), 0.5, 0, 0);
    // The options only display the answers here, so taps on them are turned off.
    selectionView_->setUserInteractionEnabled(false);
    subjectiveItemView_ = ZBProblemSubjectiveItemView::create();
    subjectiveItemView_->setShowAsReprot(true);
    subjectSelfEvalueAnswerLabel_ = RichTextLabel::create();
    // As a child of the free-answer block the label disappears with it on choice pages and needs
    // no hiding of its own there.
    subjectiveItemView_->addSubview(subjectSelfEvalueAnswerLabel_);
    myAnswerCardView_ = RichTextLabel::create();
    setTopLineWithColor(*myAnswerCardView_, kLine(), 0.5, 0, 0);
    // The order of these names is a contract with renderProblemItemView, which fills the cards by
    // index: 0 knowledge points, 1 explanations, 2 solutions, 3 comment, 4 references. Adding or
    // moving a name means changing the sections there too.
    for (const char* name : {"考点", "解析", "解答", "点评", "试题来源"}) {
        auto card = ZBPracticeAnalysisCardView::create();
        card->setName(name);
        sectionCards_.push_back(card);
    }
    // Everything is added to the stack before addLayout runs, since constraints between siblings
    // need a common parent.
    const auto& stack = contentScrollView_->stackView();
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{
             topTitleView_, problemItemView_, selectionView_, subjectiveItemView_, myAnswerCardView_})
        stack->addSubview(view);
    for (const auto& card : sectionCards_) stack->addSubview(card);
}

void ZBPracticeAnalysisViewController::setupSelfEvaluateView() {
    selfEvaluateView_ = UIView::create();
    selfEvaluateView_->setBackgroundColor(UIColor::whiteColor());
    // Starts hidden; setShowAsSelfEvaluate reveals it when the mode asks for it.
    selfEvaluateView_->setHidden(true);
    setTopLineWithColor(*selfEvaluateView_, kLine(), 0.5, 0, 0);
    indexLabel_ = UILabel::create();
    indexLabel_->setFont(UIFont::systemFontOfSize(13));
    indexLabel_->setTextColor(ZBPalette::textLight());
    indexLabel_->setText("xx/xx");
    rightButton_ = gradingButton("正确", "against_icon_correct", "against_icon_correct_pressed");
    halfRightButton_ = gradingButton("半对", "against_icon_maybe", "against_icon_maybe_pressed");
    wrongButton_ = gradingButton("错误", "against_icon_worry", "against_icon_worry_pressed");
    retryButton_ = gradingButton("重新提交", "against_icon_correct", "against_icon_correct_pressed");
    // Revealed only by submissionFailed, and only when there is no free answer to grade.
    retryButton_->setHidden(true);
    auto weakSelf = weakSelfOf(this);
    // Binds one button to one member function. The stored handler copies the weak pointer and the
    // action because it outlives this function, while the outer lambda may capture by reference
    // since it is used only here.
    auto on = [&](const std::shared_ptr<UIButton>& button,
                  void (ZBPracticeAnalysisViewController::*action)()) {
        button->addTarget(
            [weakSelf, action](UIControl&) {
                if (auto self = weakSelf.lock()) ((*self).*action)();
            },
            UIControlEventTouchUpInside);
        selfEvaluateView_->addSubview(button);
    };
    selfEvaluateView_->addSubview(indexLabel_);
    on(rightButton_, &ZBPracticeAnalysisViewController::evaluateRightAction);
    on(halfRightButton_, &ZBPracticeAnalysisViewController::evaluateHalfRightAction);
    on(wrongButton_, &ZBPracticeAnalysisViewController::evaluateWrongAction);
    // Retry calls the same entry point as the last grade, so it passes the same guards and skips
    // the post when that has already succeeded.
    on(retryButton_, &ZBPracticeAnalysisViewController::gotoReportViewController);
}

void ZBPracticeAnalysisViewController::addLayout() {
    const auto& content = contentView();
    contentScrollView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().leading().trailing().equalTo(content);
        // The 45 points left free equal the height of the bottom bars below, so the last card can
        // scroll clear of them; change both numbers together.
        make.bottom().equalTo(content).offset(-45);
    });
    for (const auto& bar : std::vector<std::shared_ptr<UIView>>{bottomNavView_, selfEvaluateView_})
        bar->makeConstraints([&](ConstraintMaker& make) {
            make.leading().trailing().bottom().equalTo(content);
            make.height().equalTo(45);
        });
    indexLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(14);
        make.centerY().equalTo(0);
    });
    // The grading buttons are laid out from the right edge inward: wrong at 14 points from the
    // edge, half right 24 points to its left, right another 24 points further left.
    auto wrong = wrongButton_;
    auto half = halfRightButton_;
    wrong->makeConstraints([&](ConstraintMaker& make) {
        make.trailing().equalTo(-14);
        make.centerY().equalTo(0);
    });
    half->makeConstraints([&](ConstraintMaker& make) {
        make.trailing().equalTo(wrong, Attribute::Leading).offset(-24);
        make.centerY().equalTo(0);
    });
    rightButton_->makeConstraints([&](ConstraintMaker& make) {
        make.trailing().equalTo(half, Attribute::Leading).offset(-24);
        make.centerY().equalTo(0);
    });
    // Retry takes the same place as the wrong button, so the grading buttons must be hidden
    // whenever it is shown; submissionFailed does that.
    retryButton_->makeConstraints([&](ConstraintMaker& make) {
        make.trailing().equalTo(-14);
        make.centerY().equalTo(0);
    });
    // Pins the self-graded result to the top right of the free-answer block, its parent.
    auto label = subjectSelfEvalueAnswerLabel_;
    label->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(0);
        make.trailing().equalTo(-14);
        make.height().equalTo(41);
    });
    // Gives the page a first set of constraints before a problem is known; problemType_ is still 0
    // unless it was set earlier.
    layoutPage();
}

// The page's views from top to bottom; the section cards follow the my-answer line for choice problems
// and the free-answer block otherwise.
void ZBPracticeAnalysisViewController::layoutPage() {
    // Runs for every page shown, so it remakes constraints instead of adding to them; otherwise
    // those of the previous problem type would remain and conflict.
    auto title = topTitleView_;
    auto stem = problemItemView_;
    auto selection = selectionView_;
    auto free = subjectiveItemView_;
    auto mine = myAnswerCardView_;
    title->remakeConstraints([&](ConstraintMaker& make) {
        make.top().leading().trailing().equalTo(0);
        make.height().equalTo(40);
    });
    stem->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(title, Attribute::Bottom).offset(12);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
    });
    // The selection and the free-answer block both start 15 points below the stem. They can share
    // the place because setProblemType never shows both.
    selection->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(stem, Attribute::Bottom).offset(15);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
    });
    free->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(stem, Attribute::Bottom).offset(15);
        make.leading().trailing().equalTo(0);
    });
    // Fixed height of one 14-point text line plus 24 points of padding, matching the font that
    // myAnswerText sets.
    const double lineHeight = UIFont::systemFontOfSize(14)->lineHeight();
    mine->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(selection, Attribute::Bottom).offset(15);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
        make.height().equalTo(lineHeight + 24);
    });
    const bool choice =
        problemType_ == Problem::TypeSingleChoice || problemType_ == Problem::TypeMultipleChoice;
    // Chains the cards: each one hangs from the view in `above`, which starts as the answer line
    // or the free-answer block and moves down card by card. Only the first card takes the gap, 0
    // below the answer line and 12 below the free-answer block.
    std::shared_ptr<UIView> above = choice ? std::shared_ptr<UIView>(mine) : std::shared_ptr<UIView>(free);
    const double gap = choice ? 0 : 12;
    for (std::size_t i = 0; i < sectionCards_.size(); ++i) {
        const bool last = i + 1 == sectionCards_.size();
        sectionCards_[i]->remakeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(above, Attribute::Bottom).offset(i == 0 ? gap : 0);
            make.leading().trailing().equalTo(0);
            // Pinning the last card to the bottom closes the chain from top to bottom, which lets
            // the stack take its height from its content.
            if (last) make.bottom().equalTo(0);
        });
        above = sectionCards_[i];
    }
    contentScrollView_->setNeedsLayout();
}

// ---- Paging ----

void ZBPracticeAnalysisViewController::renderSubviews() {
    if (!viewModel_) return;
    // Self-evaluation counts all problems here, not just the free answers, so the label in its bar
    // shows the problem's place in the whole practice.
    itemTotalNum_ = showOnlyWrongItem_ ? static_cast<int>(viewModel_->wrongItemIndexArr().size())
                                       : static_cast<int>(viewModel_->problemArr().size());
    bottomNavView_->setTotalNumber(itemTotalNum_);
    // A preselected index takes precedence over the mode and is read as an index into all
    // problems, not as a position in a filtered list.
    if (selectItemIdex_) {
        setItemIndex(static_cast<int>(*selectItemIdex_));
    } else if (showAsSelfEvaluate_) {
        setSubjectiveIndex(0);
    } else if (showOnlyWrongItem_) {
        setWrongItemIndex(0);
    } else {
        setItemIndex(0);
    }
}

void ZBPracticeAnalysisViewController::setSubjectiveIndex(int position) {
    // Translates a position among the free answers into a problem index: with the list {2, 5},
    // position 1 opens problem 5. An invalid position leaves the page and subjectiveIndex_
    // untouched; the test for negatives comes first because the cast would turn them into huge
    // values.
    const auto& list = viewModel_->subjectiveIndexArr();
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return;
    subjectiveIndex_ = position;
    setItemIndex(static_cast<int>(list[position]));
}

void ZBPracticeAnalysisViewController::setWrongItemIndex(int position) {
    // Same translation for the wrong problems. The position is stored before setItemIndex because
    // that call redraws the bottom bar, which reads it through pagePosition.
    const auto& list = viewModel_->wrongItemIndexArr();
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return;
    wrongItemIndex_ = position;
    setItemIndex(static_cast<int>(list[position]));
}

void ZBPracticeAnalysisViewController::setItemIndex(int index) {
    // The one place that changes itemIndex_, so after this check the index always named an
    // existing problem when it was set. An index out of range keeps the current page.
    if (!viewModel_ || index < 0 || static_cast<std::size_t>(index) >= viewModel_->problemArr().size())
        return;
    itemIndex_ = index;
    // The scroll view is reused between problems, so it is sent back to the top; otherwise a new
    // problem would open where the last one was left.
    contentScrollView_->setContentOffset(CGPointMake(0, 0));
    // Two ints of at most 11 characters each, a slash and the terminator fit in 32 bytes.
    char position[32];
    std::snprintf(position, sizeof position, "%d/%d", index + 1, itemTotalNum_);
    indexLabel_->setText(position);
    // Order matters from here: the problem sets the type and the visible blocks, the selection
    // view gets its options, and only then can renderAnswers mark them.
    renderBottomNavView();
    renderProblemItemView();
    renderSelectionView();
    renderAnswers();
    renderMyAnswerCardView();
}

int ZBPracticeAnalysisViewController::pagePosition() const {
    // The zero-based place the bottom bar works with: in wrong-only mode the position in the wrong
    // list, otherwise the problem index itself. With wrong problems {1, 4}, showing problem 4
    // gives position 1, so the bar reads page 2.
    return showOnlyWrongItem_ ? wrongItemIndex_ : itemIndex_;
}

void ZBPracticeAnalysisViewController::renderBottomNavView() {
    const int position = pagePosition();
    bottomNavView_->setCurrentNumber(position + 1);
    bottomNavView_->leftButton()->setEnabled(position != 0);
    // The title also carries state: rightButtonAction compares it to decide between closing and
    // paging, so the text must stay the same in both methods. With a single problem the first page
    // is also the last, so left is disabled and right closes at once.
    bottomNavView_->rightButton()->setTitle(position == itemTotalNum_ - 1 ? "练习报告" : "下一题",
                                            UIControlStateNormal);
}

void ZBPracticeAnalysisViewController::leftButtonAction() {
    // Clamped at 0, so a call on the first page just redraws it.
    const int target = std::max(pagePosition() - 1, 0);
    showOnlyWrongItem_ ? setWrongItemIndex(target) : setItemIndex(target);
}

void ZBPracticeAnalysisViewController::rightButtonAction() {
    if (bottomNavView_->rightButton()->titleForState(UIControlStateNormal) == "练习报告") {
        // Pops just this screen, returning to whatever opened it.
        if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
        return;
    }
    // Clamped to the last position; the setters check the range again against their own list.
    const int target = std::min(pagePosition() + 1, itemTotalNum_ - 1);
    showOnlyWrongItem_ ? setWrongItemIndex(target) : setItemIndex(target);
}

// ---- The page ----

const std::shared_ptr<ZBPracticeProblemViewModel>* ZBPracticeAnalysisViewController::currentProblem() const {
    // Returns a pointer into the view model's own list, or null when there is no such problem. The
    // entry itself may be null as well, which is why callers test both levels. Don't keep the
    // pointer past a change of the list.
    if (!viewModel_ || static_cast<std::size_t>(itemIndex_) >= viewModel_->problemArr().size())
        return nullptr;
    return &viewModel_->problemArr()[itemIndex_];
}

std::shared_ptr<ZBPracticeProblemAnswerModel> ZBPracticeAnalysisViewController::currentAnswer() const {
    // Answers are matched to problems by index. The answer list may be shorter, in which case the
    // problem counts as unanswered and null is returned.
    if (!viewModel_) return nullptr;
    const auto& answers = viewModel_->answerArr();
    return static_cast<std::size_t>(itemIndex_) < answers.size() ? answers[itemIndex_] : nullptr;
}

std::shared_ptr<NSMutableAttributedString> ZBPracticeAnalysisViewController::renderItems(
    const ZBPracticeProblemItems& items, bool picturesTap) {
    auto text = std::make_shared<NSMutableAttributedString>();
    if (picturesTap) {
        // The tap handler is kept with text shown by this screen's own labels, so it refers back
        // to the screen weakly to avoid an ownership cycle.
        auto weakSelf = weakSelfOf(this);
        ZBPracticeViewUtil::layoutContent(items, 0, *text,
                                          [weakSelf](const std::vector<std::string>& urls, long index) {
                                              if (auto self = weakSelf.lock()) self->showAlbum(urls, index);
                                          });
    } else {
        ZBPracticeViewUtil::layoutContent(items, 0, *text);
    }
    return text;
}

void ZBPracticeAnalysisViewController::renderProblemItemView() {
    const auto* problem = currentProblem();
    if (!problem || !*problem) return;
    const Problem& p = **problem;
    // Comes first because it decides which blocks are visible and where the section cards are
    // attached.
    setProblemType(p.type());
    topTitleView_->renderSubviewWithName(p.knowledgeName().value_or(""), p.difficultDegree());
    auto stem = renderItems(p.stem(), true);
    ZBPracticeAnalysisCardView::applyBodyStyle(*stem);
    problemItemView_->setTextAlignment(NSTextAlignment::Left);
    problemItemView_->setAttributedText(stem);

    // One text per card, in the order of the names in setupUI. Each slot gets its own object in
    // the loop below; filling the vector with one shared pointer would make all cards show the
    // same text.
    std::vector<std::shared_ptr<NSMutableAttributedString>> sections(5);
    for (auto& section : sections) section = std::make_shared<NSMutableAttributedString>();
    if (p.knowledges())
        for (const auto& knowledge : *p.knowledges())
            if (knowledge)
                sections[0]->appendAttributedString(
                    NSAttributedString(knowledge->name().value_or("") + "  "));
    // Flattens lists of items into one text with a line break after each list, the last included.
    // Absent lists leave the section empty, and pictures in them open the album on tap.
    auto appendLists = [&](const std::optional<Problem::ItemLists>& lists, NSMutableAttributedString& into) {
        if (!lists) return;
        for (const auto& items : *lists) {
            into.appendAttributedString(*renderItems(items, true));
            into.appendAttributedString(NSAttributedString("\n"));
        }
    };
    appendLists(p.explanations(), *sections[1]);
    appendLists(p.solutions(), *sections[2]);
    // Pictures in the comment are laid out without a tap handler, unlike those in the stem,
    // explanations and solutions.
    if (p.comment()) sections[3]->appendAttributedString(*renderItems(*p.comment(), false));
    if (p.references()) {
        std::vector<std::string> names;
        for (const auto& reference : *p.references())
            if (reference) names.push_back(reference->name().value_or(""));
        sections[4]->appendAttributedString(NSAttributedString(joined(names, "\n")));
    }
    // Empty sections are passed on too, so a card never keeps the text of the problem shown
    // before.
    for (std::size_t i = 0; i < sectionCards_.size(); ++i) sectionCards_[i]->setDetailAttrString(sections[i]);
}

void ZBPracticeAnalysisViewController::renderSelectionView() {
    const auto* problem = currentProblem();
    if (!problem || !*problem) return;
    // Sets up the options for this problem before renderAnswers adds the marks; the flag tells the
    // view whether several answers are possible.
    selectionView_->renderViewWithOptions((*problem)->options(),
                                          (*problem)->type() == Problem::TypeMultipleChoice);
}

std::optional<long> ZBPracticeAnalysisViewController::optionIndexOfLetter(const std::string& letter,
                                                                          std::size_t optionCount) {
    // Multi-byte characters and empty text fail the size test, and anything before 'A' is refused,
    // so the difference below can't be negative. With 4 options "C" gives 2, while "E" gives 4 and
    // is refused; lower-case "a" would be 32 and is refused likewise.
    if (letter.size() != 1 || letter[0] < 'A') return std::nullopt;
    const long index = letter[0] - 'A';
    if (static_cast<std::size_t>(index) >= optionCount) return std::nullopt;
    return index;
}

void ZBPracticeAnalysisViewController::renderAnswers() {
    const auto* problem = currentProblem();
    if (!problem || !*problem) return;
    const Problem& p = **problem;
    auto answer = currentAnswer();
    if (p.isChoice()) {
        const std::size_t options = p.options().size();
        // Every chosen letter is first marked wrong, then the right letters are marked right. With
        // A and B chosen and A and C right, B keeps the wrong mark while A and C receive the right
        // mark last; swapping the loops would leave A marked wrong last.
        for (const std::string& letter : chosenLettersOf(answer.get(), options))
            selectionView_->setWrongSelectionWithIndex(*optionIndexOfLetter(letter, options));
        for (const std::string& letter : rightLettersOf(p))
            selectionView_->setRightSelectionWithIndex(*optionIndexOfLetter(letter, options));
    } else if (p.type() == Problem::TypeFreeAnswer) {
        // If the answer has several text items the last one is shown, while all image items are
        // collected in order. Without an answer the block is drawn with empty text and no photos,
        // which also clears the previous page.
        std::string text;
        std::vector<std::string> photos;
        if (answer)
            for (const auto& item : answer->answers()) {
                if (!item) continue;
                if (item->type() == "text") text = item->value().value_or("");
                if (item->type() == "image") photos.push_back(item->value().value_or(""));
            }
        subjectiveItemView_->renderWithAnswerText(text, photos);
        // The result list may be shorter than the problem list; a problem without an entry is
        // passed on as 0.
        const auto results = viewModel_->problemResultArr();
        renderSubjectSelfEvalueLabelWithResult(
            static_cast<std::size_t>(itemIndex_) < results.size() ? results[itemIndex_] : 0);
    }
}

void ZBPracticeAnalysisViewController::renderSubjectSelfEvalueLabelWithResult(int result) {
    // A value that matches none of the three results gives an empty word and no icon, leaving just
    // the label's prefix.
    const char* word = result == ZBPracticeViewModel::ResultRight       ? "全对"
                       : result == ZBPracticeViewModel::ResultHalfRight ? "半对"
                       : result == ZBPracticeViewModel::ResultWrong     ? "全错"
                                                                        : "";
    const char* icon = result == ZBPracticeViewModel::ResultRight       ? "title_right_normal"
                       : result == ZBPracticeViewModel::ResultHalfRight ? "title_halfright_normal"
                       : result == ZBPracticeViewModel::ResultWrong     ? "title_fault_normal"
                                                                        : nullptr;
    auto text = std::make_shared<NSMutableAttributedString>(std::string("自评结果：") + word);
    // An empty view 5 points wide serves as a spacer between the word and the icon.
    text->appendAttributedString(*NSAttributedString::attributedStringWithAttachment(
        NSTextAttachment::attachmentWithView(UIView::create(), CGSizeMake(5, 0), 11)));
    if (icon) text->appendAttributedString(inlineImage(icon, 11));
    // Font and colour are set last so that the range covers the attachments as well as the words.
    text->addAttributes({{NSFontAttributeName, UIFont::systemFontOfSize(11)},
                         {NSForegroundColorAttributeName, ZBPalette::textSoft()}},
                        NSMakeRange(0, text->length()));
    subjectSelfEvalueAnswerLabel_->setAttributedText(text);
}

std::shared_ptr<NSAttributedString> ZBPracticeAnalysisViewController::myAnswerText(
    const std::vector<std::string>& rightLetters, const std::vector<std::string>& chosenLetters, bool right) {
    const auto brown = ZBPalette::textDark();
    // One colour serves both the chosen letters and the verdict, so the two always agree; the
    // right letters are green in either case.
    const auto verdictColor = right ? kGreen() : kRed();
    auto text = std::make_shared<NSMutableAttributedString>();
    auto add = [&](const std::string& part, const std::shared_ptr<UIColor>& color) {
        text->appendAttributedString(NSAttributedString(part, {{NSForegroundColorAttributeName, color}}));
    };
    add("正确答案是", brown);
    add(joined(rightLetters, "、"), kGreen());
    add("，你选择了", brown);
    add(joined(chosenLetters, "、"), verdictColor);
    add("，回答", brown);
    add(right ? "正确" : "错误", verdictColor);
    // The colours are set part by part, the font once over the finished text. With no letters
    // chosen the sentence stays whole, with nothing between "你选择了" and the comma.
    text->addAttribute(NSFontAttributeName, UIFont::systemFontOfSize(14), NSMakeRange(0, text->length()));
    return text;
}

void ZBPracticeAnalysisViewController::renderMyAnswerCardView() {
    const auto* problem = currentProblem();
    if (!problem || !*problem || !(*problem)->isChoice()) return;
    const auto results = viewModel_->problemResultArr();
    // The verdict comes from the stored result, not from comparing the letters. A half-right or
    // missing result therefore reads "错误", even though some chosen letters may be right.
    const bool right = static_cast<std::size_t>(itemIndex_) < results.size() &&
                       results[itemIndex_] == ZBPracticeViewModel::ResultRight;
    auto answer = currentAnswer();
    myAnswerCardView_->setAttributedText(myAnswerText(
        rightLettersOf(**problem), chosenLettersOf(answer.get(), (*problem)->options().size()), right));
}

void ZBPracticeAnalysisViewController::showAlbum(const std::vector<std::string>& urls, long index) {
    // The album goes on the key window rather than the page so that it covers the whole screen,
    // bars included. Without a window or pictures nothing opens.
    auto window = UIApplication::sharedApplication().keyWindow();
    if (urls.empty() || !window) return;
    auto album = imagesAlbumView();
    album->setImages(urls, ZBPalette::backgroundLight());
    const CGRect screen = UIScreen::mainScreen().bounds();
    album->setFrame(screen);
    // Each picture takes one screen width, so index 2 on a screen 375 points wide starts at offset
    // 750. The offset and the current index are set together so the album opens on the tapped
    // picture.
    album->rootScrollView()->setContentOffset(CGPointMake(static_cast<double>(index) * screen.size.width, 0));
    album->setCurrentIndex(index);
    window->addSubview(album);
}

// ---- Self-evaluation ----

void ZBPracticeAnalysisViewController::evaluateRightAction() {
    grade(rightButton_, "right", 1.0f);
}
void ZBPracticeAnalysisViewController::evaluateHalfRightAction() {
    grade(halfRightButton_, "halfright", 0.5f);
}
void ZBPracticeAnalysisViewController::evaluateWrongAction() {
    grade(wrongButton_, "wrong", 0.0f);
}

void ZBPracticeAnalysisViewController::grade(const std::shared_ptr<UIButton>& button, const char* overlay,
                                             float score) {
    // Grades are refused once the submission has started, so the answer records aren't changed by
    // a tap while they are being sent.
    if (submitting_ || !viewModel_ || viewModel_->subjectiveIndexArr().empty()) return;
    auto weakSelf = weakSelfOf(this);
    // The overlay repeats the button's own title, and the score is written in its completion
    // callback, not at the tap. If the screen is gone by then, nothing is graded.
    showImageInfoViewWithImage(UIImage::imageNamed(overlay),
                               button->titleForState(UIControlStateNormal).value_or(""), 1.0,
                               [weakSelf, score] {
                                   if (auto self = weakSelf.lock()) {
                                       // The score must be stored before moving on: the next call
                                       // changes itemIndex_, which selects the record, or starts
                                       // the submission after the last free answer.
                                       self->evalueSubjectiveProblemWithScore(score);
                                       self->evalueNextProblem();
                                   }
                               });
}

void ZBPracticeAnalysisViewController::evalueSubjectiveProblemWithScore(float score) {
    // Writes to the record shared with the view model, so the grade is there when postAnswers asks
    // for the answer string. A page without a record takes no score.
    if (auto answer = currentAnswer()) answer->setScore(Value(static_cast<double>(score)));
}

void ZBPracticeAnalysisViewController::evalueNextProblem() {
    AnalyticsClient::sharedInstance().event("click_qv_exercises_evaluate");
    // The size is cast before subtracting so an empty list gives -1 instead of wrapping around.
    // With three free answers last is 2: grading positions 0 and 1 moves on, grading position 2
    // submits.
    const int last = static_cast<int>(viewModel_->subjectiveIndexArr().size()) - 1;
    if (subjectiveIndex_ < last)
        setSubjectiveIndex(subjectiveIndex_ + 1);
    else
        gotoReportViewController();
}

// ---- Submission ----

void ZBPracticeAnalysisViewController::gotoReportViewController() {
    // Entered from viewDidLoad, from the last grade and from the retry button. submitting_ stays
    // set through all the asynchronous steps and is cleared in just two places, the end of the
    // level fetch and submissionFailed; a new exit from the chain must clear it too.
    if (submitting_ || !viewModel_) return;
    submitting_ = true;
    retryButton_->setHidden(true);
    AnalyticsClient::sharedInstance().event("click_qv_exercises_submit");
    showLoadingView();
    // The answers already went out in an earlier attempt, so the upload and the post are skipped.
    if (posted_) {
        hideLoadingView();
        fetchLevelsAndOpenReport();
        return;
    }
    // shared_from_this requires that the screen is already owned by a shared_ptr. The post starts
    // only from the upload's success callback, so a failed upload sends no answers.
    auto self = std::static_pointer_cast<ZBPracticeAnalysisViewController>(shared_from_this());
    viewModel_->uploadSubjectiveImagesWithSuccess([self] { self->postAnswers(); },
                                                  [self] { self->submissionFailed("上传图片失败"); });
}

void ZBPracticeAnalysisViewController::postAnswers() {
    auto weakSelf = weakSelfOf(this);
    // The answer string is built here, after the upload has finished, so it reflects the records
    // as they stand then, grades included.
    ZBPracticeService::postPracticeAnswerWithPracticeId(
        viewModel_->practiceId(), Value{{"submissions", viewModel_->answerString()}},
        [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) return;
            // Set before anything else can fail, so a failed level fetch can't cause a second
            // post.
            self->posted_ = true;
            self->hideLoadingView();
            // Storing the submitted state is optional: without a practice model it is skipped, and
            // a refusal is only reported while the chain goes on.
            if (const auto& practice = self->viewModel_->focusPracticeModel())
                self->refusals_.tell(ZBPracticeService::markSubmitted(*practice));
            self->fetchLevelsAndOpenReport();
        },
        [weakSelf](const ZBNetWorkError&) {
            if (auto self = weakSelf.lock()) self->submissionFailed("上传答案失败");
        });
}

void ZBPracticeAnalysisViewController::fetchLevelsAndOpenReport() {
    auto self = std::static_pointer_cast<ZBPracticeAnalysisViewController>(shared_from_this());
    ZBPracticeService::getPracticeAnalysisWithPracticeId(
        viewModel_->practiceId(), false,
        [self](const ZBPracticeProblemAnalysisModel::List& fetched) {
            // The levels are copied into the existing analysis objects rather than replacing them,
            // so the other data they hold is kept and the report sees the update through the
            // shared view model.
            const auto& analyses = self->viewModel_->analysisArr();
            // Index by index as far as both lists reach.
            const std::size_t count = std::min(fetched.size(), analyses.size());
            for (std::size_t i = 0; i < count; ++i) {
                if (!fetched[i] || !analyses[i]) continue;
                analyses[i]->setLevelBefore(fetched[i]->levelBefore());
                analyses[i]->setLevelAfter(fetched[i]->levelAfter());
            }
            self->submitting_ = false;
            self->openReport();
        },
        [self](const ZBNetWorkError& error) { self->submissionFailed(error.localizedDescription()); });
}

void ZBPracticeAnalysisViewController::submissionFailed(const std::string& message) {
    // The common exit for a failed upload, post or fetch. Clearing the flag allows another start:
    // with free answers, subjectiveIndex_ still points at the last one, so grading it again calls
    // evalueNextProblem and restarts the chain.
    submitting_ = false;
    hideLoadingView();
    ZBToast::showInfo(message);
    // Without a free answer there is nothing to grade again: the retry button starts the chain.
    if (showAsSelfEvaluate_ && viewModel_->subjectiveIndexArr().empty()) {
        // The grading buttons and the index label have no meaning without a free answer, and the
        // retry button needs the place of the wrong button.
        for (const auto& button : {rightButton_, halfRightButton_, wrongButton_}) button->setHidden(true);
        indexLabel_->setHidden(true);
        retryButton_->setHidden(false);
    }
}

void ZBPracticeAnalysisViewController::openReport() {
    // Fetched once and held, because after the pop below this screen is no longer in the stack.
    // Without a navigation controller no report opens.
    auto navigation = navigationController();
    if (!navigation) return;
    auto report = std::make_shared<ZBPracticeReportViewController>();
    report->setViewModel(viewModel_);
    for (const auto& screen : navigation->viewControllers()) {
        if (std::dynamic_pointer_cast<ZBPracticeListViewController>(screen)) {
            // Popping without animation and then pushing the report with it shows a single
            // transition, and back from the report leads to the practice list instead of this
            // screen. The break ends the walk as soon as the pop has changed the stack. If no list
            // is in the stack, the report is pushed on top of this screen.
            navigation->popToViewController(screen, false);
            break;
        }
    }
    navigation->pushViewController(report, true);
}
