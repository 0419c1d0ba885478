/*
 * Fills four independent fields through one text reader, the year included, which is therefore
 * held as optional text and not as a number.
 */
#include "ZBProblemObjReference.h"

#include "ZBPracticeJSON.h"

std::shared_ptr<ZBProblemObjReference> ZBProblemObjReference::modelWithJSON(const Value& object) {
    auto reference = std::make_shared<ZBProblemObjReference>();
    reference->id_ = ZBPracticeJSON::text(object["id"]);
    reference->region_ = ZBPracticeJSON::text(object["region"]);
    reference->year_ = ZBPracticeJSON::text(object["year"]);
    reference->name_ = ZBPracticeJSON::text(object["name"]);
    return reference;
}
