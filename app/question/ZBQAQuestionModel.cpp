/*
 * Describes a stored question to the record layer, pairing each column name with the member that
 * holds it, and offers typed views of the columns that keep a list as JSON text. The description
 * is registered during static initialisation. The list accessors work from the text members on
 * each call and this class keeps no parsed copy, so a changed text shows in the next call.
 */
#include "ZBQAQuestionModel.h"

#include "ZBRecordJSON.h"

// The function-local static is built on the first call, so the registration below can use it
// whatever order the files are initialised in. Swapping the names of two columns of the same kind
// still compiles but stores each value under the other's name.
const ClassInfo& ZBQAQuestionModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBQAQuestionModel>("ZBQAQuestionModel", &ZBModel::staticClassInfo())
            .text("examId", &ZBQAQuestionModel::examId_)
            .text("subject", &ZBQAQuestionModel::subject_)
            .text("paperId", &ZBQAQuestionModel::paperId_)
            .text("questionId", &ZBQAQuestionModel::questionId_)
            .text("name", &ZBQAQuestionModel::name_)
            .number("score", &ZBQAQuestionModel::score_)
            .number("realScore", &ZBQAQuestionModel::realScore_)
            .flag("isWrong", &ZBQAQuestionModel::isWrong_)
            .text("picture", &ZBQAQuestionModel::picture_)
            .text("pictureArrString", &ZBQAQuestionModel::pictureArrString_)
            .text("answer", &ZBQAQuestionModel::answer_)
            .text("xbAnswer", &ZBQAQuestionModel::xbAnswer_)
            .text("xbAnswerArrString", &ZBQAQuestionModel::xbAnswerArrString_)
            .text("myAnswer", &ZBQAQuestionModel::myAnswer_)
            .text("myAnswerString", &ZBQAQuestionModel::myAnswerString_)
            .integer("type", &ZBQAQuestionModel::type_)
            .text("knowledge", &ZBQAQuestionModel::knowledge_)
            .number("classNum", &ZBQAQuestionModel::classNum_)
            .number("classScore", &ZBQAQuestionModel::classScore_)
            .number("classManfen", &ZBQAQuestionModel::classManfen_)
            .number("gradeNum", &ZBQAQuestionModel::gradeNum_)
            .number("gradeScore", &ZBQAQuestionModel::gradeScore_)
            .number("gradeManfen", &ZBQAQuestionModel::gradeManfen_)
            .real("cellHeight", &ZBQAQuestionModel::cellHeight_)
            .text("remarkString", &ZBQAQuestionModel::remarkString_)
            .text("remark2String", &ZBQAQuestionModel::remark2String_)
            .text("noteText", &ZBQAQuestionModel::noteText_)
            .text("notePicsArrString", &ZBQAQuestionModel::notePicsArrString_)
            .build();
    return info;
}

namespace {
// Its constructor does the work; nothing else here refers to the object.
const ClassRegistration registration(ZBQAQuestionModel::staticClassInfo());
}  // namespace

std::optional<std::vector<std::string>> ZBQAQuestionModel::pictureArr() const {
    return ZBRecordJSON::stringList(pictureArrString_);
}

std::optional<std::vector<std::string>> ZBQAQuestionModel::myAnswerArr() const {
    // Reads myAnswerString_, not the separate plain text column myAnswer_.
    return ZBRecordJSON::stringList(myAnswerString_);
}

std::optional<std::vector<std::vector<std::string>>> ZBQAQuestionModel::xbAnswerArr() const {
    // The one nested column: a list of string lists.
    return ZBRecordJSON::stringLists(xbAnswerArrString_);
}

std::optional<std::vector<std::string>> ZBQAQuestionModel::notePicsArr() const {
    return ZBRecordJSON::stringList(notePicsArrString_);
}

namespace {
// Missing text gives no list, while text that does not parse or is not an array gives an empty
// one. Elements that are not dictionaries are skipped: a dictionary, the number 7 and another
// dictionary give two items, so an item's index may differ from its place in the JSON.
template <class Item>
std::optional<std::vector<std::shared_ptr<Item>>> markItems(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::vector<std::shared_ptr<Item>> items;
    auto parsed = ZBRecordJSON::parsed(text);
    if (parsed && parsed->isArray()) {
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
    // Same parsing as remarkArr, but from its own column and into the other item type; neither
    // falls back to the other.
    return markItems<ZBQAQuestionModelNewRemarkItem>(remark2String_);
}
