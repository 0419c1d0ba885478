/*
 * Copies one parsed mark object into a new item, keeping the position and size as raw Values for
 * the reader to convert.
 */
#include "ZBQAQuestionModelNewRemarkItem.h"

std::shared_ptr<ZBQAQuestionModelNewRemarkItem> ZBQAQuestionModelNewRemarkItem::initWithDictionary(
    const Value& dictionary) {
    auto item = std::make_shared<ZBQAQuestionModelNewRemarkItem>();
    item->setType(dictionary["type"].longLongValue());
    item->setI(dictionary["i"]);
    item->setX(dictionary["x"]);
    item->setY(dictionary["y"]);
    item->setW(dictionary["w"]);
    item->setH(dictionary["h"]);
    // An absent or null content leaves the optional empty, distinct from an empty text.
    if (const Value* content = dictionary.find("content"); content && !content->isNull())
        item->setContent(content->stringValue());
    return item;
}
