#include "ZBPracticeHistoryModel.h"

const ClassInfo& ZBPracticeHistoryModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBPracticeHistoryModel>("ZBPracticeHistoryModel", &ZBModel::staticClassInfo())
            .text("practiceId", &ZBPracticeHistoryModel::practiceId_)
            .integer("timeStamp", &ZBPracticeHistoryModel::timeStamp_)
            .text("timeString", &ZBPracticeHistoryModel::timeString_)
            .text("month", &ZBPracticeHistoryModel::month_)
            .integer("praticeType", &ZBPracticeHistoryModel::praticeType_)
            .text("subject", &ZBPracticeHistoryModel::subject_)
            .number("totalNum", &ZBPracticeHistoryModel::totalNum_)
            .number("rightNum", &ZBPracticeHistoryModel::rightNum_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBPracticeHistoryModel::staticClassInfo());
}  // namespace

std::optional<std::vector<ZBPracticeHistoryModel::List>> ZBPracticeHistoryModel::listAllByMonth() {
    // A group is ordered by its newest row; a bare "order by timeStamp" would pick any row of the group.
    const auto months = excuteQueryWithSql(
        "select month from ZBPracticeHistoryModel group by month order by max(timeStamp) DESC");
    std::vector<List> result;
    for (const ValueDictionary& row : months) {
        auto month = row.find("month");
        const Value key = month == row.end() ? Value() : month->second;
        List rows = key.isNull() ? excuteQueryWithCriteria("where month is null order by timeStamp DESC")
                                 : excuteQueryWithCriteria("where month = ? order by timeStamp DESC", {key});
        if (!rows.empty()) result.push_back(std::move(rows));
    }
    if (result.empty()) return std::nullopt;
    return result;
}
