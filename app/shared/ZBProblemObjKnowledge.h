#pragma once
// ZBProblemObjKnowledge: one knowledge point a problem tests. Wire form {"id", "name", "score", "chance"}.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>

#include "Value.h"

class ZBProblemObjKnowledge {
public:
    static std::shared_ptr<ZBProblemObjKnowledge> modelWithJSON(const Value& object);

    const std::optional<std::string>& id() const { return id_; }
    const std::optional<std::string>& name() const { return name_; }
    double score() const { return score_; }
    double chance() const { return chance_; }

private:
    std::optional<std::string> id_;
    std::optional<std::string> name_;
    double score_ = 0;
    double chance_ = 0;
};
