/*
 * Fills the head fields that problems and analyses have in common; both factories call it on a
 * fresh object before they read their own keys.
 */
#include "ZBPracticeProblemHead.h"

#include "ZBPracticeJSON.h"

void ZBPracticeProblemHead::setHeadWithJSON(const Value& object) {
    knowledgeId_ = ZBPracticeJSON::text(object["knowledgeId"]);
    knowledgeName_ = ZBPracticeJSON::text(object["knowledgeName"]);
    problemId_ = ZBPracticeJSON::text(object["questionId"]);
    difficulty_ = ZBPracticeJSON::number(object["difficulty"]);
    levelBefore_ = ZBPracticeJSON::number(object["levelBefore"]);
    levelAfter_ = ZBPracticeJSON::number(object["levelAfter"]);
    type_ = ZBPracticeJSON::text(object["type"]);
}
