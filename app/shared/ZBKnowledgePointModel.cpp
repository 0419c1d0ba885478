#include "ZBKnowledgePointModel.h"

const ClassInfo& ZBKnowledgePointModel::staticClassInfo() {
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(ZBKnowledgePointModel, &ZBModel::staticClassInfo(),
                                                       ZB_KNOWLEDGE_POINT_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBKnowledgePointModel::staticClassInfo());
}  // namespace

ZBKnowledgePointModel::List ZBKnowledgePointModel::pointsOfSubject(const std::string& subject) {
    return excuteQueryWithCriteria("where subject = ?", {Value(subject)});
}

ZBKnowledgePointModel::Totals ZBKnowledgePointModel::totals() {
    Totals totals;
    auto sums = excuteQueryWithSql("select sum(score) from ZBKnowledgePointModel");
    if (!sums.empty()) {
        auto found = sums.front().find("sum(score)");
        if (found != sums.front().end()) totals.score = found->second;
    }
    auto counts = excuteQueryWithSql("select count(knowledgeId) from ZBKnowledgePointModel");
    if (!counts.empty()) {
        auto found = counts.front().find("count(knowledgeId)");
        if (found != counts.front().end()) totals.count = found->second.longLongValue();
    }
    return totals;
}
