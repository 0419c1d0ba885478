#pragma once
// ZBMultiSubItemView: the pager of a composite problem's sub-questions, one page each (stem and choice
// list), moved only by the answering screen's "上一问"/"下一问" buttons, never by swiping. Each page is
// single or multiple choice by its sub-question's type. The choices are the owner's: a page shows what
// `selectionsForPage` answers when it is built, and every tap is reported through `subSelectBlock`.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "PagingView.h"
#include "ZBPracticeProblemViewModel.h"

class ZBMultiSubItemView : public UIView, public PagingViewDataSource, public PagingViewDelegate {
public:
    static std::shared_ptr<ZBMultiSubItemView> create();

    const std::shared_ptr<ZBPracticeProblemViewModel>& viewModel() const { return viewModel_; }
    // Shows the problem's first page.
    void setViewModel(std::shared_ptr<ZBPracticeProblemViewModel> viewModel);
    void scrollToPageWithIndex(int index);

    std::function<std::vector<bool>(long page)> selectionsForPage;
    std::function<void(long page, const std::vector<bool>& selections)> subSelectBlock;

    const std::shared_ptr<PagingView>& pagingView();

    long numberOfItemsInPagingView(PagingView&) override;
    std::shared_ptr<UIView> pagingViewViewForItemAtIndex(PagingView&, long index,
                                                         std::shared_ptr<UIView> reusingView) override;
    void updateConstraints() override;

private:
    void build();
    std::shared_ptr<ZBPracticeProblemViewModel> viewModel_;
    std::shared_ptr<PagingView> pagingView_;
};
