/*
 * Copies one parsed mark object into a new item; `points` is set only from a present, non-null
 * value and otherwise stays nullopt.
 */
#include "ZBQAQuestionModelRemarkItem.h"

std::shared_ptr<ZBQAQuestionModelRemarkItem> ZBQAQuestionModelRemarkItem::initWithDictionary(
    const Value& dictionary) {
    auto item = std::make_shared<ZBQAQuestionModelRemarkItem>();
    item->setType(dictionary["type"].longLongValue());
    item->setX(dictionary["x"]);
    item->setY(dictionary["y"]);
    if (const Value* points = dictionary.find("points"); points && !points->isNull())
        item->setPoints(points->stringValue());
    return item;
}
