/*
 * Reads each key on its own and appends one entry per array element. Nothing compares the lists'
 * lengths, so code that indexes one list by another's position must check the bounds.
 */
#include "ZBProblemObjBlocks.h"

namespace {

ZBProblemObjBlocks::ItemLists itemLists(const Value& value) {
    ZBProblemObjBlocks::ItemLists lists;
    for (const Value& element : value.array()) lists.push_back(ZBPracticeProblemItem::itemsWithJSON(element));
    return lists;
}

}  // namespace

std::shared_ptr<ZBProblemObjBlocks> ZBProblemObjBlocks::modelWithJSON(const Value& object) {
    auto blocks = std::make_shared<ZBProblemObjBlocks>();
    // A non-string becomes "" instead of being skipped: in ["a", 3, "b"], "b" stays at index 2.
    for (const Value& type : object["types"].array())
        blocks->types_.push_back(type.isString() ? type.string() : "");
    for (const Value& stem : object["stems"].array())
        blocks->stems_.push_back(ZBProblemObjSubStem::modelWithJSON(stem));
    for (const Value& answer : object["answers"].array()) blocks->answers_.push_back(itemLists(answer));
    blocks->solutions_ = itemLists(object["solutions"]);
    blocks->explanations_ = itemLists(object["explanations"]);
    return blocks;
}
