#pragma once
// ZBPracticeProblemItem: one rich-stem item of problem content: a text ("text") or a picture ("image",
// "table" or any other word) with its URL and its delivered size in points. Wire form
// {"t": type, "v": text or URL, "w": width, "h": height}; a key of the wrong kind maps to empty.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"

class ZBPracticeProblemItem {
public:
    static std::shared_ptr<ZBPracticeProblemItem> modelWithJSON(const Value& object);
    // A "text" item (the view models' own line breaks and option labels).
    static std::shared_ptr<ZBPracticeProblemItem> textItem(std::string text);
    // The dictionary elements of an array, mapped in order; none for anything but an array.
    static std::vector<std::shared_ptr<ZBPracticeProblemItem>> itemsWithJSON(const Value& array);

    const std::optional<std::string>& type() const { return type_; }
    void setType(std::optional<std::string> value) { type_ = std::move(value); }
    const std::optional<std::string>& value() const { return value_; }
    void setValue(std::optional<std::string> value) { value_ = std::move(value); }
    const Value& width() const { return width_; }
    void setWidth(Value value) { width_ = std::move(value); }
    const Value& height() const { return height_; }
    void setHeight(Value value) { height_ = std::move(value); }

private:
    std::optional<std::string> type_;
    std::optional<std::string> value_;
    Value width_;
    Value height_;
};

using ZBPracticeProblemItems = std::vector<std::shared_ptr<ZBPracticeProblemItem>>;
