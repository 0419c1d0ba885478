/*
 * Builds rich-stem items from two sources: the short wire keys of delivered content, and plain
 * text made up locally. Both give the same type, so callers can mix them in one list.
 */
#include "ZBPracticeProblemItem.h"

#include "ZBPracticeJSON.h"

std::shared_ptr<ZBPracticeProblemItem> ZBPracticeProblemItem::modelWithJSON(const Value& object) {
    auto item = std::make_shared<ZBPracticeProblemItem>();
    item->type_ = ZBPracticeJSON::text(object["t"]);
    item->value_ = ZBPracticeJSON::text(object["v"]);
    item->width_ = ZBPracticeJSON::number(object["w"]);
    item->height_ = ZBPracticeJSON::number(object["h"]);
    return item;
}

// Width and height keep their default Value, as no size was delivered for such text.
std::shared_ptr<ZBPracticeProblemItem> ZBPracticeProblemItem::textItem(std::string text) {
    auto item = std::make_shared<ZBPracticeProblemItem>();
    item->type_ = "text";
    item->value_ = std::move(text);
    return item;
}

std::vector<std::shared_ptr<ZBPracticeProblemItem>> ZBPracticeProblemItem::itemsWithJSON(const Value& array) {
    return ZBPracticeJSON::mapObjects<ZBPracticeProblemItem>(array, modelWithJSON);
}
