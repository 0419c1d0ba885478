#pragma once
// ZBPracticeProblemHead: the keys a problem and its analysis share: the knowledge point it trains, its
// id ("questionId"), its difficulty 1 to 5, the student's level in the knowledge point before and after
// the practice, and its type name ("单选题"). Numbers of the wrong kind map to null.
//
// Threading: a plain value object; not synchronised.
#include <optional>
#include <string>

#include "Value.h"

class ZBPracticeProblemHead {
public:
    virtual ~ZBPracticeProblemHead() = default;

    const std::optional<std::string>& knowledgeId() const { return knowledgeId_; }
    const std::optional<std::string>& knowledgeName() const { return knowledgeName_; }
    void setKnowledgeName(std::optional<std::string> value) { knowledgeName_ = std::move(value); }
    const std::optional<std::string>& problemId() const { return problemId_; }
    void setProblemId(std::optional<std::string> value) { problemId_ = std::move(value); }
    const Value& difficulty() const { return difficulty_; }
    void setDifficulty(Value value) { difficulty_ = std::move(value); }
    const Value& levelBefore() const { return levelBefore_; }
    void setLevelBefore(Value value) { levelBefore_ = std::move(value); }
    const Value& levelAfter() const { return levelAfter_; }
    void setLevelAfter(Value value) { levelAfter_ = std::move(value); }
    const std::optional<std::string>& type() const { return type_; }
    void setType(std::optional<std::string> value) { type_ = std::move(value); }

protected:
    void setHeadWithJSON(const Value& object);

private:
    std::optional<std::string> knowledgeId_;
    std::optional<std::string> knowledgeName_;
    std::optional<std::string> problemId_;
    Value difficulty_;
    Value levelBefore_;
    Value levelAfter_;
    std::optional<std::string> type_;
};
