/*
 * Chains the cards by constraints, each hanging from the one before it and each title picture from
 * its own card, so a card that changes height carries everything below it along.
 */
#include "ZBQAReportPageLayout.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "ZBPalette.h"

std::shared_ptr<UIScrollView> ZBQAReportPageLayout::makeScrollView(CGSize size) {
    auto scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, size.width, size.height));
    scrollView->setBackgroundColor(ZBPalette::amber());
    scrollView->setShowsVerticalScrollIndicator(false);
    return scrollView;
}

void ZBQAReportPageLayout::stackCards(
    const std::vector<std::shared_ptr<UIView>>& cards,
    const std::vector<std::pair<std::shared_ptr<UIImageView>, std::shared_ptr<UIView>>>& pictures,
    const std::shared_ptr<UIView>& scrollView) {
    // A screen 375 wide gives cards of 375 - 18 = 357.
    const CGFloat width = UIScreen::mainScreen().bounds().size.width - 2 * sideMargin;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i]->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(sideMargin);
            make.width().equalTo(width);
            // The first card has no predecessor, so it alone pins to the top; cards[i - 1] would
            // be out of range for it.
            if (i == 0)
                make.top().equalTo(0);
            else
                make.top().equalTo(cards[i - 1], Attribute::Bottom).offset(sectionGap);
        });
    }
    for (const auto& pair : pictures) {
        const auto& card = pair.second;
        // The offset is negative because downward is positive, so it lifts the picture above the
        // card's edge.
        pair.first->makeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalTo(scrollView);
            make.top().equalTo(card, Attribute::Top).offset(-pictureOverlap);
        });
    }
}
