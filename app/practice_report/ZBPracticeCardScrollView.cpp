/*
 * Keeps a scroll view's content size in step with a single child whose height comes from its
 * constraints. `create` ties that child to the top, the leading edge and the scroll view's width,
 * and `layoutSubviews` measures it after the base class has laid it out.
 */
#include "ZBPracticeCardScrollView.h"

#include "ConstraintMaker.h"

std::shared_ptr<ZBPracticeCardScrollView> ZBPracticeCardScrollView::create(double bottomMargin) {
    auto scrollView = std::make_shared<ZBPracticeCardScrollView>();
    scrollView->bottomMargin_ = bottomMargin;
    scrollView->stackView_ = UIView::create();
    scrollView->addSubview(scrollView->stackView_);
    auto self = std::static_pointer_cast<UIView>(scrollView);
    scrollView->stackView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().leading().equalTo(0);
        make.width().equalTo(self);
    });
    return scrollView;
}

void ZBPracticeCardScrollView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    const CGRect stack = stackView_->frame();
    const CGSize size = CGSizeMake(bounds().size.width, stack.origin.y + stack.size.height + bottomMargin_);
    // Assigning only on a difference lets the size settle: a stack at 0 that is 600 high with a
    // margin of 20 gives 620 once, and later passes leave it alone.
    if (size.width != contentSize().width || size.height != contentSize().height) setContentSize(size);
}

void ZBPracticeCardScrollView::stackCards(std::shared_ptr<UIView> above,
                                          const std::vector<std::shared_ptr<UIView>>& cards) {
    for (const auto& card : cards) {
        const bool last = card == cards.back();
        card->makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(above, Attribute::Bottom).offset(9);
            make.leading().trailing().equalTo(0);
            // The last card's bottom closes the chain of constraints, from which the stack gets
            // its height.
            if (last) make.bottom().equalTo(0);
        });
        above = card;
    }
}
