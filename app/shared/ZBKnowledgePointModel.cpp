/*
 * Answers two questions about knowledge points, which ones belong to a subject and what their
 * scores and ids add up to, either by SQL over the stored table or by walking a list in memory.
 * The list versions first go through asStored(), which drops null entries and replaced duplicates,
 * so both routes count a point once.
 */
#include "ZBKnowledgePointModel.h"

#include <algorithm>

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
        // The result column is looked up by the text of the expression, so this key must match the
        // select above; without a row or column the score stays null.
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

ZBKnowledgePointModel::List ZBKnowledgePointModel::asStored(const List& points) {
    List kept;
    for (const auto& point : points) {
        if (!point) continue;
        // A point lacking its id or subject never matches another, so all such points are kept.
        const bool keyed = point->knowledgeId() && point->subject();
        auto same = std::find_if(kept.begin(), kept.end(), [&](const auto& other) {
            return keyed && other->knowledgeId() == point->knowledgeId() &&
                   other->subject() == point->subject();
        });
        // Erasing and then appending moves the replacement to the end: A, B, A' becomes B, A'. It
        // also leaves at most one match for the next search.
        if (same != kept.end()) kept.erase(same);
        kept.push_back(point);
    }
    return kept;
}

ZBKnowledgePointModel::List ZBKnowledgePointModel::pointsOfSubject(const List& points,
                                                                   const std::string& subject) {
    List ofSubject;
    for (const auto& point : asStored(points))
        if (point->subject() == subject) ofSubject.push_back(point);
    return ofSubject;
}

ZBKnowledgePointModel::Totals ZBKnowledgePointModel::totals(const List& points) {
    // As "sum(score)" and "count(knowledgeId)" read them: no score at all sums to null, whole scores to a
    // whole number.
    Totals totals;
    long long whole = 0;
    double real = 0;
    bool any = false, fraction = false;
    for (const auto& point : asStored(points)) {
        // Counted before the score is looked at, so a point with an id but no score still counts.
        if (point->knowledgeId()) ++totals.count;
        const Value& score = point->score();
        if (score.isNull()) continue;
        any = true;
        fraction =
            fraction || score.isReal() || (score.isString() && score.doubleValue() != score.longLongValue());
        // Both sums run side by side because a fraction may turn up late: scores 2 and then 2.5
        // give the real sum 4.5, and the whole sum is dropped.
        whole += score.longLongValue();
        real += score.doubleValue();
    }
    if (any) totals.score = fraction ? Value(real) : Value(whole);
    return totals;
}
