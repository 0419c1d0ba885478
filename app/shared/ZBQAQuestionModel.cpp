/*
 * Describes the question record to the record layer and turns its two mark columns into item
 * objects. Both mark views run through one template that differs only in the item type, and the
 * parsed items are not kept in the record.
 */
#include "ZBQAQuestionModel.h"

#include "ZBRecordJSON.h"

const ClassInfo& ZBQAQuestionModel::staticClassInfo() {
    // Built on the first call, so the registration object below can already use it during static
    // initialisation.
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBQAQuestionModel, &ZBModel::staticClassInfo(), ZBQA_QUESTION_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBQAQuestionModel::staticClassInfo());
}  // namespace

namespace {
template <class Item>
std::optional<std::vector<std::shared_ptr<Item>>> markItems(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::vector<std::shared_ptr<Item>> items;
    auto parsed = ZBRecordJSON::parsed(text);
    if (parsed && parsed->isArray()) {
        // Unusable elements are dropped singly: [{...}, 5, {...}] gives two items, in their
        // original order.
        for (const Value& element : parsed->array())
            if (element.isDictionary()) items.push_back(Item::initWithDictionary(element));
    }
    return items;
}
}  // namespace

std::optional<std::vector<std::shared_ptr<ZBQAQuestionModelRemarkItem>>> ZBQAQuestionModel::remarkArr()
    const {
    return markItems<ZBQAQuestionModelRemarkItem>(remarkString_);
}

std::optional<std::vector<std::shared_ptr<ZBQAQuestionModelNewRemarkItem>>> ZBQAQuestionModel::remark2Arr()
    const {
    return markItems<ZBQAQuestionModelNewRemarkItem>(remark2String_);
}
