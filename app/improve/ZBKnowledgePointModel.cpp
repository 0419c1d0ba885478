/*
 * Maps a weak point onto its table row and reads the stored points back, either one subject's rows
 * or the sum and count over the whole table.
 */
#include "ZBKnowledgePointModel.h"

// The function-local static is built on the first call, so the registration below can ask for it
// during static initialization.
const ClassInfo& ZBKnowledgePointModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBKnowledgePointModel>("ZBKnowledgePointModel", &ZBModel::staticClassInfo())
            .text("knowledgeId", &ZBKnowledgePointModel::knowledgeId_)
            .text("subject", &ZBKnowledgePointModel::subject_)
            .text("name", &ZBKnowledgePointModel::name_)
            .number("level", &ZBKnowledgePointModel::level_)
            .number("chance", &ZBKnowledgePointModel::chance_)
            .number("score", &ZBKnowledgePointModel::score_)
            .build();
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
    // The result column goes by the text of the expression, so the key looked up below must match
    // the select word for word.
    auto sums = excuteQueryWithSql("select sum(score) from ZBKnowledgePointModel");
    if (!sums.empty()) {
        auto found = sums.front().find("sum(score)");
        if (found != sums.front().end()) totals.score = found->second;
    }
    // SQL's count skips null ids: three rows of which one has no knowledgeId give 2, while the sum
    // above still takes in that row's score.
    auto counts = excuteQueryWithSql("select count(knowledgeId) from ZBKnowledgePointModel");
    if (!counts.empty()) {
        auto found = counts.front().find("count(knowledgeId)");
        if (found != counts.front().end()) totals.count = found->second.longLongValue();
    }
    return totals;
}
