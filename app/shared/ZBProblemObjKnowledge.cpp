/*
 * Fills one knowledge point field by field through ZBPracticeJSON's text and number readers, which
 * decide what a missing or mistyped value turns into.
 */
#include "ZBProblemObjKnowledge.h"

#include "ZBPracticeJSON.h"

std::shared_ptr<ZBProblemObjKnowledge> ZBProblemObjKnowledge::modelWithJSON(const Value& object) {
    auto knowledge = std::make_shared<ZBProblemObjKnowledge>();
    knowledge->id_ = ZBPracticeJSON::text(object["id"]);
    knowledge->name_ = ZBPracticeJSON::text(object["name"]);
    knowledge->score_ = ZBPracticeJSON::number(object["score"]).doubleValue();
    knowledge->chance_ = ZBPracticeJSON::number(object["chance"]).doubleValue();
    return knowledge;
}
