/*
 * Maps a decoded JSON object to the analysis of one problem. The shared head keys go through the
 * base class, the content through its own factory, and the submitted answer becomes a list of type
 * and value items. The list form runs the same mapping for an array.
 */
#include "ZBPracticeProblemAnalysisModel.h"

#include "ZBPracticeJSON.h"

std::shared_ptr<ZBPracticeProblemAnalysisModel> ZBPracticeProblemAnalysisModel::modelWithJSON(
    const Value& object) {
    auto analysis = std::make_shared<ZBPracticeProblemAnalysisModel>();
    analysis->setHeadWithJSON(object);
    // Anything but a dictionary leaves the content null, which the view model takes as having no
    // analysis to show.
    if (object["questionAnswerObj"].isDictionary())
        analysis->problemAnalysisObj_ = ZBPracticeProblemObjModel::modelWithJSON(object["questionAnswerObj"]);
    analysis->score_ = ZBPracticeJSON::number(object["score"]);
    for (const Value* answer : ZBPracticeJSON::objects(object["answers"])) {
        auto item = std::make_shared<ZBPracticeProblemAnswerItem>();
        item->setType(ZBPracticeJSON::text((*answer)["type"]));
        item->setValue(ZBPracticeJSON::text((*answer)["value"]));
        analysis->answers_.push_back(std::move(item));
    }
    return analysis;
}

ZBPracticeProblemAnalysisModel::List ZBPracticeProblemAnalysisModel::modelsWithJSON(const Value& array) {
    return ZBPracticeJSON::mapObjects<ZBPracticeProblemAnalysisModel>(array, modelWithJSON);
}
