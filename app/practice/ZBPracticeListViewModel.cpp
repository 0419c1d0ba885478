/*
 * Turns the flat practice list into what the page shows: subjects with their button titles, days
 * as sections, and one item per row. The constructor does all of this, and the items mirror
 * practiceArr_ section by section, so one pair of indexes finds both a practice and its item.
 */
#include "ZBPracticeListViewModel.h"

#include "NSDateFormatter.h"
#include "ZBUtility.h"

ZBPracticeListViewModel::ZBPracticeListViewModel(ZBPracticeModel::List practices, ValueArray subjectPackages,
                                                 const std::vector<std::string>& contentArr, NSTimeZone zone)
    : originalPracticeArr_(std::move(practices)), subjectPackageArr_(std::move(subjectPackages)) {
    if (!subjectPackageArr_.empty()) {
        // An entry without a subject code still adds a name, looked up with 0, so subject i stays
        // in step with package i and button title i.
        for (const auto& package : subjectPackageArr_) {
            const Value* code = package.isDictionary() ? package.find("subject") : nullptr;
            subjectArr_.push_back(ZBUtility::getSubjectName(code ? code->longLongValue() : 0));
            stackViewItemArr_.push_back("生成练习");
        }
    } else {
        subjectArr_ = {"数学", "物理", "化学", "生物"};
        stackViewItemArr_.assign(4, "生成练习");
    }

    NSDateFormatter formatter("yyyy-MM-dd", zone);
    std::string lastDay;
    for (std::size_t i = 0; i < originalPracticeArr_.size(); ++i) {
        const auto& practice = originalPracticeArr_[i];
        // One submitted practice anywhere in the list is enough to turn the banner off.
        if (practice->phase() == ZBPracticeModel::PhaseSubmitted) isShowBanner_ = false;
        const std::string day = formatter.stringFromDate(static_cast<double>(practice->time() / 1000));
        // Only neighbours are compared, so practices of one day must stand together: days A, A, B
        // give two sections, but A, B, A would give three. The i > 0 test keeps back() from
        // running on an empty array.
        if (i > 0 && day == lastDay) {
            practiceArr_.back().push_back(practice);
        } else {
            practiceArr_.push_back({practice});
            dateArr_.push_back(day);
        }
        lastDay = day;
    }

    // Counts on across sections: after a section of 2 rows, the next section starts with
    // contentArr[2]. Rows beyond the end of the array get no detail text.
    std::size_t content = 0;
    for (const auto& section : practiceArr_) {
        std::vector<std::shared_ptr<ZBTableItem>> rows;
        for (const auto& practice : section) {
            auto item = std::make_shared<ZBTableItem>();
            const std::string subject = practice->subject().value_or("");
            item->setText(subject);
            if (!contentArr.empty()) {
                if (content < contentArr.size()) item->setDetailText(contentArr[content]);
                ++content;
            }
            if (practice->phase() == ZBPracticeModel::PhaseSubmitted) {
                item->setAdditionTextOne("已完成");
                item->setAdditionTextTwo("查看报告");
                item->setIsShow(false);
            } else if (practice->phase() == ZBPracticeModel::PhaseNew ||
                       practice->phase() == ZBPracticeModel::PhaseStarted) {
                item->setAdditionTextOne("未完成");
                item->setAdditionTextTwo("继续练习");
                item->setIsShow(true);
            }
            item->setImageName(ZBUtility::getPracticeSubjectImageNameWithSubjectName(subject));
            rows.push_back(item);
        }
        tableviewItemArr_.push_back(std::move(rows));
    }
}

// An index outside the rows gives null, which callers take as nothing to do. With sections of 3
// and 1 rows, (1, 0) is valid and (1, 1) is null.
std::shared_ptr<ZBPracticeModel> ZBPracticeListViewModel::practiceAt(long section, long row) const {
    if (section < 0 || row < 0 || static_cast<std::size_t>(section) >= practiceArr_.size()) return nullptr;
    const auto& rows = practiceArr_[static_cast<std::size_t>(section)];
    return static_cast<std::size_t>(row) < rows.size() ? rows[static_cast<std::size_t>(row)] : nullptr;
}

std::shared_ptr<ZBTableItem> ZBPracticeListViewModel::itemAt(long section, long row) const {
    if (section < 0 || row < 0 || static_cast<std::size_t>(section) >= tableviewItemArr_.size())
        return nullptr;
    const auto& rows = tableviewItemArr_[static_cast<std::size_t>(section)];
    return static_cast<std::size_t>(row) < rows.size() ? rows[static_cast<std::size_t>(row)] : nullptr;
}
