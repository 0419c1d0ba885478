/*
 * Turns counts per grade into pie data, using the position in the list as the key into two
 * parallel tables. The labels and colours must therefore keep the same length and order.
 */
#include "ZBPracticeDifficultyGrades.h"

#include <algorithm>

#include "ChartData.h"
#include "UIColor.h"
#include "ZBPalette.h"

const std::vector<std::string>& ZBPracticeDifficultyGrades::labels() {
    static const std::vector<std::string> labels{"容易", "较易", "中等", "较难", "困难"};
    return labels;
}

const std::vector<std::shared_ptr<UIColor>>& ZBPracticeDifficultyGrades::colors() {
    static const std::vector<std::shared_ptr<UIColor>> colors{ZBPalette::chartGreen(), ZBPalette::chartTeal(),
                                                              ZBPalette::chartBlue(), ZBPalette::amber(),
                                                              ZBPalette::brandRed()};
    return colors;
}

std::shared_ptr<ChartData> ZBPracticeDifficultyGrades::pieData(const std::vector<int>& counts) {
    std::vector<ChartDataEntry> entries;
    std::vector<std::string> titles;
    std::vector<std::shared_ptr<UIColor>> sliceColors;
    // The smaller size bounds the loop, so a short list is read only as far as it goes.
    const std::size_t grades = std::min(counts.size(), labels().size());
    for (std::size_t grade = 0; grade < grades; ++grade) {
        if (counts[grade] == 0) continue;
        // The index is the slice's position, not the grade: counts {3, 0, 5} give entries (3, 0)
        // and (5, 1), titled "容易" and "中等". Empty or all-zero counts give a data set without
        // entries.
        entries.push_back({static_cast<double>(counts[grade]), static_cast<int>(entries.size())});
        titles.push_back(labels()[grade]);
        sliceColors.push_back(colors()[grade]);
    }
    auto set = std::make_shared<ChartDataSet>(std::move(entries), "");
    set->setColors(std::move(sliceColors));
    return std::make_shared<ChartData>(std::move(titles), std::vector<std::shared_ptr<ChartDataSet>>{set});
}
