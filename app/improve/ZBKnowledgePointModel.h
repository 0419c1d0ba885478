#pragma once
// ZBKnowledgePointModel: one weak knowledge point of the student.
// A stored record of the account database (table "ZBKnowledgePointModel"); the practice service writes
// the rows, the improve tab and plan read them here. Subject names come from the server, so every read by
// subject binds the name as a parameter.
//
// Threading: a plain value object; not synchronised.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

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

    const std::optional<std::string>& knowledgeId() const { return knowledgeId_; }
    void setKnowledgeId(std::optional<std::string> value) { knowledgeId_ = std::move(value); }
    const std::optional<std::string>& subject() const { return subject_; }
    void setSubject(std::optional<std::string> value) { subject_ = std::move(value); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> value) { name_ = std::move(value); }
    const Value& level() const { return level_; }
    void setLevel(Value value) { level_ = std::move(value); }
    const Value& chance() const { return chance_; }
    void setChance(Value value) { chance_ = std::move(value); }
    const Value& score() const { return score_; }
    void setScore(Value value) { score_ = std::move(value); }

private:
    std::optional<std::string> knowledgeId_;
    std::optional<std::string> subject_;
    std::optional<std::string> name_;
    Value level_;
    Value chance_;
    Value score_;
};
