/*
 * Reads the stem and each option's content with the same item parser, so both follow the same
 * rules for items.
 */
#include "ZBProblemObjSubStem.h"

std::shared_ptr<ZBProblemObjSubStem> ZBProblemObjSubStem::modelWithJSON(const Value& object) {
    auto subStem = std::make_shared<ZBProblemObjSubStem>();
    subStem->stem_ = ZBPracticeProblemItem::itemsWithJSON(object["stem"]);
    for (const auto& [key, items] : object["options"].dictionary())
        subStem->options_[key] = ZBPracticeProblemItem::itemsWithJSON(items);
    return subStem;
}
