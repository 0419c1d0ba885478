// links: Foundation
// Server dictionaries mapped onto a described record, as records take their answers: every key of a
// JSON object set by name (unknown keys ignored), for properties of every kind, lists of nested records
// included; then every property read back and written as JSON. Any input maps without a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PropertyRegistry.h"
#include "Value.h"

namespace {

class Item : public KeyValueObject {
public:
    static const ClassInfo& staticClassInfo() {
        static const ClassInfo info = ClassBuilder<Item>("FuzzItem", nullptr)
                                          .text("name", &Item::name_)
                                          .real("score", &Item::score_)
                                          .build();
        return info;
    }
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

private:
    std::optional<std::string> name_;
    double score_ = 0;
};

class Record : public KeyValueObject {
public:
    static const ClassInfo& staticClassInfo() {
        static const ClassInfo info = ClassBuilder<Record>("FuzzRecord", nullptr)
                                          .text("text", &Record::text_)
                                          .number("number", &Record::number_)
                                          .integer("integer", &Record::integer_)
                                          .flag("flag", &Record::flag_)
                                          .real("real", &Record::real_)
                                          .collection("collection", &Record::collection_)
                                          .objects("items", &Record::items_)
                                          .build();
        return info;
    }
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

private:
    std::optional<std::string> text_;
    Value number_;
    long long integer_ = 0;
    bool flag_ = false;
    double real_ = 0;
    Value collection_;
    std::vector<std::shared_ptr<Item>> items_;
};

void mapAndReadBack(const Value& answer) {
    Record record;
    const ClassInfo& cls = Record::staticClassInfo();
    for (const auto& [key, value] : answer.dictionary()) cls.setValueForKey(record, key, value);
    ValueDictionary properties;
    for (const PropertyInfo* property : cls.properties(true, std::string()))
        properties.emplace(property->name, property->get(record));
    (void)Value(std::move(properties)).toJSON();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto answer = Value::fromJSON(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!answer) return 0;
    // An answer's record, or a list of them.
    if (answer->isArray())
        for (const Value& entry : answer->array()) mapAndReadBack(entry);
    else
        mapAndReadBack(*answer);
    return 0;
}
