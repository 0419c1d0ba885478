/*
 * Maps the content object that problems and analyses share. Stem and comment become rich-stem
 * items, while sub-questions, knowledge points and source papers are handed to the factories of
 * their own types. The result is built in one pass and depends on no other state.
 */
#include "ZBPracticeProblemObjModel.h"

#include "ZBPracticeJSON.h"

std::shared_ptr<ZBPracticeProblemObjModel> ZBPracticeProblemObjModel::modelWithJSON(const Value& object) {
    auto content = std::make_shared<ZBPracticeProblemObjModel>();
    content->mainStem_ = ZBPracticeProblemItem::itemsWithJSON(object["description"]);
    content->type_ = ZBPracticeJSON::text(object["type"]);
    // Checked first so that null blocks can mean no sub-questions were delivered; the view model
    // tests for that null.
    if (object["blocks"].isDictionary())
        content->blocks_ = ZBProblemObjBlocks::modelWithJSON(object["blocks"]);
    content->knowledges_ = ZBPracticeJSON::mapObjects<ZBProblemObjKnowledge>(
        object["knowledges"], ZBProblemObjKnowledge::modelWithJSON);
    content->reference_ = ZBPracticeJSON::mapObjects<ZBProblemObjReference>(
        object["refer_exampapers"], ZBProblemObjReference::modelWithJSON);
    content->comment_ = ZBPracticeProblemItem::itemsWithJSON(object["comment"]);
    // Stored as a plain integer, so a null number can no longer be told from a real one after this
    // step.
    content->difficulty_ = ZBPracticeJSON::number(object["difficulty"]).longLongValue();
    content->quality_ = ZBPracticeJSON::number(object["quality"]).longLongValue();
    content->subject_ = ZBPracticeJSON::text(object["subject"]);
    content->period_ = ZBPracticeJSON::text(object["period"]);
    content->id_ = ZBPracticeJSON::number(object["id"]).longLongValue();
    content->referTimes_ = ZBPracticeJSON::number(object["refer_times"]).longLongValue();
    return content;
}
