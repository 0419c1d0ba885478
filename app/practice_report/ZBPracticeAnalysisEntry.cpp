/*
 * Gives several screens the same ways into the answer analysis. Button actions and cell taps are
 * meant to end in openWrong, openAtCell or open, and the first two check their input and then go
 * through open, which alone creates and pushes the analysis screen. Nothing is stored here: the
 * view model is shared with the new screen, and the listening is tied to the observer pointer the
 * caller passes.
 */
#include "ZBPracticeAnalysisEntry.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UINavigationController.h"
#include "UIViewController.h"
#include "ZBPalette.h"
#include "ZBPracticeAnalysisViewController.h"
#include "ZBPracticeViewModel.h"
#include "ZBProblemCollectionView.h"
#include "ZBToast.h"

// Each button takes half the width of content and the divider sits on the middle. The returned
// handles let the caller adjust the views later.
ZBPracticeAnalysisEntry::Buttons ZBPracticeAnalysisEntry::addButtons(const std::shared_ptr<UIView>& content,
                                                                     std::function<void()> wrongAction,
                                                                     std::function<void()> allAction) {
    auto button = [](const char* title, std::function<void()> action) {
        auto made = ZBButton::create(11);
        made->setTitle(title, UIControlStateNormal);
        // The target keeps its own copy of the action. Both actions must be set, because calling
        // an empty std::function throws std::bad_function_call at the tap.
        made->addTarget([action](UIControl&) { action(); }, UIControlEventTouchUpInside);
        return made;
    };
    Buttons buttons{button("错题解析", std::move(wrongAction)), button("全部解析", std::move(allAction)),
                    UIView::create()};
    buttons.saparateLine->setBackgroundColor(ZBPalette::brandRedDeep()->colorWithAlphaComponent(0.5));
    content->addSubview(buttons.errorAnalyseButton);
    content->addSubview(buttons.totalAnalyseButton);
    // Added last, so the divider lies over the edges of the two buttons.
    content->addSubview(buttons.saparateLine);
    buttons.errorAnalyseButton->makeConstraints([&](ConstraintMaker& make) {
        make.leading().bottom().equalTo(content);
        make.width().equalTo(content).multipliedBy(0.5);
        make.height().equalTo(50);
    });
    buttons.totalAnalyseButton->makeConstraints([&](ConstraintMaker& make) {
        make.trailing().bottom().equalTo(content);
        make.width().equalTo(content).multipliedBy(0.5);
        make.height().equalTo(50);
    });
    buttons.saparateLine->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().bottom().equalTo(content);
        make.width().equalTo(0.5);
        make.height().equalTo(50);
    });
    return buttons;
}

void ZBPracticeAnalysisEntry::open(UIViewController& from,
                                   const std::shared_ptr<ZBPracticeViewModel>& viewModel, bool onlyWrong,
                                   std::optional<long> selectItem) {
    auto navigation = from.navigationController();
    // Without a view model or a navigation controller there is nothing to show or nowhere to push,
    // and the call does nothing.
    if (!viewModel || !navigation) return;
    auto analysis = std::make_shared<ZBPracticeAnalysisViewController>();
    // Mode, data and start problem are all set before the push, so the screen is configured when
    // the navigation stack brings it up. Without selectItem the screen keeps its own start
    // position.
    analysis->setShowOnlyWrongItem(onlyWrong);
    analysis->setViewModel(viewModel);
    if (selectItem) analysis->setSelectItemIdex(*selectItem);
    navigation->pushViewController(analysis, true);
}

void ZBPracticeAnalysisEntry::openWrong(UIViewController& from,
                                        const std::shared_ptr<ZBPracticeViewModel>& viewModel) {
    // A missing view model gives the same toast as a practice without wrong problems, so a tap on
    // the button still gets an answer.
    if (!viewModel || viewModel->wrongItemIndexArr().empty()) {
        ZBToast::showInfo("没有错题");
        return;
    }
    open(from, viewModel, true, std::nullopt);
}

void ZBPracticeAnalysisEntry::openAtCell(UIViewController& from,
                                         const std::shared_ptr<ZBPracticeViewModel>& viewModel,
                                         const NSNotification& notification) {
    auto index = ZBProblemCollectionView::indexOfNotification(notification);
    // The index is checked for being present and negative before the cast to an unsigned type.
    // With ten problems, 0 to 9 pass and 10 is ignored.
    if (!index || !viewModel || *index < 0 ||
        static_cast<std::size_t>(*index) >= viewModel->problemArr().size())
        return;
    // Opens the full analysis, not the wrong-only one, because the index was checked against the
    // whole problem list.
    open(from, viewModel, false, *index);
}

// The pointer serves as the key for removal, so the same one must go to stopObserving. Calling
// this twice without a stop in between registers the handler twice.
void ZBPracticeAnalysisEntry::observeCellTaps(const void* observer,
                                              std::function<void(const NSNotification&)> handler) {
    NSNotificationCenter::defaultCenter().addObserver(observer, ZBProblemCollectionView::cellSelectKey,
                                                      std::move(handler));
}

// Removes by observer alone, without naming a notification, so other registrations under the same
// pointer end too. Call it before the objects the handler uses go away.
void ZBPracticeAnalysisEntry::stopObserving(const void* observer) {
    NSNotificationCenter::defaultCenter().removeObserver(observer);
}
