/*
 * Builds a column of colour-and-title entries, each held to the one before it by constraints.
 * renderWithColors first clears the old entries, then asks setupLengentItemViewWithColor for a new
 * one per pair and chains it in. The last entry is tied to the legend's bottom, which is what
 * gives the legend its height.
 */
#include "ZBKnowledgePointLegendView.h"

#include <algorithm>

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ZBPalette.h"

void ZBKnowledgePointLegendView::renderWithColors(const std::vector<std::shared_ptr<UIColor>>& colors,
                                                  const std::vector<std::string>& titles) {
    // The loop runs over a copy of the subview list, because removing an entry changes the list
    // itself while it is being walked.
    for (const auto& entry : std::vector<std::shared_ptr<UIView>>(subviews())) entry->removeFromSuperview();
    const std::size_t count = std::min(colors.size(), titles.size());
    std::shared_ptr<UIView> previous;
    for (std::size_t i = 0; i < count; ++i) {
        auto entry = setupLengentItemViewWithColor(colors[i], titles[i]);
        addSubview(entry);
        entry->makeConstraints([&](ConstraintMaker& make) {
            make.left().right().equalTo(0);
            if (previous)
                make.top().equalTo(previous, Attribute::Bottom).offset(7);
            else
                make.top().equalTo(0);
            // Only the last entry closes the chain: with 3 colours and 2 titles, count is 2 and
            // the entry at index 1 gets the bottom constraint. With count 0 the loop never runs
            // and the legend stays empty.
            if (i + 1 == count) make.bottom().equalTo(0);
        });
        previous = entry;
    }
    setNeedsLayout();
}

std::shared_ptr<UIView> ZBKnowledgePointLegendView::setupLengentItemViewWithColor(
    const std::shared_ptr<UIColor>& color, const std::string& title) {
    auto container = UIView::create();
    auto square = UIView::create();
    square->setBackgroundColor(color);
    auto label = UILabel::create();
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(9));
    label->setTextColor(ZBPalette::textSoft());
    label->setNumberOfLines(0);
    container->addSubview(square);
    container->addSubview(label);
    square->makeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(0);
        make.top().equalTo(1.5);
        make.width().height().equalTo(8);
        // The swatch and the title each only limit the container from below, so a title wrapped
        // over several lines can make the entry taller than the swatch.
        make.bottom().lessThanOrEqualTo(container);
    });
    label->makeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(square, Attribute::Trailing).offset(6);
        make.trailing().top().equalTo(0);
        make.bottom().lessThanOrEqualTo(container);
    });
    // The entry is as tall as its taller part.
    container->makeConstraints([&](ConstraintMaker& make) { make.height().equalTo(0).priorityLow(); });
    return container;
}
