#pragma once
// ZBQAQuestionModelRemarkItem: one teacher mark on an answer sheet in the older format: a freehand line
// (type 1, `points`) or a tick at (`x`, `y`) (type 2 right, 3 wrong, 4 half-right); it is drawn on every
// picture of the sheet. Built from one object of the record's `remark` list by its keys.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>

#include "Value.h"

class ZBQAQuestionModelRemarkItem {
public:
    // Keys of another kind read as missing; numbers as text read as numbers.
    static std::shared_ptr<ZBQAQuestionModelRemarkItem> initWithDictionary(const Value& dictionary);

    long long type() const { return type_; }
    void setType(long long value) { type_ = value; }
    const Value& x() const { return x_; }
    void setX(Value value) { x_ = std::move(value); }
    const Value& y() const { return y_; }
    void setY(Value value) { y_ = std::move(value); }
    const std::optional<std::string>& points() const { return points_; }
    void setPoints(std::optional<std::string> value) { points_ = std::move(value); }

private:
    long long type_ = 0;
    Value x_;
    Value y_;
    std::optional<std::string> points_;
};
