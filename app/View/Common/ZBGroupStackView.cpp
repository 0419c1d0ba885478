/*
 * Arranges the contained views as a grid: each run of column_ views becomes a horizontal stack,
 * and those rows go into one vertical stack pinned to this view's edges.
 */
#include "ZBGroupStackView.h"

#include "ConstraintMaker.h"

void ZBGroupStackView::updateLayout() {
    const auto& views = containViews();
    const long n = static_cast<long>(views.size());
    // Zero columns would divide by zero; one column is the nearest grid that shows every view.
    const long columns = column_ < 1 ? 1 : column_;
    // Division rounded up: 7 views in 3 columns give 6 / 3 + 1 = 3 rows, and 6 views give 5 / 3 +
    // 1 = 2.
    const long rows = (n - 1) / columns + 1;

    std::vector<std::shared_ptr<UIView>> rowStacks;
    for (long r = 0; r < rows; ++r) {
        std::vector<std::shared_ptr<UIView>> cells;
        for (long c = 0; c < columns; ++c) {
            const long k = r * columns + c;
            // Empty views fill the last row, so all rows have equally many cells.
            cells.push_back(k < n ? views[static_cast<std::size_t>(k)] : UIView::create());
        }
        auto row = ZBStackView::create();
        row->setSpace(space());
        row->setContainViews(cells);
        rowStacks.push_back(row);
    }

    auto column = ZBStackView::create();
    column->setContentEdge({topMargin(), leftMargin(), bottomMargin(), rightMargin()});
    // A vertical space of 0 counts as unset and falls back to the horizontal one.
    column->setSpace(verticalSpace_ != 0 ? verticalSpace_ : space());
    column->setDirection(DirectionStyle::Vertical);
    column->setContainViews(rowStacks);

    addSubview(column);
    auto self = shared();
    column->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(self); });
}
