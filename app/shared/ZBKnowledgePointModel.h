#pragma once
// ZBKnowledgePointModel: one weak knowledge point of the student.
// A stored record of the account database (table "ZBKnowledgePointModel"); the practice service writes
// the rows, the improve tab and plan read them here (or from a list the store refused). Subject names come
// from the server, so every read by subject binds the name as a parameter.
//
// Threading: a plain value object; not synchronised.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_KNOWLEDGE_POINT_MODEL_FIELDS(FIELD) \
    FIELD(Text, knowledgeId, KnowledgeId)      \
    FIELD(Text, subject, Subject)              \
    FIELD(Text, name, Name)                    \
    FIELD(Number, level, Level)                \
    FIELD(Number, chance, Chance)              \
    FIELD(Number, score, Score)

class ZBKnowledgePointModel : public ZBModelClass<ZBKnowledgePointModel> {
public:
    static const ClassInfo& staticClassInfo();

    // The server names the knowledge point's id "id".
    std::map<std::string, std::string> modelCustomPropertyMapper() const override {
        return {{"knowledgeId", "id"}};
    }

    // The stored points of one subject, in row order.
    static List pointsOfSubject(const std::string& subject);
    // "sum(score)" over every stored point (null when none is stored) and "count(knowledgeId)".
    struct Totals {
        Value score;
        long long count = 0;
    };
    static Totals totals();

    // The same reads over points that were answered but could not be stored, kept as the table would keep
    // them (a later point with the same `knowledgeId` and `subject` replaces the earlier one).
    static List asStored(const List& points);
    static List pointsOfSubject(const List& points, const std::string& subject);
    static Totals totals(const List& points);

    ZB_RECORD_ACCESSORS(ZB_KNOWLEDGE_POINT_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_KNOWLEDGE_POINT_MODEL_FIELDS)
};
