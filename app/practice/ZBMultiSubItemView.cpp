/*
 * Feeds a paging view with one page per sub-question of the view model. Pages are reused, so each
 * request renders the stem and options afresh, puts back the owner's choices and binds the tap
 * report to the page's index. The view itself stores no choices.
 */
#include "ZBMultiSubItemView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIView+Border.h"
#include "ZBMultiSubItemReuseView.h"
#include "ZBPalette.h"

std::shared_ptr<ZBMultiSubItemView> ZBMultiSubItemView::create() {
    auto view = std::make_shared<ZBMultiSubItemView>();
    view->build();
    return view;
}

void ZBMultiSubItemView::build() {
    setTopLineWithColor(*this, ZBPalette::separatorGrey(), 1, 0, 0);
    addSubview(pagingView());
    auto self = shared();
    pagingView()->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(self); });
}

const std::shared_ptr<PagingView>& ZBMultiSubItemView::pagingView() {
    if (!pagingView_) {
        pagingView_ = PagingView::create();
        pagingView_->setPagingEnabled(true);
        pagingView_->setScrollEnabled(false);
        auto self = std::static_pointer_cast<ZBMultiSubItemView>(shared());
        pagingView_->setDataSource(std::static_pointer_cast<PagingViewDataSource>(self));
        pagingView_->setDelegate(std::static_pointer_cast<PagingViewDelegate>(self));
    }
    return pagingView_;
}

void ZBMultiSubItemView::setViewModel(std::shared_ptr<ZBPracticeProblemViewModel> viewModel) {
    viewModel_ = std::move(viewModel);
    pagingView()->reloadData();
    // Comes after the reload, so that the page scrolled to belongs to the new problem.
    pagingView()->scrollToPage(0, 0);
}

void ZBMultiSubItemView::scrollToPageWithIndex(int index) {
    pagingView()->scrollToPage(index);
}

long ZBMultiSubItemView::numberOfItemsInPagingView(PagingView&) {
    return viewModel_ ? static_cast<long>(viewModel_->subStems().size()) : 0;
}

std::shared_ptr<UIView> ZBMultiSubItemView::pagingViewViewForItemAtIndex(
    PagingView&, long index, std::shared_ptr<UIView> reusingView) {
    auto page = std::dynamic_pointer_cast<ZBMultiSubItemReuseView>(reusingView);
    if (!page) page = ZBMultiSubItemReuseView::create();
    // An index out of range gets a page that is not rendered, rather than a null view.
    if (!viewModel_ || index < 0 || static_cast<std::size_t>(index) >= viewModel_->subStems().size())
        return page;
    const auto i = static_cast<std::size_t>(index);
    // The conditional yields a temporary copy, which the const reference keeps alive to the end of
    // the method. A sub-question without an options entry gets an empty list.
    const auto& options = i < viewModel_->subOptions().size() ? viewModel_->subOptions()[i]
                                                              : ZBPracticeAnswerSelectionView::Options{};
    page->renderWithStem(viewModel_->subStems()[i], options, viewModel_->isMultipleChoiceSubItem(i) ? 2 : 1);
    auto selection = page->selectionView();
    // Rendering cleared the choices, so the owner's are put back. setSelectionWithIndex does not
    // run the select block, so this is not reported as a tap.
    if (selectionsForPage) {
        const auto chosen = selectionsForPage(index);
        for (std::size_t option = 0; option < chosen.size(); ++option)
            if (chosen[option]) selection->setSelectionWithIndex(static_cast<long>(option));
    }
    // Weak because the list keeps this block, and a strong pointer would make it own itself. On a
    // reused page the new block also replaces the one with the old index.
    std::weak_ptr<ZBMultiSubItemView> weakSelf = std::static_pointer_cast<ZBMultiSubItemView>(shared());
    std::weak_ptr<ZBPracticeAnswerSelectionView> weakSelection = selection;
    selection->setSelectBlock([weakSelf, weakSelection, index] {
        auto self = weakSelf.lock();
        auto list = weakSelection.lock();
        if (self && list && self->subSelectBlock) self->subSelectBlock(index, list->selections());
    });
    return page;
}

void ZBMultiSubItemView::updateConstraints() {
    UIView::updateConstraints();
    // The pages are filled again from selectionsForPage, so choices survive only if the owner has
    // stored what subSelectBlock reported.
    pagingView()->reloadData();
}
