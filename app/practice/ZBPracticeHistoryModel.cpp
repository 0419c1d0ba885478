#include "ZBPracticeHistoryModel.h"

#include <algorithm>

const ClassInfo& ZBPracticeHistoryModel::staticClassInfo() {
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(ZBPracticeHistoryModel, &ZBModel::staticClassInfo(),
                                                       ZB_PRACTICE_HISTORY_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBPracticeHistoryModel::staticClassInfo());

// Rows come newest first: a month first appears with its newest row.
void addToItsMonth(std::vector<ZBPracticeHistoryModel::List>& months,
                   std::shared_ptr<ZBPracticeHistoryModel> row) {
    auto group = std::find_if(months.begin(), months.end(), [&](const ZBPracticeHistoryModel::List& rows) {
        return rows.front()->month() == row->month();
    });
    if (group == months.end()) group = months.emplace(months.end());
    group->push_back(std::move(row));
}
}  // namespace

std::optional<std::vector<ZBPracticeHistoryModel::List>> ZBPracticeHistoryModel::listAllByMonth() {
    // One pass over the rows newest first: a month first appears with its newest row, so the months come
    // out ordered by their newest row and each month's rows newest first. Rows without a month form one
    // group of their own. There are at most a dozen month keys, so a scan of the groups finds a row's.
    // The rows go into their groups as they are read, without a list of them all first.
    std::vector<List> result;
    ModelObject::excuteQueryWithColumns(
        cls(), allColumbs(), "order by timeStamp DESC", {}, [&result](std::shared_ptr<ModelObject> object) {
            // The store makes records of this class only.
            addToItsMonth(result, std::static_pointer_cast<ZBPracticeHistoryModel>(std::move(object)));
        });
    if (result.empty()) return std::nullopt;
    return result;
}

std::vector<ZBPracticeHistoryModel::List> ZBPracticeHistoryModel::byMonth(List rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a->timeStamp() > b->timeStamp(); });
    std::vector<List> result;
    for (auto& row : rows)
        if (row) addToItsMonth(result, std::move(row));
    return result;
}
