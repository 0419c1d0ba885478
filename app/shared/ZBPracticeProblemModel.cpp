/*
 * Maps a decoded JSON object, or an array of them, to problems: head keys first, then the content,
 * which stays null unless a dictionary was delivered.
 */
#include "ZBPracticeProblemModel.h"

#include "ZBPracticeJSON.h"

std::shared_ptr<ZBPracticeProblemModel> ZBPracticeProblemModel::modelWithJSON(const Value& object) {
    auto problem = std::make_shared<ZBPracticeProblemModel>();
    problem->setHeadWithJSON(object);
    if (object["questionObj"].isDictionary())
        problem->problemObj_ = ZBPracticeProblemObjModel::modelWithJSON(object["questionObj"]);
    return problem;
}

ZBPracticeProblemModel::List ZBPracticeProblemModel::modelsWithJSON(const Value& array) {
    return ZBPracticeJSON::mapObjects<ZBPracticeProblemModel>(array, modelWithJSON);
}
