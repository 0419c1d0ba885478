/*
 * Builds a row of four labels at fixed shares of the row's width and fits each text to its column
 * by shrinking its font. The constructor and setTexts both take their positions from columnEdges,
 * so the room a text is measured against is the room the layout leaves it.
 */
#include "ZBQAReportGetAndLostPointCell.h"

#include <algorithm>
#include <array>

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBPalette.h"

namespace {
// Where the four columns start, and where the row ends (the table is as wide as the basis: screen width
// − 46).
std::array<CGFloat, 5> columnEdges() {
    // On a 375-point screen the basis is 329, so the edges are 0, 131.6, 207.27, 282.94 and 329;
    // the fifth bounds the last column, which is 46.06 wide.
    const CGFloat basis = UIScreen::mainScreen().bounds().size.width - 28 - 18;
    return {0, 0.40 * basis, 0.63 * basis, 0.86 * basis, basis};
}
}  // namespace

ZBQAReportGetAndLostPointCell::ZBQAReportGetAndLostPointCell(UITableViewCellStyle style,
                                                             const std::string& identifier)
    : UITableViewCell(style, identifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto& content = contentView();
    lineView_ = UIView::create();
    lineView_->setBackgroundColor(ZBPalette::separatorGrey());
    content->addSubview(lineView_);
    lineView_->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalTo(0);
        make.height().equalTo(0.5);
    });
    const auto starts = columnEdges();
    std::shared_ptr<UILabel>* labels[] = {&leftLabel_, &centerLeftLabel_, &centerRightLabel_, &rightLabel_};
    for (std::size_t column = 0; column < 4; ++column) {
        auto label = UILabel::create();
        content->addSubview(label);
        label->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(starts[column]);
            make.centerY().equalTo(content);
        });
        *labels[column] = label;
    }
}

void ZBQAReportGetAndLostPointCell::setTexts(const std::string (&texts)[4], CGFloat size) {
    const std::shared_ptr<UILabel>* labels[] = {&leftLabel_, &centerLeftLabel_, &centerRightLabel_,
                                                &rightLabel_};
    constexpr CGFloat kSmallest = 10;
    const auto edges = columnEdges();
    for (std::size_t column = 0; column < 4; ++column) {
        const auto& label = *labels[column];
        label->setText(texts[column]);
        const CGFloat room = edges[column + 1] - edges[column];
        CGFloat fitted = size;
        // Starting again at the full size lets a reused cell recover from an earlier, longer text.
        // The font must be set before measuring, since the intrinsic width depends on it.
        label->setFont(UIFont::systemFontOfSize(fitted));
        // Half-point steps (14, 13.5, 13 and so on) stop at the first size that fits or at 10; a
        // text too wide even at 10 stays at 10.
        while (fitted > kSmallest && label->intrinsicContentSize().width > room) {
            fitted = std::max(kSmallest, fitted - 0.5);
            label->setFont(UIFont::systemFontOfSize(fitted));
        }
    }
}
