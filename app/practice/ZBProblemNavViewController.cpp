/*
 * Shows the two problem grids of a practice and carries out its commit. Data arrays and the view
 * model are handed in first; viewDidLoad turns them into headings, button text and constraints,
 * then starts listening for cell taps, which go to the delegate after a pop. A commit passes from
 * commitButtonAction, with a question if something is not practised, to commitOperation, which
 * picks the flow by practiceType_. Both flows share submitting_, set before the first service call
 * and cleared at each end that reaches a living navigator.
 */
#include "ZBProblemNavViewController.h"

#include "AnalyticsClient.h"
#include "ClassName.h"
#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "ZBAlertView.h"
#include "ZBPalette.h"
#include "ZBPracticeScreenLinks.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"
#include "ZBSuccessView.h"
#include "ZBToast.h"

namespace {

// The corner radius of 5 makes a full circle only at the 10 × 10 size that viewDidLoad constrains
// these views to.
std::shared_ptr<UIView> circle(bool filled) {
    auto view = UIView::create();
    view->layer()->setCornerRadius(5);
    if (filled) {
        view->setBackgroundColor(ZBPalette::amber());
    } else {
        view->layer()->setBorderWidth(1);
        view->layer()->setBorderColor(ZBPalette::textPale());
    }
    return view;
}

std::shared_ptr<UILabel> legendLabel(const char* text) {
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(ZBPalette::textDark());
    label->setText(text);
    return label;
}

}  // namespace

// Covers a navigator released without viewDidDisappear having removed the observer.
ZBProblemNavViewController::~ZBProblemNavViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The grid is created on first use, so this works before the view is loaded. The grid's height
// constraint is a number read in updateViewConstraints, so data set after viewDidLoad needs
// another call of that method to resize the grid.
void ZBProblemNavViewController::setSelectDataArr(std::vector<std::shared_ptr<ZBTableItem>> items) {
    selectDataArr_ = std::move(items);
    selectNavView()->setDataArr(selectDataArr_);
}

void ZBProblemNavViewController::setSubjectiveDataArr(std::vector<std::shared_ptr<ZBTableItem>> items) {
    subjectiveDataArr_ = std::move(items);
    subjectiveNavView()->setDataArr(subjectiveDataArr_);
}

// The type is copied here and not read again from the view model. Set the model before the view
// loads, since viewDidLoad chooses its texts by the type; a null model gives type 1.
void ZBProblemNavViewController::setViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel) {
    viewModel_ = std::move(viewModel);
    practiceType_ = viewModel_ ? viewModel_->praticeType() : 1;
}

const std::shared_ptr<UILabel>& ZBProblemNavViewController::timeLable() {
    if (!timeLable_) {
        timeLable_ = UILabel::create();
        timeLable_->setFont(UIFont::systemFontOfSize(12));
        timeLable_->setTextColor(ZBPalette::textDark());
        timeLable_->setBackgroundColor(ZBPalette::backgroundLight());
    }
    return timeLable_;
}

const std::shared_ptr<ZBProblemCollectionView>& ZBProblemNavViewController::selectNavView() {
    if (!selectNavView_) {
        selectNavView_ = ZBProblemCollectionView::initWithCustomLayout();
        selectNavView_->setBackgroundColor(ZBPalette::backgroundLight());
    }
    return selectNavView_;
}

const std::shared_ptr<ZBProblemCollectionView>& ZBProblemNavViewController::subjectiveNavView() {
    if (!subjectiveNavView_) {
        subjectiveNavView_ = ZBProblemCollectionView::initWithCustomLayout();
        subjectiveNavView_->setBackgroundColor(ZBPalette::backgroundLight());
    }
    return subjectiveNavView_;
}

const std::shared_ptr<ZBButton>& ZBProblemNavViewController::commitButton() {
    if (!commitButton_) {
        commitButton_ = ZBButton::create(11);
        // The controller owns the button and the button owns this handler, so a strong capture
        // would form a cycle and neither would be released.
        auto weakSelf = weakSelfOf(this);
        commitButton_->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->commitButtonAction();
            },
            UIControlEventTouchUpInside);
    }
    return commitButton_;
}

void ZBProblemNavViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("题目导航");
    // Here `self` tells whether this is a self practice; it is not the controller, as it is in the
    // callbacks.
    const bool self = practiceType_ == ZBPracticeViewModel::PracticeTypeSelf;
    const auto& content = contentView();
    content->setBackgroundColor(ZBPalette::backgroundLight());
    if (viewModel_)
        timeLable()->setText(viewModel_->praticeTypeString() + viewModel_->subjectName() + ":" +
                             viewModel_->beginTime());
    selectNavView()->setHeaderTitle("客观题:自动评改");
    subjectiveNavView()->setHeaderTitle(self ? "解答题&主观题:提交后需要你自己自评" : "解答题&主观题等");
    commitButton()->setTitle(self ? "提交客观题并自评解答题" : "提交个性化练习给老师", UIControlStateNormal);
    auto notDone = legendLabel("未练习");
    auto notDoneCircle = circle(false);
    auto done = legendLabel("已练习");
    auto doneCircle = circle(true);
    // The views must be in the content view before the constraints below tie them to it and to
    // each other.
    for (const auto& view :
         std::vector<std::shared_ptr<UIView>>{timeLable(), notDone, notDoneCircle, done, doneCircle,
                                              selectNavView(), subjectiveNavView(), commitButton()})
        content->addSubview(view);
    timeLable()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(content).offset(14);
        make.top().equalTo(content);
        make.height().equalTo(50);
    });
    // The legend is built from the right edge leftwards: each view hangs on the left side of the
    // one placed before it, so the label widths need not be known.
    notDone->makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(content).offset(-14);
        make.centerY().equalTo(timeLable());
    });
    notDoneCircle->makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSizeMake(10, 10));
        make.right().equalTo(notDone, Attribute::Left).offset(-8);
        make.centerY().equalTo(timeLable());
    });
    done->makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(notDoneCircle, Attribute::Left).offset(-15);
        make.centerY().equalTo(timeLable());
    });
    doneCircle->makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSizeMake(10, 10));
        make.right().equalTo(done, Attribute::Left).offset(-8);
        make.centerY().equalTo(timeLable());
    });
    commitButton()->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().bottom().equalTo(content);
        make.height().equalTo(50);
    });
    // Runs after the headings are set and the grids are added, because it reads contentHeight and
    // ties the grids to their neighbours.
    updateViewConstraints();
    listening_ = true;
    auto weakSelf = weakSelfOf(this);
    // Registered under `this`, the key that both removeObserver calls use. The weak capture keeps
    // the notification centre from holding the navigator alive.
    NSNotificationCenter::defaultCenter().addObserver(
        this, ZBProblemCollectionView::cellSelectKey, [weakSelf](const NSNotification& notification) {
            if (auto self = weakSelf.lock()) self->problemCellDidSelectWithNotification(notification);
        });
}

// Stacks the subjective grid under the choice grid, below the time label. It remakes the
// constraints instead of adding to them, so it can be called again after a height change without
// leaving the old height in force.
void ZBProblemNavViewController::updateViewConstraints() {
    const auto& content = contentView();
    selectNavView()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(content);
        make.top().equalTo(timeLable(), Attribute::Bottom);
        make.height().equalTo(selectNavView()->contentHeight());
    });
    subjectiveNavView()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(content);
        make.top().equalTo(selectNavView(), Attribute::Bottom);
        make.height().equalTo(subjectiveNavView()->contentHeight());
    });
}

void ZBProblemNavViewController::viewDidDisappear(bool animated) {
    ZBViewController::viewDidDisappear(animated);
    // Grid taps reach the navigator only until it is first covered or left.
    if (listening_) {
        // Observing starts only in viewDidLoad, so returning from a pushed analysis screen does
        // not bring the taps back; the commit button still works then.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        listening_ = false;
    }
}

// Only a notification without an index, or a delegate that is gone, stops the tap. The delegate is
// locked into a local first and told after the pop has begun, so it can already act as the screen
// being returned to.
void ZBProblemNavViewController::problemCellDidSelectWithNotification(const NSNotification& notification) {
    auto delegate = delegate_.lock();
    const auto index = ZBProblemCollectionView::indexOfNotification(notification);
    if (!delegate || !index) return;
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
    delegate->didSelectProblemItemWithIndex(static_cast<int>(*index));
}

// Compares with look "1" alone, so any other look, result looks included, counts as not practised.
// Two empty lists count as done, and the commit then goes ahead without a question.
bool ZBProblemNavViewController::checkHaveDone() const {
    for (const auto* list : {&selectDataArr_, &subjectiveDataArr_})
        for (const auto& item : *list)
            if (item->detailText() != "1") return false;
    return true;
}

void ZBProblemNavViewController::commitButtonAction() {
    if (submitting_) return;
    if (checkHaveDone()) {
        commitOperation();
        return;
    }
    auto alert = ZBAlertView::create(2);
    alert->contentLabel()->setText(practiceType_ == 1 ? "你还有题目没练习呢，确认要提交吗？"
                                                      : "你还有题目没练习呢，是否确认要提交给老师？");
    alert->cancelButton()->setTitle("关闭窗口", UIControlStateNormal);
    auto weakSelf = weakSelfOf(this);
    // The confirmation comes later, when the navigator may be gone or another commit may be
    // running; hence the weak capture here and the second submitting_ check in commitOperation.
    alert->setHideWithConfirmBlock([weakSelf] {
        if (auto self = weakSelf.lock()) self->commitOperation();
    });
    alert->show();
}

// A type that is neither self nor tutor falls through and submits nothing, leaving submitting_
// false.
void ZBProblemNavViewController::commitOperation() {
    if (!viewModel_ || submitting_) return;
    if (practiceType_ == ZBPracticeViewModel::PracticeTypeSelf)
        commitSelfPractice();
    else if (practiceType_ == ZBPracticeViewModel::PracticeTypeTutor)
        commitTutoring();
}

// The callbacks hold the navigator weakly: if it is released while the request runs, the result is
// dropped and no screen is pushed. Both callbacks clear submitting_, so after a failure, or on
// return from the analysis, the student can commit again.
void ZBProblemNavViewController::commitSelfPractice() {
    submitting_ = true;
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    ZBPracticeService::getPracticeAnalysisWithPracticeId(
        viewModel_->practiceId(), true,
        [weakSelf](const ZBPracticeProblemAnalysisModel::List& analyses) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->submitting_ = false;
            self->hideLoadingView();
            // Stored before the analysis screen is made, since that screen is given this same view
            // model.
            self->viewModel_->setAnalysisArr(analyses);
            auto analysis = ZBPracticeScreenLinks::makeAnalysis(self->viewModel_, true);
            if (analysis && self->navigationController())
                self->navigationController()->pushViewController(analysis, true);
        },
        [weakSelf](const ZBNetWorkError& error) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->submitting_ = false;
            self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}

// The common end of all failing tutoring steps. Without clearing submitting_ here, each later
// commit would be ignored.
void ZBProblemNavViewController::tutoringFailed(const std::string& message) {
    submitting_ = false;
    hideLoadingView();
    ZBToast::showInfo(message);
}

// Each step starts in the success callback of the one before, so a failure stops the chain and
// nothing later runs. submitting_ stays true over the whole chain, and a new commit after a
// failure starts again from fetching the analyses.
void ZBProblemNavViewController::commitTutoring() {
    submitting_ = true;
    showLoadingView();
    AnalyticsClient::sharedInstance().event("click_tt_exercises_submit");
    auto weakSelf = weakSelfOf(this);
    ZBPracticeService::getTutorAnalysisWithTutorId(
        viewModel_->practiceId(), true,
        [weakSelf](const ZBPracticeProblemAnalysisModel::List& analyses) {
            auto self = weakSelf.lock();
            if (!self) return;
            // The later steps use this local pointer, so a setViewModel call in the meantime
            // cannot switch the practice between upload and post.
            auto viewModel = self->viewModel_;
            viewModel->setAnalysisArr(analyses);
            const auto& answers = viewModel->answerArr();
            // An index outside the answers is skipped: with 5 answers, 0 to 4 are scored, while −1
            // and 5 are passed over. The scores are set before answerString() is read for the
            // post.
            for (long index : viewModel->subjectiveIndexArr())
                if (index >= 0 && static_cast<std::size_t>(index) < answers.size())
                    answers[static_cast<std::size_t>(index)]->setScore(Value(-1));
            // From the upload on the navigator is held, so a started post runs to its end.
            viewModel->uploadSubjectiveImagesWithSuccess(
                [self, viewModel] {
                    Value parameters = Value::emptyDictionary();
                    parameters.set("submissions", Value(viewModel->answerString()));
                    ZBPracticeService::postTutorAnswerWithTutorId(
                        viewModel->practiceId(), parameters,
                        [self, viewModel] {
                            self->submitting_ = false;
                            self->hideLoadingView();
                            // The post has already succeeded, so a missing tutor model or a
                            // refused store does not hold back the success page.
                            if (auto tutor = viewModel->tutorModel())
                                self->refusals_.tell(ZBPracticeService::markSubmitted(*tutor));
                            self->showSuccessPage();
                        },
                        [self](const ZBNetWorkError&) { self->tutoringFailed("上传答案失败"); });
                },
                [self] { self->tutoringFailed("上传图片失败"); });
        },
        [weakSelf](const ZBNetWorkError& error) {
            if (auto self = weakSelf.lock()) self->tutoringFailed(error.localizedDescription());
        });
}

bool ZBProblemNavViewController::isTutorList(const UIViewController& screen) {
    // By the class's own name, whatever namespace holds it.
    const std::string name = classNameOf(screen);
    // For "app::ZBTutorListViewController" rfind gives 3 and substr(5) leaves the bare class name;
    // a name without "::" is compared whole.
    const auto colon = name.rfind("::");
    return (colon == std::string::npos ? name : name.substr(colon + 2)) == tutorListClassName;
}

// The navigation controller is kept in a local because the pop below can take this navigator off
// the stack, after which navigationController() could no longer supply it for the push.
void ZBProblemNavViewController::showSuccessPage() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto page = std::make_shared<ZBViewController>();
    page->view();  // loads the page, so its content area exists
    // Sized from the navigator's own content area, as the new page has not been shown yet.
    page->contentView()->addSubview(ZBSuccessView::create(contentView()->bounds(), 0));
    for (const auto& controller : navigation->viewControllers()) {
        if (isTutorList(*controller)) {
            // Popped without animation so that only the push is seen, and back from the success
            // page leads to the list. The loop must end here, because the pop changes the stack it
            // walks. With no tutor list in the stack, the page goes on top of the navigator.
            navigation->popToViewController(controller, false);
            break;
        }
    }
    navigation->pushViewController(page, true);
}
