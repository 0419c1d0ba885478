/*
 * Lays out the mastery table with constraints alone: two headings, then a chain of rows, each hung
 * below the one before. Every render throws away all subviews and builds new ones, so no row state
 * survives between calls. The last element of the chain is pinned to the bottom, and that is what
 * gives the table its height.
 */
#include "ZBKnowledgePointControllView.h"

#include <algorithm>

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ZBLevelView.h"
#include "ZBPalette.h"

namespace {

std::shared_ptr<UILabel> smallLabel(const std::string& text, double size) {
    auto label = UILabel::create();
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(ZBPalette::textSoft());
    return label;
}

}  // namespace

void ZBKnowledgePointControllView::renderWithTitles(const std::vector<std::string>& titles,
                                                    const std::vector<std::shared_ptr<UIColor>>& colors,
                                                    const Levels& levels) {
    // The loop walks its own copy of the list, because removeFromSuperview takes each view out of
    // the original while the loop runs.
    for (const auto& view : std::vector<std::shared_ptr<UIView>>(subviews())) view->removeFromSuperview();
    auto nameHeading = smallLabel("知识点", 12);
    auto levelHeading = smallLabel("掌握情况", 12);
    addSubview(nameHeading);
    addSubview(levelHeading);
    nameHeading->makeConstraints([&](ConstraintMaker& make) { make.top().leading().equalTo(0); });
    levelHeading->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(0);
        make.trailing().equalTo(-9);
    });
    // A row needs both a title and a colour, so the shorter list decides: nine titles with seven
    // colours give seven rows.
    const std::size_t count = std::min(titles.size(), colors.size());
    if (count == 0) {
        // Without rows the heading itself closes the chain; otherwise nothing would set the
        // table's height.
        nameHeading->makeConstraints([&](ConstraintMaker& make) { make.bottom().equalTo(0); });
        setNeedsLayout();
        return;
    }
    std::shared_ptr<UIView> previous;
    for (std::size_t i = 0; i < count; ++i) {
        // The level list may be shorter than the titles; rows beyond its end count as having no
        // level.
        auto row =
            setupLengentItemViewWithTitle(titles[i], colors[i], i < levels.size() ? levels[i] : std::nullopt);
        addSubview(row);
        const bool last = i + 1 == count;
        row->makeConstraints([&](ConstraintMaker& make) {
            make.leading().trailing().equalTo(0);
            // The first row starts 18 points under the heading and each later one 7 under its
            // predecessor. Only the last is tied to the table's bottom; tying an earlier one as
            // well would contradict the chain.
            if (previous)
                make.top().equalTo(previous, Attribute::Bottom).offset(7);
            else
                make.top().equalTo(nameHeading, Attribute::Bottom).offset(18);
            if (last) make.bottom().equalTo(0);
        });
        previous = row;
    }
    setNeedsLayout();
}

// Builds one row without adding it to the table; the caller places it. The star bar is optional,
// and the name's right edge depends on whether it exists, so the stars are made before the name's
// constraints.
std::shared_ptr<UIView> ZBKnowledgePointControllView::setupLengentItemViewWithTitle(
    const std::string& title, const std::shared_ptr<UIColor>& color, std::optional<float> level) {
    auto container = UIView::create();
    auto square = UIView::create();
    square->setBackgroundColor(color);
    auto name = smallLabel(title, 9);
    name->setNumberOfLines(0);
    container->addSubview(square);
    container->addSubview(name);
    square->makeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(0);
        make.top().equalTo(1.5);
        make.width().height().equalTo(8);
        // The square and the name may not reach past the row's bottom, while a weak wish for
        // height 0 pulls the row together. The square needs 1.5 + 8 = 9.5 points, so a name
        // wrapping over more makes the row grow.
        make.bottom().lessThanOrEqualTo(container);
    });
    std::shared_ptr<ZBLevelView> stars;
    if (level) {
        stars = ZBLevelView::create();
        container->addSubview(stars);
        stars->setTotalNumber(5);
        stars->setCurrentNumber(*level);
        stars->makeConstraints([&](ConstraintMaker& make) {
            make.trailing().equalTo(0);
            make.centerY().equalTo(square);
            make.width().equalTo(82);
            make.height().equalTo(14);
        });
    }
    name->makeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(square, Attribute::Trailing).offset(6);
        make.top().equalTo(0);
        make.bottom().lessThanOrEqualTo(container);
        // With stars the name ends exactly 30 points before them and wraps there; without stars it
        // may use the width up to the row's edge.
        if (stars)
            make.trailing().equalTo(stars, Attribute::Leading).offset(-30);
        else
            make.trailing().lessThanOrEqualTo(container);
    });
    // The row is as tall as its taller part.
    container->makeConstraints([&](ConstraintMaker& make) { make.height().equalTo(0).priorityLow(); });
    return container;
}
